// Whole runs of eduroam5g-launcher.exe beside eduroam5g.exe and the stand-in
// tool, with LOCALAPPDATA in a scratch profile, started from a folder (also
// first on PATH) that holds a decoy eduroam5g.exe.
#include "shortcut_launcher/event_log.h"
#include "shortcut_launcher/launch.h"
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/run_log.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <aclapi.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sddl.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// The whole standard output of a run that succeeds. Start-menu runs must show exactly this, and
// background runs must have it in the log, so a change of wording in the program breaks most tests
// here.
const std::string programLines =
    "Exported Wi-Fi data to wifi_networks.csv\n"
    "Best AP found: SSID=eduroam, BSSID=02:00:00:00:00:03, RSSI=-55 dBm, Frequency=5.745 GHz\n"
    "Connected to SSID: eduroam, BSSID: 02:00:00:00:00:03\n"
    "Cleaned up wifi_networks.csv\n";
const std::string exportFailedLines = "error running WifiInfoView: exit status 3\n";

// This key belongs to the real user running the tests, not to the scratch profile, so two test
// processes under one account would overwrite each other's values.
constexpr wchar_t lastRunKey[] = L"Software\\eduroam5g";

struct LastRun {
  std::optional<std::string> time, outcome, logProblem, lastConnected, lastFailure;
  std::optional<DWORD> status;
};

// Returns nothing for a missing value, a value that is not REG_SZ, or one too long for the buffer,
// as RegGetValueW then returns an error. On success the text is null-terminated even if it was
// stored without a terminator.
std::optional<std::string> readText(const wchar_t* name) {
  wchar_t text[1000];
  // The size is counted in bytes, not characters: 2000 here for 1000 wide characters, the
  // terminator among them.
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, lastRunKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return narrow(text);
}

// As a fleet script reads them: strings and a number, each of its own type.
LastRun readLastRun() {
  LastRun lastRun;
  lastRun.time = readText(L"LastRun");
  lastRun.outcome = readText(L"LastOutcome");
  lastRun.logProblem = readText(L"LogProblem");
  lastRun.lastConnected = readText(L"LastConnected");
  lastRun.lastFailure = readText(L"LastFailure");
  DWORD status = 0;
  DWORD size = sizeof status;
  if (RegGetValueW(HKEY_CURRENT_USER, lastRunKey, L"LastExitStatus", RRF_RT_REG_DWORD, nullptr,
                   &status, &size) == ERROR_SUCCESS)
    lastRun.status = status;
  return lastRun;
}

// The result is ignored because the key may well not exist. Everything the launcher keeps here
// goes with it, LastProgramEnd included, so the next background run starts as if none had gone
// before.
void forgetLastRun() {
  RegDeleteKeyW(HKEY_CURRENT_USER, lastRunKey);
}

// The launcher, the program and the stand-in in one folder; a profile whose
// name holds what cmd.exe would act on.
class Installation {
public:
  // The default name mixes a space, shell characters, a percent sequence and letters from two
  // alphabets, so every test that does not pick a name also exercises quoting and Unicode paths.
  explicit Installation(const std::wstring& userName = L"J\u00fcrgen & Co (x86) 100%OS%! ^\u043b")
      : localAppData_(profiles_ / userName / L"AppData" / L"Local") {
    // Only the folders above the launcher's working folder are made. The working folder itself is
    // left for the launcher to create, and tests that need something in it beforehand create it
    // themselves.
    fs::create_directories(install());
    fs::create_directories(localAppData_);
    fs::copy_file(buildDirectory() / L"eduroam5g-launcher.exe", launcher());
    fs::copy_file(buildDirectory() / L"eduroam5g.exe", program());
    fs::copy_file(standInToolPath(), install() / L"wifiinfoview.exe");
    fs::copy_file(standInToolPath(), decoys_ / L"eduroam5g.exe");
    forgetLastRun();
  }
  // The body runs before the members are destroyed, so the registry is cleared first and the
  // temporary folders go afterwards.
  ~Installation() { forgetLastRun(); }

  // %PATH% is part of the folder's literal name; anything that expanded environment variables in
  // the path would end up looking for a folder that does not exist.
  fs::path install() const { return installs_ / L"Program Files & (x86) \u00e9%PATH%!"; }
  fs::path launcher() const { return install() / L"eduroam5g-launcher.exe"; }
  fs::path program() const { return install() / L"eduroam5g.exe"; }
  const fs::path& localAppData() const { return localAppData_; }
  fs::path folder() const { return localAppData_ / L"eduroam5g"; }
  fs::path log() const { return folder() / L"eduroam5g.log"; }
  fs::path scan() const { return folder() / L"wifi_networks.csv"; }
  std::string logText() const { return readFileBytes(log()); }

  // `arguments` after the launcher's quoted path; `settings` (NAME=VALUE, or
  // NAME= to remove one) on top of LOCALAPPDATA, PATH and the stand-in's record.
  ProcessOutcome run(const std::wstring& arguments, std::vector<std::wstring> settings = {},
                     bool withoutAdministratorRights = false) const {
    ProcessOptions options;
    options.commandLine = L"\"" + launcher().wstring() + L"\"" + arguments;
    options.workingDirectory = decoys_.path();
    options.environment = environment(std::move(settings));
    options.withoutAdministratorRights = withoutAdministratorRights;
    return runProgram(launcher(), options);
  }

  // Started as run() starts it, and not waited for: its process.
  UniqueHandle start(const std::wstring& arguments, std::vector<std::wstring> settings = {}) const {
    std::wstring commandLine = L"\"" + launcher().wstring() + L"\"" + arguments;
    std::wstring block = environment(std::move(settings));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(launcher().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, block.data(), decoys_.path().c_str(), &startup,
                        &process))
      return UniqueHandle();
    CloseHandle(process.hThread);
    return UniqueHandle(process.hProcess);
  }

  // Waits up to ten seconds for the tool's first start.
  bool waitForTheTool() const {
    for (int i = 0; i < 200 && !fs::exists(records_ / L"record"); ++i)
      Sleep(50);
    Sleep(200); // its record written whole
    return fs::exists(records_ / L"record");
  }

  std::vector<StandInRecord> toolRecords() const {
    return readStandInRecords(records_ / L"record");
  }
  // A complete run of the program starts the tool twice, once to export the scan and once to
  // connect. A count of 0 therefore shows that the program's work was never reached.
  size_t toolStarts() const { return toolRecords().size(); }

