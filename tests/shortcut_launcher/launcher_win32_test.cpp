// Whole runs of eduroam5g-launcher.exe beside eduroam5g.exe and the stand-in
// tool, with LOCALAPPDATA in a scratch profile, started from a folder (also
// first on PATH) that holds a decoy eduroam5g.exe.
#include "shortcut_launcher/launcher_texts.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

const std::string programLines =
    "Exported Wi-Fi data to wifi_networks.csv\n"
    "Best AP found: SSID=eduroam, BSSID=02:00:00:00:00:03, RSSI=-55 dBm, Frequency=5.745 GHz\n"
    "Connected to SSID: eduroam, BSSID: 02:00:00:00:00:03\n"
    "Cleaned up wifi_networks.csv\n";
const std::string exportFailedLines = "error running WifiInfoView: exit status 3\n";

constexpr wchar_t lastRunKey[] = L"Software\\eduroam5g";

struct LastRun {
  std::optional<std::string> time;
  std::optional<DWORD> status;
};

// As a fleet script reads them: a string and a number, each of its own type.
LastRun readLastRun() {
  LastRun lastRun;
  wchar_t text[100];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, lastRunKey, L"LastRun", RRF_RT_REG_SZ, nullptr, text,
                   &size) == ERROR_SUCCESS)
    lastRun.time = narrow(text);
  DWORD status = 0;
  size = sizeof status;
  if (RegGetValueW(HKEY_CURRENT_USER, lastRunKey, L"LastExitStatus", RRF_RT_REG_DWORD, nullptr,
                   &status, &size) == ERROR_SUCCESS)
    lastRun.status = status;
  return lastRun;
}

void forgetLastRun() {
  RegDeleteKeyW(HKEY_CURRENT_USER, lastRunKey);
}

// The launcher, the program and the stand-in in one folder; a profile whose
// name holds what cmd.exe would act on.
class Installation {
public:
  explicit Installation(const std::wstring& userName = L"J\u00fcrgen & Co (x86) 100%OS%! ^\u043b")
      : localAppData_(profiles_ / userName / L"AppData" / L"Local") {
    fs::create_directories(install());
    fs::create_directories(localAppData_);
    fs::copy_file(buildDirectory() / L"eduroam5g-launcher.exe", launcher());
    fs::copy_file(buildDirectory() / L"eduroam5g.exe", program());
    fs::copy_file(standInToolPath(), install() / L"wifiinfoview.exe");
    fs::copy_file(standInToolPath(), decoys_ / L"eduroam5g.exe");
    forgetLastRun();
  }
  ~Installation() { forgetLastRun(); }

  fs::path install() const { return installs_ / L"Program Files & (x86) \u00e9%PATH%!"; }
  fs::path launcher() const { return install() / L"eduroam5g-launcher.exe"; }
  fs::path program() const { return install() / L"eduroam5g.exe"; }
  const fs::path& localAppData() const { return localAppData_; }
  fs::path folder() const { return localAppData_ / L"eduroam5g"; }
  fs::path log() const { return folder() / L"eduroam5g.log"; }
  std::string logText() const { return readFileBytes(log()); }

  // `arguments` after the launcher's quoted path; `settings` (NAME=VALUE, or
  // NAME= to remove one) on top of LOCALAPPDATA, PATH and the stand-in's record.
  ProcessOutcome run(const std::wstring& arguments, std::vector<std::wstring> settings = {}) const {
    settings.insert(settings.begin(),
                    {L"LOCALAPPDATA=" + localAppData_.wstring(),
                     L"PATH=" + decoys_.path().wstring() + L";C:\\windows\\system32",
                     L"STANDIN_RECORD=" + (records_ / L"record").wstring()});
    ProcessOptions options;
    options.commandLine = L"\"" + launcher().wstring() + L"\"" + arguments;
    options.workingDirectory = decoys_.path();
    options.environment = environmentWith(settings);
    return runProgram(launcher(), options);
  }

  std::vector<StandInRecord> toolRecords() const {
    return readStandInRecords(records_ / L"record");
  }
  size_t toolStarts() const { return toolRecords().size(); }

private:
  TemporaryDirectory installs_, profiles_, decoys_, records_;
  fs::path localAppData_;
};

