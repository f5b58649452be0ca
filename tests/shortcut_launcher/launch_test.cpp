#include "shortcut_launcher/launch.h"
#include "shortcut_launcher/launcher_texts.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using Transcript = std::vector<std::string>;

const std::string launcherPath = "C:\\Program Files (x86)\\edu & roam\\eduroam5g-launcher.exe";
const std::string programPath = "C:\\Program Files (x86)\\edu & roam\\eduroam5g.exe";
const std::string localAppData = "C:\\Users\\J\xC3\xBCrgen 100%!^\\AppData\\Local";
const std::string folder = localAppData + "\\eduroam5g";
const std::string log = folder + "\\eduroam5g.log";
const std::string time = "2026-12-15T14:10:03+01:00";
const std::string prompt = "wait-for-key " + std::string(keyPrompt);

// Answers as told, and writes down every call that acts, in order.
class FakePlatform : public LauncherPlatform {
public:
  std::string localAppDataValue = localAppData;
  Result<std::string> ownPathAnswer = launcherPath;
  std::optional<Failure> folderFailure, renameFailure, openFailure, recordFailure;
  uint64_t logSize = 0;
  Result<uint32_t> runAnswer = uint32_t{0};
  Transcript transcript;

  Result<std::string> ownPath() override { return ownPathAnswer; }
  std::string environmentVariable(const std::string& name) override {
    return name == "LOCALAPPDATA" ? localAppDataValue : "";
  }
  Status makeFolder(const std::string& path) override {
    return act("mkdir " + path, folderFailure);
  }
  void sleepSeconds(unsigned seconds) override {
    transcript.push_back("sleep " + std::to_string(seconds));
  }
  std::string now() override { return time; }
  uint64_t fileSize(const std::string& path) override {
    transcript.push_back("size " + path);
    return logSize;
  }
  Status replaceFile(const std::string& from, const std::string& to) override {
    return act("rename " + from + " " + to, renameFailure);
  }
  Status openLog(const std::string& path) override { return act("open " + path, openFailure); }
  void appendToLog(std::string_view text) override {
    transcript.push_back("log " + std::string(text));
  }
  Result<uint32_t> runProgram(const std::string& path, const std::string& workingFolder,
                              ProgramOutput output) override {
    transcript.push_back("run " + path + " in " + workingFolder +
                         (output == ProgramOutput::log ? " into the log" : " on the console"));
    return runAnswer;
  }
  Status recordLastRun(const std::string& lastTime, uint32_t status) override {
    return act("record " + lastTime + " " + std::to_string(status), recordFailure);
  }
  void writeErrorLine(std::string_view line) override {
    transcript.push_back("error " + std::string(line));
  }
  void waitForKeyWhenAlone(std::string_view text) override {
    transcript.push_back("wait-for-key " + std::string(text));
  }

private:
  Status act(const std::string& what, const std::optional<Failure>& failure) {
    transcript.push_back(what);
    if (failure)
      return *failure;
    return {};
  }
};

const std::string runOnConsole = "run " + programPath + " in " + folder + " on the console";
const std::string runIntoLog = "run " + programPath + " in " + folder + " into the log";

TEST(StartMenuRun, RunsTheProgramBesideItselfInItsFolderAndHandsOnItsStatus) {
  for (uint32_t status : {0u, 1u, 2u, 0xC0000005u}) {
    FakePlatform platform;
    platform.runAnswer = status;
    EXPECT_EQ(launch({}, platform), status);
    EXPECT_EQ(platform.transcript, (Transcript{"mkdir " + folder, runOnConsole, prompt}));
  }
}