private:
  std::wstring environment(std::vector<std::wstring> settings) const {
    settings.insert(settings.begin(),
                    {L"LOCALAPPDATA=" + localAppData_.wstring(),
                     L"PATH=" + decoys_.path().wstring() + L";C:\\windows\\system32",
                     L"STANDIN_RECORD=" + (records_ / L"record").wstring()});
    return environmentWith(settings);
  }

  // Members are initialised in the order they are declared, and the constructor builds
  // localAppData_ from profiles_, so the directories must stay above it.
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
  // The sign applies to hours and minutes together: "-03:30" gives -1 * (3 * 60 + 30) = -210, not
  // -180 + 30.
  long long offsetMinutes =
      (parts[7] == "-" ? -1 : 1) * (std::stoll(parts[8]) * 60 + std::stoll(parts[9]));
  FILETIME asUtc;
  // The conversion fails for impossible dates such as month 13, which the pattern alone would let
  // through.
  ASSERT_TRUE(SystemTimeToFileTime(&local, &asUtc));
  // A FILETIME is split into two 32-bit halves. They are joined unsigned and then made signed, so
  // that differences between two times may be negative.
  auto ticks = [](const FILETIME& time) {
    return static_cast<long long>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  };
  // FILETIME counts in steps of 100 nanoseconds, ten million to the second.
  constexpr long long second = 10'000'000;
  // For 14:10:03+01:00 this takes 60 minutes from 14:10:03 and gives 13:10:03 UTC.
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
  // After a plain name come names with a command separator, a variable reference with escape
  // characters, brackets and delimiters, and letters outside the ANSI range. The last name ends in
  // a character that takes two UTF-16 units.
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
    // Its folder holds the lock and the log of its run; the last background
    // run is not its to record.
    std::vector<fs::path> entries(fs::directory_iterator(installation.folder()), {});
    // A directory iterator gives no defined order, so the entries are sorted before they are
    // compared: "eduroam5g.lock" comes before "eduroam5g.log". The exact comparison also shows
    // that the scan file is gone after a successful run.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<fs::path>{installation.folder() / L"eduroam5g.lock",
                                              installation.log()}))
        << narrow(userName);
    std::string log = installation.logText();
    // A Start-menu run writes its output to the console, so the log holds only a time line, the
    // line naming the kind of run and the status. The time line varies and is cut off at the first
    // line feed below.
    std::string tail = std::string(startMenuRunLine) + "\nexit status 0\n";
    EXPECT_EQ(log.substr(log.find('\n') + 1), tail) << narrow(userName);
    EXPECT_FALSE(readLastRun().time) << narrow(userName);
  }
}

// The scan file that a failed connection leaves shows the folder it ran in.
TEST(StartMenuRun, HandsOnTheProgramsStatusFromItsFolder) {
  Installation installation;
  // The tool's 3 appears only in the program's message. The program itself ends with 1, and that
  // is the status the launcher must pass on.
  ProcessOutcome outcome = installation.run(L"", {L"STANDIN_CONNECT_EXIT=3"});
  EXPECT_EQ(outcome.exitCode, 1u);
  // Takes everything from the last "error" on, so the message must also be the end of the output.
  // If the word were missing, substr would throw and the test would fail.
  EXPECT_EQ(outcome.standardOutput.substr(outcome.standardOutput.rfind("error")),
            "error connecting to AP: exit status 3\n");
  EXPECT_TRUE(fs::exists(installation.folder() / L"wifi_networks.csv"));
}

// Under Wine, Native Wifi is a stub that cannot be listened to: the
// background run's look fails, and it runs nothing. Its block follows the
// Start-menu run's, and the failure is recorded.
TEST(BackgroundRun, AppendsTimeLinesAndStatusOfEachRunAndRecordsTheLast) {
  Installation installation;
  FILETIME before = timeNow();
  ProcessOutcome first = installation.run(L"");
  FILETIME between = timeNow();
  ProcessOutcome second = installation.run(L" /LOGON 0");
  FILETIME after = timeNow();

  EXPECT_EQ(first.exitCode, 0u);
  EXPECT_EQ(second.exitCode, exitWifiUnreadable);
  EXPECT_EQ(installation.toolStarts(), 2u) << "the Start-menu run's export and connect alone";
  const std::string readFailure = wifiReadFailureLine(Failure{""});
  EXPECT_EQ(second.standardError.substr(0, readFailure.size()), readFailure);
  const std::string firstTail = std::string(startMenuRunLine) + "\nexit status 0\n";
  const std::string secondTail = second.standardError + "exit status 15\n";
  std::string log = installation.logText();
  size_t firstEnd = log.find(firstTail);
  ASSERT_NE(firstEnd, std::string::npos) << log;
  size_t secondTime = firstEnd + firstTail.size();
  size_t secondEnd = log.find('\n', secondTime) + 1;
  ASSERT_EQ(log.substr(secondEnd), secondTail) << log;
  expectTimeLine(log.substr(0, log.find('\n') + 1), before, between);
  std::string time = log.substr(secondTime, secondEnd - secondTime);
  expectTimeLine(time, between, after);

  LastRun lastRun = readLastRun();
  EXPECT_EQ(lastRun.time, time.substr(0, time.size() - 1));
  EXPECT_EQ(lastRun.status, exitWifiUnreadable);
  EXPECT_EQ(lastRun.outcome, "wifi-unreadable");
  EXPECT_FALSE(lastRun.logProblem);
  // The Start-menu run's connection is not a background run's to keep.
  EXPECT_FALSE(lastRun.lastConnected);
  EXPECT_EQ(lastRun.lastFailure, "wifi-unreadable " + time.substr(0, time.size() - 1));
}