// "2026-12-15T14:10:03+01:00" with a line feed, naming an instant between
// `before` and `after` with the offset the system gives for it.
void expectTimeLine(const std::string& line, const FILETIME& before, const FILETIME& after) {
  std::smatch parts;
  std::regex form(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)([+-])(\d\d):(\d\d)\n)");
  ASSERT_TRUE(std::regex_match(line, parts, form)) << line;
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(std::stoi(parts[1]));
  local.wMonth = static_cast<WORD>(std::stoi(parts[2]));
  local.wDay = static_cast<WORD>(std::stoi(parts[3]));
  local.wHour = static_cast<WORD>(std::stoi(parts[4]));
  local.wMinute = static_cast<WORD>(std::stoi(parts[5]));
  local.wSecond = static_cast<WORD>(std::stoi(parts[6]));
  long long offsetMinutes =
      (parts[7] == "-" ? -1 : 1) * (std::stoll(parts[8]) * 60 + std::stoll(parts[9]));
  FILETIME asUtc;
  ASSERT_TRUE(SystemTimeToFileTime(&local, &asUtc));
  auto ticks = [](const FILETIME& time) {
    return static_cast<long long>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  };
  constexpr long long second = 10'000'000;
  long long instant = ticks(asUtc) - offsetMinutes * 60 * second;
  EXPECT_GE(instant, ticks(before) - second) << line; // the line drops the fraction
  EXPECT_LE(instant, ticks(after)) << line;

  SYSTEMTIME utc, expected;
  FileTimeToSystemTime(&before, &utc);
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &expected));
  FILETIME expectedLocal;
  SystemTimeToFileTime(&expected, &expectedLocal);
  EXPECT_EQ(offsetMinutes, (ticks(expectedLocal) - ticks(before)) / (60 * second)) << line;
}

FILETIME timeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return now;
}

TEST(StartMenuRun, RunsTheProgramBesideItselfOnItsConsoleWhateverTheProfileIsCalled) {
  const std::wstring userNames[] = {
      L"student",
      L"Anna & Ben",
      L"100%USERNAME% ^!x!",
      L"(x86) [a] {b} ;c, =d",
      L"\u00d8ystein \u674e \U0001F4F6",
  };
  for (const std::wstring& userName : userNames) {
    Installation installation(userName);
    ProcessOutcome outcome = installation.run(L"");
    EXPECT_EQ(outcome.standardOutput, programLines) << narrow(userName);
    EXPECT_EQ(outcome.standardError, "") << narrow(userName);
    EXPECT_EQ(outcome.exitCode, 0u) << narrow(userName);
    EXPECT_EQ(installation.toolStarts(), 2u) << narrow(userName);
    // It made the folder, and wrote nothing else: no log, no last run.
    EXPECT_TRUE(fs::is_directory(installation.folder())) << narrow(userName);
    EXPECT_TRUE(fs::is_empty(installation.folder())) << narrow(userName);
    EXPECT_FALSE(readLastRun().time) << narrow(userName);
  }
}

// The scan file that a failed connection leaves shows the folder it ran in.
TEST(StartMenuRun, HandsOnTheProgramsStatusFromItsFolder) {
  Installation installation;
  ProcessOutcome outcome = installation.run(L"", {L"STANDIN_CONNECT_EXIT=3"});
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(outcome.standardOutput.substr(outcome.standardOutput.rfind("error")),
            "error connecting to AP: exit status 3\n");
  EXPECT_TRUE(fs::exists(installation.folder() / L"wifi_networks.csv"));
}