TEST(LogOnRun, WaitsThenLogsTheTimeTheRunAndItsStatusAndRecordsThem) {
  const struct {
    std::vector<std::string> arguments;
    uint32_t status;
    std::string sleep, statusLine;
  } cases[] = {
      {{"/logon"}, 0, "sleep 30", "log exit status 0\n"},
      {{"/logon", "5"}, 1, "sleep 5", "log exit status 1\n"},
      {{"/LOGON", "0"}, 0xC0000005, "sleep 0", "log exit status 0xc0000005\n"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.runAnswer = c.status;
    EXPECT_EQ(launch(c.arguments, platform), c.status);
    EXPECT_EQ(
        platform.transcript,
        (Transcript{c.sleep, "mkdir " + folder, "size " + log, "open " + log, "log " + time + "\n",
                    runIntoLog, "record " + time + " " + std::to_string(c.status), c.statusLine}));
  }
}

TEST(LogOnRun, LogIsMovedAsideOnceItHasReachedOneMebibyte) {
  const std::string moveAside = "rename " + log + " " + log + ".1";
  const struct {
    uint64_t size;
    bool moved;
  } cases[] = {{0, false}, {(1 << 20) - 1, false}, {1 << 20, true}, {4'000'000, true}};
  for (const auto& c : cases) {
    Transcript expected{"sleep 0", "mkdir " + folder, "size " + log};
    if (c.moved)
      expected.push_back(moveAside);
    expected.insert(expected.end(), {"open " + log, "log " + time + "\n", runIntoLog,
                                     "record " + time + " 0", "log exit status 0\n"});
    FakePlatform platform;
    platform.logSize = c.size;
    EXPECT_EQ(launch({"/logon", "0"}, platform), 0u);
    EXPECT_EQ(platform.transcript, expected) << c.size;
  }
}

// Losing the log's older part, or the last-run values, must not cost the
// connection: the run goes on and the log says why.
TEST(LogOnRun, FailedMoveOrRecordIsLoggedAndTheProgramsStatusStands) {
  const std::string renameLine =
      logCutFailureLine(Failure{"rename " + log + " " + log + ".1: Access is denied."});
  const std::string recordLine =
      lastRunFailureLine(Failure{"open HKCU\\Software\\eduroam5g: Access is denied."});
  FakePlatform platform;
  platform.logSize = 1 << 20;
  platform.renameFailure = Failure{"rename " + log + " " + log + ".1: Access is denied."};
  platform.recordFailure = Failure{"open HKCU\\Software\\eduroam5g: Access is denied."};
  platform.runAnswer = 1u;
  EXPECT_EQ(launch({"/logon", "0"}, platform), 1u);
  EXPECT_EQ(
      platform.transcript,
      (Transcript{"sleep 0", "mkdir " + folder, "size " + log, "rename " + log + " " + log + ".1",
                  "open " + log, "log " + time + "\n", "error " + renameLine,
                  "log " + renameLine + "\n", runIntoLog, "record " + time + " 1",
                  "error " + recordLine, "log " + recordLine + "\n", "log exit status 1\n"}));
}

// Each of the launcher's own failures: its line and status, with nothing run
// after it. In the log-on run the status is recorded too, and logged once
// the log is open.
TEST(Launch, OwnFailuresGiveOneLineAndTheirStatus) {
  const struct {
    const char* name;
    void (*set)(FakePlatform&);
    uint32_t status;
    std::string line;
    bool logOnOnly = false;
  } cases[] = {
      {"LOCALAPPDATA unset", [](FakePlatform& p) { p.localAppDataValue = ""; }, exitNoLocalAppData,
       std::string(localAppDataUnsetLine)},
      {"LOCALAPPDATA relative", [](FakePlatform& p) { p.localAppDataValue = "AppData\\Local"; },
       exitNoLocalAppData, localAppDataNotFullLine("AppData\\Local")},
      {"LOCALAPPDATA on a drive but relative", [](FakePlatform& p) { p.localAppDataValue = "C:x"; },
       exitNoLocalAppData, localAppDataNotFullLine("C:x")},
      {"folder", [](FakePlatform& p) { p.folderFailure = Failure{"mkdir X: Access is denied."}; },
       exitFolderFailed, folderFailureLine(Failure{"mkdir X: Access is denied."})},
      {"log", [](FakePlatform& p) { p.openFailure = Failure{"open L: Access is denied."}; },
       exitLogFailed, logFailureLine(Failure{"open L: Access is denied."}), true},
      {"own path", [](FakePlatform& p) { p.ownPathAnswer = Failure{"GetModuleFileName: No."}; },
       exitProgramFailed, programFailureLine(Failure{"GetModuleFileName: No."})},
      {"program", [](FakePlatform& p) { p.runAnswer = Failure{"fork/exec P: File not found."}; },
       exitProgramFailed, programFailureLine(Failure{"fork/exec P: File not found."})},
  };
  for (const auto& c : cases) {
    FakePlatform startMenu;
    c.set(startMenu);
    if (!c.logOnOnly) {
      EXPECT_EQ(launch({}, startMenu), c.status) << c.name;
      ASSERT_GE(startMenu.transcript.size(), 2u) << c.name;
      EXPECT_EQ(startMenu.transcript.end()[-2], "error " + c.line) << c.name;
      EXPECT_EQ(startMenu.transcript.back(), prompt) << c.name;
    }

    FakePlatform logOn;
    c.set(logOn);
    EXPECT_EQ(launch({"/logon", "0"}, logOn), c.status) << c.name;
    bool logOpen = c.status == exitProgramFailed;
    Transcript ending{"error " + c.line};
    if (logOpen)
      ending.push_back("log " + c.line + "\n");
    ending.push_back("record " + time + " " + std::to_string(c.status));
    if (logOpen)
      ending.push_back("log exit status 7\n");
    ASSERT_GE(logOn.transcript.size(), ending.size()) << c.name;
    EXPECT_EQ(Transcript(logOn.transcript.end() - static_cast<long>(ending.size()),
                         logOn.transcript.end()),
              ending)
        << c.name;
  }
}

TEST(Launch, FolderIsJoinedToAnyFullLocalAppData) {
  const struct {
    std::string localAppData, folder;
  } cases[] = {
      {"\\\\fileserver\\profiles$\\j\xC3\xBCrgen\\AppData\\Local",
       "\\\\fileserver\\profiles$\\j\xC3\xBCrgen\\AppData\\Local\\eduroam5g"},
      {"D:\\", "D:\\eduroam5g"},
      {"c:/Users/x/AppData/Local/", "c:\\Users\\x\\AppData\\Local\\eduroam5g"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.localAppDataValue = c.localAppData;
    EXPECT_EQ(launch({}, platform), 0u);
    EXPECT_EQ(platform.transcript,
              (Transcript{"mkdir " + c.folder,
                          "run " + programPath + " in " + c.folder + " on the console", prompt}));
  }
}

TEST(Launch, UnknownCommandLineGivesTheUsageLineAndRunsNothing) {
  FakePlatform platform;
  EXPECT_EQ(launch({"/logon", "soon"}, platform), exitUsage);
  EXPECT_EQ(platform.transcript, (Transcript{"error " + std::string(usageLine), prompt}));
}

} // namespace