TEST(Launch, LogOfOneMebibyteOrMoreIsMovedAsideBeforeTheRun) {
  const std::string line(99, 'x');
  const struct {
    size_t size;
    bool movedAside;
  } cases[] = {{4'000'000, true}, {(1 << 20) - 100, false}};
  for (const auto& c : cases) {
    Installation installation;
    fs::create_directories(installation.folder());
    // Under a time line within the log's age.
    std::string old = "2999-01-01T00:00:00+00:00\n";
    while (old.size() < c.size)
      old += line + "\n";
    old.resize(c.size);
    writeFileBytes(installation.log(), old);
    writeFileBytes(installation.log().wstring() + L".1",
                   old.substr(0, 26) + "the older log before");
    ProcessOutcome outcome = installation.run(L"");
    EXPECT_EQ(outcome.exitCode, 0u);
    std::string log = installation.logText();
    std::string tail = std::string(startMenuRunLine) + "\nexit status 0\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << c.size;
    EXPECT_LE(log.size(), (1u << 20) + 1000) << c.size;
    EXPECT_EQ(log.substr(0, old.size()) == old, !c.movedAside) << c.size;
    EXPECT_EQ(readFileBytes(installation.log().wstring() + L".1"),
              c.movedAside ? old : old.substr(0, 26) + "the older log before")
        << c.size;
  }
}

std::string folderLine(const Installation& installation, DWORD code) {
  return "error making the working folder: mkdir " + narrow(installation.folder().wstring()) +
         ": " + systemText(code);
}

// The launcher's own failures: one line on standard error, its status, and
// in the background run the status recorded; once the log is open, logged.
// (The background run's look comes before the program: see above.)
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
      if (c.logged && !arguments.empty())
        continue;
      Installation installation;
      c.arrange(installation);
      ProcessOutcome outcome = installation.run(arguments, c.settings);
      std::string where = std::string(c.name) + narrow(arguments);
      EXPECT_EQ(outcome.exitCode, c.status) << where;
      EXPECT_EQ(outcome.standardError, c.line(installation) + "\n") << where;
      EXPECT_EQ(outcome.standardOutput, "") << where;
      EXPECT_EQ(installation.toolStarts(), 0u) << where;
      EXPECT_EQ(readLastRun().status,
                arguments.empty() ? std::nullopt : std::optional<DWORD>(c.status))
          << where;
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
    std::string input, output, error;
  } cases[] = {
      // Its output through the launcher's pipe, the rest the launcher's own, from the test.
      {L"", "null-device read", "pipe write", "file write"},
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
    EXPECT_EQ(records[0].standardError, c.error) << narrow(c.arguments);
    ASSERT_NE(records[0].checkHandle, "");
    EXPECT_EQ(records[0].checkHandle.find("eduroam5g-launcher-test-event"), std::string::npos)
        << records[0].checkHandle;
    EXPECT_EQ(outcome.exitCode, 2u) << narrow(c.arguments); // the stand-in's usage
  }
}