TEST(LogOnRun, AppendsTimeLinesAndStatusOfEachRunAndRecordsTheLast) {
  Installation installation;
  FILETIME before = timeNow();
  ProcessOutcome first = installation.run(L" /logon 0");
  FILETIME between = timeNow();
  ProcessOutcome second = installation.run(L" /LOGON 0", {L"STANDIN_EXPORT_EXIT=3"});
  FILETIME after = timeNow();

  EXPECT_EQ(first.exitCode, 0u);
  EXPECT_EQ(second.exitCode, 1u);
  EXPECT_EQ(first.standardOutput + first.standardError + second.standardOutput +
                second.standardError,
            "");
  const std::string firstTail = programLines + "exit status 0\n";
  const std::string secondTail = exportFailedLines + "exit status 1\n";
  std::string log = installation.logText();
  size_t firstEnd = log.find(firstTail);
  ASSERT_NE(firstEnd, std::string::npos) << log;
  size_t secondTime = firstEnd + firstTail.size();
  size_t secondEnd = log.find('\n', secondTime) + 1;
  ASSERT_EQ(log.substr(secondEnd), secondTail) << log;
  expectTimeLine(log.substr(0, firstEnd), before, between);
  std::string time = log.substr(secondTime, secondEnd - secondTime);
  expectTimeLine(time, between, after);

  LastRun lastRun = readLastRun();
  EXPECT_EQ(lastRun.time, time.substr(0, time.size() - 1));
  EXPECT_EQ(lastRun.status, 1u);
}

TEST(LogOnRun, LogOfOneMebibyteOrMoreIsMovedAsideBeforeTheRun) {
  const std::string line(99, 'x');
  const struct {
    size_t size;
    bool movedAside;
  } cases[] = {{4'000'000, true}, {(1 << 20) - 100, false}};
  for (const auto& c : cases) {
    Installation installation;
    fs::create_directories(installation.folder());
    std::string old;
    while (old.size() < c.size)
      old += line + "\n";
    old.resize(c.size);
    writeFileBytes(installation.log(), old);
    writeFileBytes(installation.log().wstring() + L".1", "the older log before");
    ProcessOutcome outcome = installation.run(L" /logon 0");
    EXPECT_EQ(outcome.exitCode, 0u);
    std::string log = installation.logText();
    std::string tail = programLines + "exit status 0\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << c.size;
    EXPECT_LE(log.size(), (1u << 20) + 1000) << c.size;
    EXPECT_EQ(log.substr(0, old.size()) == old, !c.movedAside) << c.size;
    EXPECT_EQ(readFileBytes(installation.log().wstring() + L".1"),
              c.movedAside ? old : "the older log before")
        << c.size;
  }
}

std::string folderLine(const Installation& installation, DWORD code) {
  return "error making the working folder: mkdir " + narrow(installation.folder().wstring()) +
         ": " + systemText(code);
}

// The launcher's own failures: one line on standard error, its status, and
// in the log-on run the status recorded (and logged once the log is open).
TEST(Launch, FailuresOfItsOwnGiveALineAndAStatusOfTheirOwn) {
  const struct {
    const char* name;
    void (*arrange)(Installation&);
    std::vector<std::wstring> settings;
    uint32_t status;
    std::string (*line)(const Installation&);
    bool logged;
  } cases[] = {
      {"LOCALAPPDATA missing",
       [](Installation&) {},
       {L"LOCALAPPDATA="},
       4,
       [](const Installation&) { return std::string(localAppDataUnsetLine); },
       false},
      {"no folder above it",
       [](Installation& s) { fs::remove_all(s.localAppData()); },
       {},
       5,
       [](const Installation& s) { return folderLine(s, ERROR_PATH_NOT_FOUND); },
       false},
      {"a file in its place",
       [](Installation& s) { writeFileBytes(s.folder(), "x"); },
       {},
       5,
       [](const Installation& s) { return folderLine(s, ERROR_ALREADY_EXISTS); },
       false},
      {"program missing",
       [](Installation& s) { fs::remove(s.program()); },
       {},
       7,
       [](const Installation& s) {
         return "error running eduroam5g: fork/exec " + narrow(s.program().wstring()) + ": " +
                systemText(ERROR_FILE_NOT_FOUND);
       },
       true},
  };
  for (const auto& c : cases) {
    for (const std::wstring arguments : {L"", L" /logon 0"}) {
      Installation installation;
      c.arrange(installation);
      ProcessOutcome outcome = installation.run(arguments, c.settings);
      std::string where = std::string(c.name) + narrow(arguments);
      EXPECT_EQ(outcome.exitCode, c.status) << where;
      EXPECT_EQ(outcome.standardError, c.line(installation) + "\n") << where;
      EXPECT_EQ(outcome.standardOutput, "") << where;
      EXPECT_EQ(installation.toolStarts(), 0u) << where;
      if (arguments.empty()) {
        EXPECT_FALSE(readLastRun().status) << where;
        continue;
      }
      EXPECT_EQ(readLastRun().status, c.status) << where;
      if (c.logged) {
        std::string log = installation.logText();
        std::string tail =
            c.line(installation) + "\nexit status " + std::to_string(c.status) + "\n";
        ASSERT_GE(log.size(), tail.size()) << where;
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << where;
      }
    }
  }
}