// The log serves the run and never stops it: the run goes on, and says why
// in its window.
TEST(Launch, LogThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  for (bool held : {false, true}) {
    Installation installation;
    fs::create_directories(installation.folder());
    UniqueHandle holder;
    if (held) {
      writeFileBytes(installation.log(), "an editor has it open\n");
      holder.reset(CreateFileW(installation.log().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(holder.valid());
    } else {
      fs::create_directories(installation.log());
    }
    std::string where = held ? "held" : "a folder";
    ProcessOutcome outcome = installation.run(L"");
    EXPECT_EQ(outcome.exitCode, 0u) << where;
    EXPECT_EQ(installation.toolStarts(), 2u) << where;
    std::string problem =
        logFailureLine(Failure{"open " + narrow(installation.log().wstring()) + ": "});
    if (held)
      problem += systemText(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(outcome.standardError.substr(0, problem.size()), problem) << where;
    EXPECT_EQ(outcome.standardOutput, programLines) << where;
  }
}

// A full log that cannot be moved aside (eduroam5g.log.1 open in another
// program, or a folder) grows on and says so; only past twice the limit it
// starts afresh, so that the two stay within their bound.
TEST(Launch, FullLogThatCannotBeMovedAsideGrowsOnThenStartsAfresh) {
  const std::string old = "2999-01-01T00:00:00+00:00\n" + std::string(100, 'x') + "\n";
  const struct {
    const char* name;
    uint64_t size;
    bool held; // else a folder
    bool cut;
  } cases[] = {
      {"held open", logLimit, true, false},
      {"a folder", logLimit, false, false},
      {"a folder, twice the limit", 2 * logLimit, false, true},
  };
  for (const auto& c : cases) {
    Installation installation;
    fs::path older = installation.log().wstring() + L".1";
    fs::create_directories(installation.folder());
    UniqueHandle holder;
    if (c.held) {
      writeFileBytes(older, old);
      holder.reset(CreateFileW(older.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr));
      ASSERT_TRUE(holder.valid());
    } else {
      fs::create_directories(older);
    }
    std::string before = old;
    before.resize(c.size, 'x');
    writeFileBytes(installation.log(), before);
    ProcessOutcome outcome = installation.run(L"");
    EXPECT_EQ(outcome.exitCode, 0u) << c.name;
    std::string log = installation.logText();
    std::string failure =
        "rename " + narrow(installation.log().wstring()) + " " + narrow(older.wstring()) + ": ";
    std::string problem =
        c.cut ? logCutFailureLine(Failure{failure}) : logMoveFailureLine(Failure{failure});
    EXPECT_EQ(log.substr(0, before.size()) == before, !c.cut) << c.name;
    std::string run = log.substr(c.cut ? 0 : before.size());
    std::string afterTime = run.substr(run.find('\n') + 1);
    EXPECT_EQ(afterTime.substr(0, problem.size()), problem) << c.name;
    EXPECT_EQ(afterTime.substr(afterTime.find('\n') + 1),
              std::string(startMenuRunLine) + "\nexit status 0\n")
        << c.name;
    EXPECT_EQ(outcome.standardError.substr(0, problem.size()), problem) << c.name;
    EXPECT_EQ(outcome.standardOutput, programLines) << c.name;
    if (c.held) {
      EXPECT_EQ(readFileBytes(older), old) << c.name;
    }
  }
}

// Lines older than the log's age go before a run, from both logs; the older
// log goes whole when all of it is old.
TEST(Launch, LinesOlderThanTheLogsAgeAreRemoved) {
  Installation installation;
  fs::create_directories(installation.folder());
  const std::string old = "2001-01-01T09:00:00+01:00\nan old line\nexit status 0\n";
  const std::string recent = "2999-01-01T09:00:00+01:00\na recent line\nexit status 0\n";
  writeFileBytes(installation.log().wstring() + L".1", old);
  writeFileBytes(installation.log(), old + recent);
  ProcessOutcome outcome = installation.run(L"");
  EXPECT_EQ(outcome.exitCode, 0u);
  std::string log = installation.logText();
  ASSERT_EQ(log.substr(0, recent.size()), recent) << log;
  std::string run = log.substr(recent.size());
  EXPECT_EQ(run.substr(run.find('\n') + 1), std::string(startMenuRunLine) + "\nexit status 0\n")
      << log;
  EXPECT_FALSE(fs::exists(installation.log().wstring() + L".1"));
  EXPECT_FALSE(fs::exists(installation.log().wstring() + L".new"));
}

// A scan left by an earlier run is moved aside, replacing the one before:
// here the tool makes no new scan, and the program must not find the old one.
TEST(Launch, ScanLeftByAnEarlierRunIsMovedAsideBeforeEachRun) {
  Installation installation;
  fs::create_directories(installation.folder());
  // Both scans hold an eduroam network on 5 GHz, so a program that read the old file would report
  // a best AP. They differ in address and signal, so the check of the kept file shows which of
  // them it holds.
  const std::string scans[] = {
      "Network,Address,Security,Signal,Quality,Channel,Frequency\n"
      "eduroam,02:00:00:00:00:0a,WPA2-Enterprise,-40,90,36,5.180\n",
      "Network,Address,Security,Signal,Quality,Channel,Frequency\n"
      "eduroam,02:00:00:00:00:0b,WPA2-Enterprise,-41,90,36,5.180\n",
  };
  for (const std::string& old : scans) {
    writeFileBytes(installation.scan(), old);
    ProcessOutcome outcome = installation.run(L"", {L"STANDIN_EXPORT_SKIPS_SCAN=1"});
    EXPECT_EQ(outcome.exitCode, 1u);
    // The program still reports an export, because the tool ended normally and merely wrote no
    // file. The failure shows up only afterwards.
    EXPECT_EQ(outcome.standardOutput.substr(0, 18), "Exported Wi-Fi dat");
    EXPECT_EQ(outcome.standardOutput.find("Best AP found"), std::string::npos);
    EXPECT_EQ(outcome.standardError, std::string(exportFailedLine) + "\n");
    EXPECT_EQ(readFileBytes(installation.folder() / L"wifi_networks.previous.csv"), old);
    EXPECT_FALSE(fs::exists(installation.scan()));
  }
}

// The line after the program's says which case the kept scan shows.
TEST(Launch, EachFailedScanSaysWhyWithTheChoicesOwnRules) {
  const std::string header = "Network,Address,Security,Signal,Quality,Channel,Frequency\n";
  const struct {
    const char* outcome;
    std::string scan;
    std::vector<std::wstring> settings;
    std::string line;
  } cases[] = {
      {"no-access-points", header, {}, std::string(noAccessPointsLine)},
      {"no-eduroam",
       header + "guest,02:00:00:00:00:04,Open,-40,95,44,5.220\n",
       {},
       std::string(noEduroamLine)},
      {"eduroam-below-5ghz",
       header + "eduroam,02:00:00:00:00:01,WPA2,-70,40,1,2.412\n"
                "EDUROAM,02:00:00:00:00:02,WPA2,-48,85,6,2.437\n",
       {},
       eduroamBelow5GHzLine(-48, 2.437)},
      {"eduroam-too-weak",
       header + "eduroam,02:00:00:00:00:01,WPA2,-100,0,36,5.180\n",
       {},
       std::string(eduroamTooWeakLine)},
      {"connect-failed",
       header + "eduroam,02:00:00:00:00:01,WPA2,-60,70,36,5.180\n",
       {L"STANDIN_CONNECT_EXIT=3"},
       std::string(connectFailedLine)},
      // The tool failed after writing a scan the choice would take.
      {"export-failed",
       header + "eduroam,02:00:00:00:00:01,WPA2,-60,70,36,5.180\n",
       {L"STANDIN_EXPORT_EXIT=3"},
       std::string(exportFailedLine)},
      {"export-failed",
       header + "eduroam,02:00:00:00:00:01,WPA2,-60,70,36,5.180\n",
       {L"STANDIN_EXPORT_EXIT=0xc0000005"},
       std::string(exportFailedLine)},
      {"scan-unreadable",
       header + "eduroam,02:00:00:00:00:01,WPA2,-60,70,36,\"5,180\"\n",
       {},
       eduroamUnreadableLine(1)},
      {"scan-unreadable",
       "Address,Network,Security,Signal,Quality,Channel,Frequency\n"
       "02:00:00:00:00:01,eduroam,WPA2,-60,70,36,5.180\n",
       {},
       eduroamUnreadableLine(2)},
  };
  TemporaryDirectory sources;
  for (const auto& c : cases) {
    fs::path source = sources / fs::path(c.outcome);
    writeFileBytes(source, c.scan);
    std::vector<std::wstring> settings = c.settings;
    settings.push_back(L"STANDIN_SCAN_SOURCE=" + source.wstring());
    Installation installation;
    ProcessOutcome startMenu = installation.run(L"", settings);
    EXPECT_EQ(startMenu.exitCode, 1u) << c.outcome;
    EXPECT_EQ(startMenu.standardError, c.line + "\n") << c.outcome;
    std::string log = installation.logText();
    std::string tail = c.line + "\nexit status 1\n";
    ASSERT_GE(log.size(), tail.size()) << c.outcome;
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << c.outcome;
  }
}

// A mistyped entry never waits for a key; its usage line goes to the log
// and the last run, where IT looks.
TEST(Launch, MistypedCommandLineIsRecordedWhereItSeesIt) {
  Installation installation;
  // A number with a letter after it is refused as a whole rather than read as 90.
  ProcessOutcome outcome = installation.run(L" /logon 90s");
  EXPECT_EQ(outcome.exitCode, 3u);
  EXPECT_EQ(outcome.standardError, std::string(usageLine) + "\n");
  std::string log = installation.logText();
  EXPECT_EQ(log.substr(log.find('\n') + 1), std::string(usageLine) + "\nexit status 3\n");
  LastRun lastRun = readLastRun();
  EXPECT_EQ(lastRun.status, 3u);
  EXPECT_EQ(lastRun.outcome, "usage");
  EXPECT_EQ(installation.toolStarts(), 0u);
}

// While another process holds the folder's lock, a background run leaves it
// to that run (here without a word: its look failed, as it does under
// Wine), and a Start-menu run waits for it, then runs.
TEST(Launch, RunInProgressSkipsTheBackgroundRunAndHoldsTheStartMenuRun) {
  Installation installation;
  fs::create_directories(installation.folder());
  UniqueHandle lock(CreateFileW(
      (installation.folder() / L"eduroam5g.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, 0, nullptr));
  ASSERT_TRUE(lock.valid());
  OVERLAPPED at{};
  ASSERT_TRUE(LockFileEx(lock.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));

  ProcessOutcome skipped = installation.run(L" /background");
  EXPECT_EQ(skipped.exitCode, 0u);
  EXPECT_EQ(installation.toolStarts(), 0u);
  EXPECT_FALSE(fs::exists(installation.log()));
  EXPECT_FALSE(readLastRun().status);

  ProcessOutcome waited;
  std::thread startMenu([&] { waited = installation.run(L""); });
  Sleep(2000);
  EXPECT_EQ(installation.toolStarts(), 0u) << "it ran while the lock was held";
  OVERLAPPED again{};
  UnlockFileEx(lock.get(), 0, 1, 0, &again);
  startMenu.join();
  EXPECT_EQ(waited.exitCode, 0u);
  EXPECT_EQ(waited.standardOutput, programLines);
  EXPECT_EQ(waited.standardError, std::string(waitingForOtherRunLine) + "\n");
  EXPECT_EQ(installation.toolStarts(), 2u);
}

// Task Scheduler's time limit, End task or log-off ends the launcher from
// outside: the program and the tool end with it, before the tool's export
// could finish and the program connect. (A Start-menu run: the job is the
// same for every run, and under Wine only it is sure to reach the program.)
TEST(Launch, KilledLauncherTakesTheProgramAndTheToolWithIt) {
  Installation installation;
  UniqueHandle launcher = installation.start(L"", {L"STANDIN_EXPORT_SLEEP=3000"});
  ASSERT_TRUE(launcher.valid());
  ASSERT_TRUE(installation.waitForTheTool());
  ASSERT_TRUE(TerminateProcess(launcher.get(), 1));
  EXPECT_EQ(WaitForSingleObject(launcher.get(), 10000), WAIT_OBJECT_0);
  Sleep(5000);
  EXPECT_FALSE(fs::exists(installation.scan())) << "the tool lived on to write its scan";
  EXPECT_EQ(installation.toolStarts(), 1u) << "the program lived on to connect";
}

// A run's block is written whole at its end: another run meanwhile (here a
// mistyped one, which Wine's Native Wifi stub cannot turn away as it does a
// background run) has its own block before it, never inside it.
TEST(Launch, OtherRunsLinesStayOutOfTheRunningRunsBlock) {
  Installation installation;
  ProcessOutcome running;
  std::thread first([&] { running = installation.run(L"", {L"STANDIN_EXPORT_SLEEP=3000"}); });
  bool started = installation.waitForTheTool();
  ProcessOutcome skipped = installation.run(L" /logon 90s");
  first.join();
  ASSERT_TRUE(started);
  EXPECT_EQ(skipped.exitCode, exitUsage);
  EXPECT_EQ(running.exitCode, 0u);
  std::string log = installation.logText();
  std::string skippedBlock =
      std::string(usageLine) + "\nexit status " + std::to_string(exitUsage) + "\n";
  size_t firstTime = log.find('\n') + 1;
  ASSERT_EQ(log.substr(firstTime, skippedBlock.size()), skippedBlock) << log;
  std::string second = log.substr(firstTime + skippedBlock.size());
  EXPECT_EQ(second.substr(second.find('\n') + 1),
            std::string(startMenuRunLine) + "\nexit status 0\n")
      << log;
  EXPECT_EQ(running.standardOutput, programLines);
}

// LockFileEx needs only read access: a lock file made read-only still serves.
TEST(Launch, ReadOnlyLockFileStillServes) {
  Installation installation;
  fs::create_directories(installation.folder());
  fs::path lock = installation.folder() / L"eduroam5g.lock";
  writeFileBytes(lock, "");
  ASSERT_TRUE(SetFileAttributesW(lock.c_str(), FILE_ATTRIBUTE_READONLY));
  ProcessOutcome outcome = installation.run(L"");
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(installation.toolStarts(), 2u);
  SetFileAttributesW(lock.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The guides invite the student to open the kept scan, as a spreadsheet
// holds a CSV: the scan left over is then removed instead, and the run goes on.
TEST(Launch, KeptScanOpenInAnotherProgramDoesNotStopTheRun) {
  Installation installation;
  fs::create_directories(installation.folder());
  fs::path kept = installation.folder() / L"wifi_networks.previous.csv";
  writeFileBytes(kept, "the kept scan\n");
  UniqueHandle spreadsheet(
      CreateFileW(kept.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(spreadsheet.valid());
  writeFileBytes(installation.scan(), "left over\n");
  ProcessOutcome outcome = installation.run(L"");
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(outcome.standardOutput, programLines);
  // Windows' message: access denied (Wine's too, in its own words).
  std::string removed = earlierScanRemovedLine(Failure{
      "rename " + narrow(installation.scan().wstring()) + " " + narrow(kept.wstring()) + ": "});
  std::string log = installation.logText();
  std::string started = std::string(startMenuRunLine) + "\n";
  size_t after = log.find(started) + started.size();
  ASSERT_NE(after, std::string::npos + started.size()) << log;
  EXPECT_EQ(log.substr(after, removed.size()), removed) << log;
  EXPECT_EQ(log.substr(log.find('\n', after) + 1), "exit status 0\n") << log;
  EXPECT_EQ(readFileBytes(kept), "the kept scan\n");
}

// The kept scan lists the access points around the student: a run removes
// it once it is a day old by its time of writing, and keeps a younger one.
TEST(Launch, KeptScanIsRemovedOnceADayOld) {
  for (int hoursOld : {25, 23}) {
    Installation installation;
    fs::create_directories(installation.folder());
    fs::path kept = installation.folder() / L"wifi_networks.previous.csv";
    writeFileBytes(kept, "the kept scan\n");
    FILETIME now = timeNow();
    ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    ticks.QuadPart -= uint64_t(hoursOld) * 3600 * 10'000'000;
    FILETIME written{ticks.LowPart, ticks.HighPart};
    {
      UniqueHandle file(
          CreateFileW(kept.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
    }
    ProcessOutcome outcome = installation.run(L"");
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(fs::exists(kept), hoursOld < 24) << hoursOld;
  }
}

// Under Wine an event written is not kept, so the messages Event Viewer
// would show are read back from the launcher, each with its inserts.
TEST(LauncherResources, CarryTheEventLogsMessageOfEveryOutcome) {
  std::wstring path = (buildDirectory() / L"eduroam5g-launcher.exe").wstring();
  LoadedModule module(LoadLibraryExW(path.c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  ASSERT_TRUE(module.valid());
  auto message = [&](const OutcomeEvent& event) -> std::optional<std::string> {
    std::vector<std::wstring> inserts;
    for (const std::string& insert : event.inserts)
      inserts.push_back(widen(insert));
    std::vector<DWORD_PTR> arguments;
    for (const std::wstring& insert : inserts)
      arguments.push_back(reinterpret_cast<DWORD_PTR>(insert.c_str()));
    LocalMemory<wchar_t*> text;
    if (FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                           FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       module.get(), messageId(event), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t*>(text.receive()), 0,
                       reinterpret_cast<va_list*>(arguments.data())) == 0)
      return std::nullopt;
    return narrow(text.get());
  };
  const std::string why = "Why: a line \xC3\xBC 100% (x).";
  size_t outcomes = 0;
  for (int i = 0; outcomeWord(static_cast<Outcome>(i)) != "unknown"; ++i, ++outcomes) {
    OutcomeEvent event = outcomeEvent(static_cast<Outcome>(i), why);
    std::optional<std::string> text = message(event);
    ASSERT_TRUE(text) << event.id;
    std::string word(outcomeWord(static_cast<Outcome>(i)));
    EXPECT_EQ(text->substr(0, word.size() + 2), word + ": ") << *text;
    // Connected has no Why line to give.
    if (static_cast<Outcome>(i) != Outcome::connected) {
      EXPECT_EQ(text->substr(text->size() - why.size() - 2), why + "\r\n") << *text;
    }
    // Another level's severity is another message.
    OutcomeEvent other = event;
    other.level = event.level == EventLevel::error ? EventLevel::warning : EventLevel::error;
    EXPECT_FALSE(message(other)) << event.id;
  }
  EXPECT_GE(outcomes, 15u);
}

// The program's icon and version, under the launcher's own names.
TEST(LauncherResources, CarryTheIconAndTheVersionUnderItsOwnNames) {
  std::wstring path = (buildDirectory() / L"eduroam5g-launcher.exe").wstring();
  // Loaded as a data file, the launcher's resources can be read without any of its code running.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  FreeLibrary(module);

  auto text = [&](const wchar_t* name) { return versionText(path, name); };
  EXPECT_EQ(text(L"OriginalFilename"), "eduroam5g-launcher.exe");
  EXPECT_EQ(text(L"InternalName"), "eduroam5g-launcher");
  EXPECT_EQ(text(L"FileDescription"), "Runs eduroam5g from the Start menu and in the background");
  EXPECT_EQ(text(L"ProductName"), "eduroam5g");
  // The expected version comes from a macro, so the test and the launcher have to be built with
  // the same value.
  EXPECT_EQ(text(L"FileVersion"), EDUROAM_VERSION);
}

std::string currentUserName() {
  wchar_t name[300];
  DWORD size = 300;
  return GetUserNameW(name, &size) ? narrow(name) : "";
}

// Where Wine keeps a registered task.
fs::path taskFile(const std::string& name) {
  return fs::path(L"C:\\windows\\system32\\tasks") / widen(name);
}

std::optional<DWORD> readNumber(HKEY root, const wchar_t* key, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

TEST(AutomaticSwitch, OnAndOffWithoutAdministratorRightsTheUsersOwnTaskAndTheStateLine) {
  Installation installation;
  std::string task = userTaskName(currentUserName());
  std::filesystem::remove(taskFile(task));
  ASSERT_FALSE(fs::exists(taskFile(std::string(allUsersTaskName))))
      << "no task for every user in this prefix";

  ProcessOutcome on = installation.run(L" /automatic on", {}, true);
  EXPECT_EQ(on.exitCode, 0u);
  EXPECT_EQ(on.standardError,
            taskRegisteredLine(task, narrow(installation.launcher().wstring()), watchSwitch) +
                "\n" + std::string(switchedOnLine) + "\n");
  EXPECT_TRUE(fs::exists(taskFile(task)));
  EXPECT_EQ(readNumber(HKEY_CURRENT_USER, lastRunKey, L"ConnectAutomatically"), 1u);

  ProcessOutcome off = installation.run(L" /Automatic OFF", {}, true);
  EXPECT_EQ(off.exitCode, 0u);
  EXPECT_EQ(off.standardError, taskRemovedLine(task) + "\n" + std::string(switchedOffLine) + "\n");
  EXPECT_FALSE(fs::exists(taskFile(task)));
  EXPECT_EQ(readNumber(HKEY_CURRENT_USER, lastRunKey, L"ConnectAutomatically"), 0u);
  EXPECT_EQ(on.standardOutput + off.standardOutput, "");
}

TEST(AutomaticSwitch, WhereThePolicyDecidesItSaysSoAndChangesNothing) {
  const wchar_t policyKey[] = L"SOFTWARE\\Policies\\eduroam5g";
  DWORD off = 0;
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, policyKey, L"ConnectAutomatically", REG_DWORD, &off,
                            sizeof off),
            ERROR_SUCCESS);
  Installation installation;
  std::string task = userTaskName(currentUserName());
  ProcessOutcome outcome = installation.run(L" /automatic on", {}, true);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, policyKey);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(outcome.standardError, policyDecidesLine(false) + "\n");
  EXPECT_FALSE(fs::exists(taskFile(task)));
  EXPECT_FALSE(readNumber(HKEY_CURRENT_USER, lastRunKey, L"ConnectAutomatically"));
}

// PE headers for `machine`, enough for the check.
std::string programImage(uint16_t machine) {
  std::string bytes(0x200, '\0');
  bytes.replace(0, 2, "MZ");
  bytes[0x3C] = char(0x80);
  bytes.replace(0x80, 4, std::string("PE\0\0", 4));
  bytes[0x84] = char(machine & 0xFF);
  bytes[0x85] = char(machine >> 8);
  bytes[0x96] = char(0x22); // an executable image
  return bytes;
}

// What the elevated launcher does, here with the rights the test has.
TEST(ToolCopy, CopiesOnlyThe64BitWifiInfoViewBesideTheLauncher) {
  const std::string standIn = readFileBytes(standInToolPath());
  const struct {
    std::wstring name;
    std::string content;
    DWORD status;
    std::string line; // after "Not copied: PATH"
  } cases[] = {
      {L"WifiInfoView.EXE", standIn, 0, ""},
      {L"wifiinfoview.exe", programImage(0x014C), 13,
       " is not the 64-bit WifiInfoView. Download its 64-bit (x64) zip and choose the "
       "wifiinfoview.exe in it."},
      {L"wifiinfoview.exe", "MZ, but no program", 13, " is not a Windows program."},
      {L"WifiInfoView (1).exe", standIn, 13,
       " is not wifiinfoview.exe. Choose the wifiinfoview.exe of the unzipped WifiInfoView."},
  };
  for (const auto& c : cases) {
    Installation installation;
    fs::path tool = installation.install() / L"wifiinfoview.exe";
    fs::remove(tool);
    TemporaryDirectory downloads;
    fs::path source = downloads.path() / L"WifiInfoView \u00e9 & (x64)" / c.name;
    fs::create_directories(source.parent_path());
    writeFileBytes(source, c.content);
    ProcessOutcome outcome = installation.run(L" /copytool \"" + source.wstring() + L"\"");
    EXPECT_EQ(outcome.exitCode, c.status) << narrow(c.name);
    EXPECT_EQ(outcome.standardError,
              c.line.empty() ? "" : "Not copied: " + narrow(source.wstring()) + c.line + "\n")
        << narrow(c.name);
    EXPECT_EQ(fs::exists(tool), c.status == 0) << narrow(c.name);
    if (c.status == 0) {
      EXPECT_EQ(readFileBytes(tool), standIn);
      // The copy is the tool: the Start-menu run connects with it.
      EXPECT_EQ(installation.run(L"").standardOutput, programLines);
      // Never over a tool already there.
      ProcessOutcome again = installation.run(L" /copytool \"" + source.wstring() + L"\"");
      EXPECT_EQ(again.exitCode, 14u);
      EXPECT_EQ(again.standardError.rfind("error copying wifiinfoview.exe: open ", 0), 0u)
          << again.standardError;
    }
  }
}

std::wstring daclText(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return L"(none)";
  LocalMemory<PSECURITY_DESCRIPTOR> owned(descriptor);
  wchar_t* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
    return L"(none)";
  LocalMemory<wchar_t*> ownedText(text);
  return text;
}

// The copy has what the install folder passes on, not the source's own.
TEST(ToolCopy, TheCopyTakesTheInstallFoldersPermissions) {
  Installation installation;
  fs::path tool = installation.install() / L"wifiinfoview.exe";
  fs::remove(tool);
  TemporaryDirectory downloads;
  fs::path source = downloads.path() / L"wifiinfoview.exe";
  fs::copy_file(standInToolPath(), source);
  auto lock = [](const fs::path& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    LocalMemory<PSECURITY_DESCRIPTOR> owned(descriptor);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, dacl, nullptr),
              ERROR_SUCCESS);
  };
  // As the installer locks it, and a source anyone may change.
  lock(installation.install(), L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)");
  lock(source, L"D:P(A;;FA;;;WD)");
  fs::path probe = installation.install() / L"probe";
  writeFileBytes(probe, "");
  std::wstring inherited = daclText(probe);
  fs::remove(probe);
  // Wine gives a new file its token's default permissions, never its folder's.
  if (inherited.find(L"ID;") == std::wstring::npos)
    GTEST_SKIP() << "this system passes no permissions on to new files: " << narrow(inherited);

  ProcessOutcome outcome = installation.run(L" /copytool \"" + source.wstring() + L"\"");
  EXPECT_EQ(outcome.exitCode, 0u) << outcome.standardError;
  EXPECT_EQ(daclText(tool), inherited);
  EXPECT_EQ(daclText(tool).find(L";;;WD)"), std::wstring::npos);
}

// The watcher through the launcher, against the Native Wifi stand-in (in the
// prefix watch_test.sh makes; elsewhere these skip). The stand-in tool's
// connect moves the stand-in's connection to the access point it was given.
constexpr char chosenAccessPoint[] = "02:00:00:00:00:03"; // programLines' best

// Looks every 50 ms until `done` holds; false after 30 s.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done())
      return true;
    Sleep(50);
  }
  return done();
}

// Restart Manager's request, as it sends it to the watcher's window.
void askToClose() {
  HWND window = FindWindowW(widen(watcherWindowClass).c_str(), nullptr);
  ASSERT_NE(window, nullptr);
  DWORD_PTR agreed = FALSE;
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_BLOCK, 10000,
                      &agreed);
  EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_BLOCK, 10000, nullptr);
}

// A day's changes, in order: only eduroam below 5 GHz runs the program.
TEST(Watcher, RunsOnlyOnEduroamBelowFiveGHzAndLeavesWhenRestartManagerAsks) {
  if (!wlanStandInThere())
    GTEST_SKIP() << "needs the Native Wifi stand-in (watch_test.sh)";
  Installation installation;
  changeWlanStandIn("interfaces 1");
  changeWlanStandIn("connect 0 eduroam 3C:51:0E:4A:10:11 2412000 -60");
  UniqueHandle watcher = installation.start(L" /watch");
  ASSERT_TRUE(watcher.valid());
  ASSERT_TRUE(eventually([&] { return installation.toolStarts() == 2; }));
  EXPECT_TRUE(eventually([&] {
    return changeWlanStandIn("show").find(std::string(chosenAccessPoint) + " 5745000") !=
           std::string::npos;
  })) << "the program's connect moved the connection to 5 GHz";
  ASSERT_TRUE(eventually([&] { return readLastRun().outcome == outcomeWord(Outcome::connected); }));
  EXPECT_EQ(installation.run(L" /watch").exitCode, 0u) << "a second watcher in the session";

  // A roam to 5 GHz, another network, none: nothing runs.
  changeWlanStandIn("roam 0 3C:51:0E:4A:10:22 5180000 -55");
  changeWlanStandIn("connect 0 lab-net 02:00:00:00:00:09 2437000 -50");
  changeWlanStandIn("disconnect 0");

  // The details refused: recorded as such, with its Why line, and no run.
  changeWlanStandIn("refuse on");
  changeWlanStandIn("connect 0 eduroam 3C:51:0E:4A:10:33 2462000 -60");
  EXPECT_TRUE(
      eventually([&] { return readLastRun().outcome == outcomeWord(Outcome::locationOff); }));
  // The run's block reaches the log at its end, after the last run's values.
  EXPECT_TRUE(eventually([&] {
    return installation.logText().find(std::string(locationOffLine)) != std::string::npos;
  }));
  changeWlanStandIn("refuse off");

  // The service restarting: the watcher lives on and listens again, and the
  // next move below 5 GHz is its second run.
  changeWlanStandIn("service stop");
  ASSERT_EQ(
      runProgram(L"C:\\windows\\system32\\net.exe", {L"net.exe stop WlanSvc", {}, std::nullopt})
          .exitCode,
      0u);
  changeWlanStandIn("service start");
  ASSERT_EQ(
      runProgram(L"C:\\windows\\system32\\net.exe", {L"net.exe start WlanSvc", {}, std::nullopt})
          .exitCode,
      0u);
  EXPECT_EQ(WaitForSingleObject(watcher.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  changeWlanStandIn("connect 0 eduroam 3C:51:0E:4A:10:44 2437000 -62");
  EXPECT_TRUE(eventually([&] { return installation.toolStarts() == 4; }));

  askToClose();
  EXPECT_EQ(WaitForSingleObject(watcher.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD status = 1;
  GetExitCodeProcess(watcher.get(), &status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(installation.toolStarts(), 4u) << "a run for a roam, another network or none";
}

// One look: a run below 5 GHz, none once on 5 GHz.
TEST(Watcher, BackgroundLooksOnceAndRunsOnlyBelowFiveGHz) {
  if (!wlanStandInThere())
    GTEST_SKIP() << "needs the Native Wifi stand-in (watch_test.sh)";
  Installation installation;
  changeWlanStandIn("interfaces 1");
  changeWlanStandIn("connect 0 eduroam 3C:51:0E:4A:10:11 2412000 -60");
  EXPECT_EQ(installation.run(L" /background").exitCode, 0u);
  EXPECT_EQ(installation.toolStarts(), 2u);
  EXPECT_EQ(installation.run(L" /background").exitCode, 0u);
  EXPECT_EQ(installation.toolStarts(), 2u) << "a run on 5 GHz";
}

// IT's policy switches automatic connection off for every user, read at each
// look: a background run on eduroam below 5 GHz then starts nothing, and says
// why; the Start-menu run still runs.
TEST(Watcher, PolicyOffStopsAutomaticRunsNotTheStartMenu) {
  if (!wlanStandInThere())
    GTEST_SKIP() << "needs the Native Wifi stand-in (watch_test.sh)";
  const wchar_t policyKey[] = L"SOFTWARE\\Policies\\eduroam5g";
  DWORD off = 0;
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, policyKey, L"ConnectAutomatically", REG_DWORD, &off,
                            sizeof off),
            ERROR_SUCCESS);
  Installation installation;
  changeWlanStandIn("interfaces 1");
  changeWlanStandIn("connect 0 eduroam 3C:51:0E:4A:10:44 2412000 -60");
  ProcessOutcome background = installation.run(L" /background");
  std::optional<std::string> outcome = readLastRun().outcome;
  ProcessOutcome startMenu = installation.run(L"");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, policyKey);
  EXPECT_EQ(background.exitCode, 0u);
  EXPECT_EQ(outcome, std::string(outcomeWord(Outcome::automaticOff)));
  EXPECT_NE(installation.logText().find(automaticOffLine(true)), std::string::npos);
  EXPECT_EQ(startMenu.exitCode, 0u);
  EXPECT_EQ(installation.toolStarts(), 2u) << "the Start-menu run's export and connect alone";
}

} // namespace