// The stand-in in the program's place writes down how it was started. An
// inheritable event of the test's reaches the launcher, which must not hand
// it on.
TEST(Launch, ProgramIsStartedByItsPathWithOnlyTheStreamsMeantForIt) {
  const struct {
    std::wstring arguments;
    std::string input, output;
  } cases[] = {
      {L"", "null-device read", "file write"},         // the launcher's own, from the test
      {L" /logon 0", "null-device read", "file none"}, // the log, for appending only
  };
  for (const auto& c : cases) {
    Installation installation;
    fs::copy_file(standInToolPath(), installation.program(), fs::copy_options::overwrite_existing);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle event(CreateEventW(&inheritable, TRUE, FALSE, L"eduroam5g-launcher-test-event"));
    ASSERT_TRUE(event.valid());
    ProcessOutcome outcome =
        installation.run(c.arguments, {L"STANDIN_CHECK_HANDLE=" +
                                       std::to_wstring(reinterpret_cast<uintptr_t>(event.get()))});
    event.reset();
    std::vector<StandInRecord> records = installation.toolRecords();
    ASSERT_EQ(records.size(), 1u) << narrow(c.arguments);
    EXPECT_EQ(records[0].commandLine, narrow(L"\"" + installation.program().wstring() + L"\""));
    EXPECT_EQ(records[0].standardInput, c.input) << narrow(c.arguments);
    EXPECT_EQ(records[0].standardOutput, c.output) << narrow(c.arguments);
    EXPECT_EQ(records[0].standardError, c.output) << narrow(c.arguments);
    ASSERT_NE(records[0].checkHandle, "");
    EXPECT_EQ(records[0].checkHandle.find("eduroam5g-launcher-test-event"), std::string::npos)
        << records[0].checkHandle;
    EXPECT_EQ(outcome.exitCode, 2u) << narrow(c.arguments); // the stand-in's usage
  }
}

TEST(LogOnRun, LogThatCannotBeOpenedStopsTheRun) {
  Installation installation;
  fs::create_directories(installation.log());
  ProcessOutcome outcome = installation.run(L" /logon 0");
  EXPECT_EQ(outcome.exitCode, 6u);
  std::string start = "error opening the log: open " + narrow(installation.log().wstring()) + ": ";
  EXPECT_EQ(outcome.standardError.substr(0, start.size()), start);
  EXPECT_EQ(installation.toolStarts(), 0u);
  EXPECT_EQ(readLastRun().status, 6u);
}

TEST(Launch, UnknownCommandLineGivesTheUsageLine) {
  Installation installation;
  ProcessOutcome outcome = installation.run(L" /logon soon");
  EXPECT_EQ(outcome.exitCode, 3u);
  EXPECT_EQ(outcome.standardError, std::string(usageLine) + "\n");
  EXPECT_FALSE(fs::exists(installation.folder()));
}

// The program's icon and version, under the launcher's own names.
TEST(LauncherResources, CarryTheIconAndTheVersionUnderItsOwnNames) {
  std::wstring path = (buildDirectory() / L"eduroam5g-launcher.exe").wstring();
  LoadedModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module.valid());
  EXPECT_NE(FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  module.reset();

  auto text = [&](const wchar_t* name) { return versionText(path, name); };
  EXPECT_EQ(text(L"OriginalFilename"), "eduroam5g-launcher.exe");
  EXPECT_EQ(text(L"InternalName"), "eduroam5g-launcher");
  EXPECT_EQ(text(L"FileDescription"), "Runs eduroam5g from the Start menu and at log-on");
  EXPECT_EQ(text(L"ProductName"), "eduroam5g");
  EXPECT_EQ(text(L"FileVersion"), EDUROAM_VERSION);
}

} // namespace
