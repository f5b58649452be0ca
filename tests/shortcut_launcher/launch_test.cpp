#include "shortcut_launcher/automatic_switch.h"
#include "shortcut_launcher/launch.h"
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/notice.h"
#include "shortcut_launcher/run_log.h"
#include "shortcut_launcher/schedule.h"
#include "shortcut_launcher/tool_copy.h"
#include "support/user_texts.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

namespace {

using Transcript = std::vector<std::string>;

const std::string install = "C:\\Program Files (x86)\\edu & roam";
const std::string launcherPath = install + "\\eduroam5g-launcher.exe";
const std::string programPath = install + "\\eduroam5g.exe";
const std::string toolPath = install + "\\wifiinfoview.exe";
const std::string localAppData = "C:\\Users\\J\xC3\xBCrgen 100%!^\\AppData\\Local";
const std::string folder = localAppData + "\\eduroam5g";
const std::string log = folder + "\\eduroam5g.log";
const std::string lock = folder + "\\eduroam5g.lock";
const std::string scan = folder + "\\wifi_networks.csv";
const std::string previousScan = folder + "\\wifi_networks.previous.csv";
const std::string time = "2026-12-15T14:10:03+01:00";
const std::string prompt = "wait-for-key " + std::string(keyPrompt);
constexpr int64_t start = 1'800'000'000;
// How long each run of the program takes on the fake clock, unless told.
constexpr int64_t programSeconds = 3;

enum class LockAnswer { free, held, fails };

ScanDiagnosis showing(ScanCase kind, int64_t rssi = 0, double frequency = 0,
                      std::string readerText = "") {
  return ScanDiagnosis{kind, rssi, frequency, std::move(readerText), 0};
}

// Answers as told, keeps a clock that sleeps and programs move on, and
// writes down every call that acts, in order.
class FakePlatform : public LauncherPlatform {
public:
  std::string localAppDataValue = localAppData;
  Result<std::string> ownPathAnswer = launcherPath;
  Policy policyAnswer;
  std::optional<bool> userChoiceAnswer;
  std::set<std::string> files{toolPath};
  std::optional<Failure> folderFailure, renameFailure, openFailure, recordFailure, waitFailure,
      removeFailure, rewriteFailure;
  // The texts of files that are read, and when files were written.
  std::map<std::string, std::string> texts;
  std::map<std::string, int64_t> written;
  LockAnswer lockAnswer = LockAnswer::free;
  uint64_t logSize = 0;
  Result<uint32_t> runAnswer = uint32_t{0};
  // What the program writes on its standard output.
  std::string programOutput;
  // Exit 1 leaves a scan that tells this; none: no scan at all.
  std::optional<ScanDiagnosis> scanAnswer;
  std::string memory; // what the bounds remember
  // What a background run's look reads; none: on eduroam at 2.4 GHz.
  std::optional<Result<WifiReading>> reading;
  bool lockHeld = false;
  int64_t clock = start;
  int64_t runSeconds = programSeconds;
  std::vector<int64_t> runTimes;
  std::vector<size_t> logClosedAt;
  Transcript transcript;
  // Kept apart from the transcript: what a background run leaves over time.
  std::vector<LastRunRecord> records;
  std::vector<OutcomeEvent> events;
  std::optional<Failure> eventFailure;
  // The switch's, the tool's offer's and the notices' answers.
  std::optional<Failure> choiceFailure;
  bool answerYes = false;
  Result<std::optional<std::string>> chosen = std::optional<std::string>();
  std::map<std::string, std::string> contents;
  Result<bool> writeAnswer = true;
  Result<uint32_t> elevatedAnswer = uint32_t{0};
  bool noticeAnswer = false; // as with no notification area: nothing shown
  std::vector<std::string> notices;
  std::map<std::string, int64_t> noticeTimes;

  Result<std::string> ownPath() override { return ownPathAnswer; }
  Policy policy() override { return policyAnswer; }
  std::optional<bool> userChoice() override { return userChoiceAnswer; }
  std::string environmentVariable(const std::string& name) override {
    return name == "LOCALAPPDATA" ? localAppDataValue : "";
  }
  Status makeFolder(const std::string& path) override {
    return act("mkdir " + path, folderFailure);
  }
  void sleepSeconds(unsigned seconds) override {
    transcript.push_back("sleep " + std::to_string(seconds));
    clock += seconds;
  }
  std::string now() override { return time; }
  int64_t secondsNow() override { return clock; }
  void useWindow() override { transcript.push_back("use-window"); }
  Result<bool> tryLock(const std::string& path) override {
    transcript.push_back("lock " + path);
    if (lockAnswer == LockAnswer::fails)
      return Failure{"lock " + path + ": Access is denied."};
    lockHeld = lockAnswer == LockAnswer::free;
    return lockHeld;
  }
  Status waitForLock() override { return act("wait-for-lock", waitFailure); }
  void releaseLock() override { lockHeld = false; }
  bool isFile(const std::string& path) override { return files.count(path) > 0; }
  uint64_t fileSize(const std::string& path) override { return path == log ? logSize : 0; }
  Status replaceFile(const std::string& from, const std::string& to) override {
    Status moved = act("rename " + from + " " + to, renameFailure);
    if (moved)
      files.erase(from);
    return moved;
  }
  Status removeFile(const std::string& path) override {
    Status removed = act("remove " + path, removeFailure);
    if (removed)
      files.erase(path);
    return removed;
  }
  std::optional<int64_t> fileWritten(const std::string& path) override {
    auto found = written.find(path);
    if (found == written.end() || !files.count(path))
      return std::nullopt;
    return found->second;
  }
  Result<std::string> readFile(const std::string& path) override { return texts[path]; }
  Status rewriteFile(const std::string& path, std::string_view text) override {
    Status rewritten = act("rewrite " + path + " " + std::string(text), rewriteFailure);
    if (rewritten)
      texts[path] = text;
    return rewritten;
  }
  // Where the transcript stood when the run's block was written, once.
  void closeLog() override { logClosedAt.push_back(transcript.size()); }
  Status openLog(const std::string& path, LogStart how) override {
    return act("open " + path + (how == LogStart::afresh ? " afresh" : ""), openFailure);
  }
  void appendToLog(std::string_view text) override {
    transcript.push_back("log " + std::string(text));
  }
  Result<ProgramRun> runProgram(const std::string& path, const std::string& workingFolder,
                                ProgramOutput output) override {
    transcript.push_back("run " + path + " in " + workingFolder +
                         (output == ProgramOutput::log ? " into the log" : " in the window"));
    runTimes.push_back(clock - start);
    clock += runSeconds;
    if (runAnswer && runAnswer.value() == 1 && scanAnswer)
      files.insert(scan);
    if (!runAnswer)
      return runAnswer.failure();
    return ProgramRun{runAnswer.value(), programOutput};
  }
  Result<ScanDiagnosis> diagnoseScan(const std::string& path) override {
    if (path == scan && scanAnswer)
      return *scanAnswer;
    return Failure{"open " + path + ": File not found."};
  }
  Status recordLastRun(const LastRunRecord& record) override {
    records.push_back(record);
    return act("record " + record.time + " " + std::to_string(record.status) + " " +
                   record.outcome + (record.logProblem.empty() ? "" : " " + record.logProblem),
               recordFailure);
  }
  std::string runMemory() override { return memory; }
  Status reportOutcome(const OutcomeEvent& event) override {
    events.push_back(event);
    if (eventFailure)
      return *eventFailure;
    return {};
  }
  Status recordRunMemory(const std::string& text) override {
    memory = text;
    return {};
  }
  Status recordUserChoice(bool on) override {
    Status recorded = act(std::string("choice ") + (on ? "on" : "off"), choiceFailure);
    if (recorded)
      userChoiceAnswer = on;
    return recorded;
  }
  bool ask(std::string_view question) override {
    transcript.push_back("ask " + std::string(question));
    return answerYes;
  }
  void tell(std::string_view message) override {
    transcript.push_back("tell " + std::string(message));
  }
  Result<std::optional<std::string>> chooseProgram(std::string_view title) override {
    transcript.push_back("choose " + std::string(title));
    return chosen;
  }
  Result<std::string> readWhole(const std::string& path, uint64_t limit) override {
    EXPECT_GE(limit, uint64_t{1} << 20);
    auto found = contents.find(path);
    if (found == contents.end())
      return Failure{"open " + path + ": File not found."};
    return found->second;
  }
  Result<bool> writeNewFile(const std::string& path, std::string_view content) override {
    transcript.push_back("write " + path);
    if (!writeAnswer || !writeAnswer.value())
      return writeAnswer;
    contents[path] = std::string(content);
    files.insert(path);
    return true;
  }
  Result<std::string> sha256(std::string_view content) override {
    return "sha256(" + std::string(content.substr(0, 2)) + "..." + std::to_string(content.size()) +
           ")";
  }
  Result<uint32_t> runElevated(const std::vector<std::string>& arguments) override {
    transcript.push_back("elevate " + testing::PrintToString(arguments));
    if (elevatedAnswer && elevatedAnswer.value() == 0 && arguments.size() == 2) {
      contents[toolPath] = contents[arguments[1]];
      files.insert(toolPath);
    }
    return elevatedAnswer;
  }
  bool showNotice(std::string_view title, std::string_view text) override {
    notices.push_back(std::string(title) + ": " + std::string(text));
    return noticeAnswer;
  }
  std::optional<int64_t> lastNotice(std::string_view cause) override {
    auto found = noticeTimes.find(std::string(cause));
    if (found == noticeTimes.end())
      return std::nullopt;
    return found->second;
  }
  Status recordNotice(std::string_view cause, int64_t seconds) override {
    noticeTimes[std::string(cause)] = seconds;
    return {};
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

// Access points of the campus, by where the computer is on them.
const WifiLink lectureHall{true, "eduroam", "3C:51:0E:4A:10:01", 2'437'000, -52};
const WifiLink library{true, "eduroam", "3C:51:0E:4A:10:11", 5'180'000, -48};
const WifiLink farCorner{true, "eduroam", "3C:51:0E:4A:10:21", 5'500'000, -81};
const WifiLink labNetwork{true, "lab", "02:00:00:00:00:01", 2'412'000, -40};

WifiReading on(std::vector<WifiLink> links) {
  return WifiReading{false, std::move(links)};
}
const WifiReading refused{true, {}};

// Native Wifi as told: each look reads the next reading (the last one
// again once they run out), and each wait gives the next burst, moving the
// platform's clock on; after the last, the watcher is told to leave.
class FakeWifi : public WifiWatch {
public:
  FakeWifi(FakePlatform& platform, std::vector<Result<WifiReading>> readings,
           std::vector<std::vector<WatchEvent>> bursts = {}, int64_t secondsBetween = 60)
      : platform_(platform), readings_(std::move(readings)), bursts_(std::move(bursts)),
        secondsBetween_(secondsBetween) {}

  Result<WifiReading> read() override {
    EXPECT_FALSE(platform_.lockHeld) << "a look takes the lock only after reading";
    size_t at = std::min(looks_++, readings_.size() - 1);
    return readings_[at];
  }
  std::vector<WatchEvent> waitForEvents() override {
    EXPECT_FALSE(platform_.lockHeld) << "the watcher waits without the lock";
    platform_.clock += secondsBetween_;
    if (afterWait)
      afterWait(waits_);
    if (waits_ >= bursts_.size())
      return {WatchEvent::leave};
    return bursts_[waits_++];
  }
  size_t looks() const { return looks_; }
  // Changes the world while the watcher waits: given how many waits came before.
  std::function<void(size_t)> afterWait;

private:
  FakePlatform& platform_;
  std::vector<Result<WifiReading>> readings_;
  std::vector<std::vector<WatchEvent>> bursts_;
  int64_t secondsBetween_;
  size_t looks_ = 0, waits_ = 0;
};

// Opens a watch that reads `reading` at every look.
WifiWatchOpener opening(FakePlatform& platform, Result<WifiReading> reading) {
  return [&platform, reading] {
    return Result<std::unique_ptr<WifiWatch>>(
        std::make_unique<FakeWifi>(platform, std::vector<Result<WifiReading>>{reading}));
  };
}

// The launch, on eduroam at 2.4 GHz: a background run's look calls for a run.
uint32_t launch(const std::vector<std::string>& arguments, FakePlatform& platform) {
  return ::launch(arguments, platform,
                  opening(platform, platform.reading.value_or(on({lectureHall}))));
}

const std::string reason = "log " + belowFiveGHzRunLine(2'437'000, -52) + "\n";
const std::string runInWindow = "run " + programPath + " in " + folder + " in the window";
const std::string runIntoLog = "run " + programPath + " in " + folder + " into the log";

// A line of the launcher's own: on standard error, then in the open log.
Transcript reported(const std::string& line) {
  return {"error " + line, "log " + line + "\n"};
}

Transcript concat(std::initializer_list<Transcript> parts) {
  Transcript all;
  for (const Transcript& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

Transcript tail(const Transcript& transcript, size_t count) {
  return Transcript(transcript.end() - static_cast<long>(std::min(count, transcript.size())),
                    transcript.end());
}

TEST(StartMenuRun, RunsTheProgramInItsWindowAndLogsItsStatusAndEnd) {
  for (uint32_t status : {0u, 2u, 0xC0000005u}) {
    FakePlatform platform;
    platform.runAnswer = status;
    EXPECT_EQ(launch({}, platform), status);
    Transcript expected{"use-window",         "mkdir " + folder,
                        "lock " + lock,       "open " + log,
                        "log " + time + "\n", "log " + std::string(startMenuRunLine) + "\n",
                        runInWindow};
    if (status != 0)
      expected = concat({expected, reported(programFailedLine(status))});
    expected = concat({expected, {"log " + exitStatusLine(status) + "\n", prompt}});
    EXPECT_EQ(platform.transcript, expected) << status;
  }
}

TEST(BackgroundRun, RunsAtOnceOrAfterTheWaitAskedForAndRecordsTheOutcome) {
  const struct {
    std::vector<std::string> arguments;
    Transcript wait;
  } cases[] = {
      {{"/background"}, {}},
      {{"/BackGround"}, {}},
      {{"/logon"}, {}},
      {{"/LOGON", "0"}, {}},
      {{"/logon", "30"}, {"sleep 30"}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    EXPECT_EQ(launch(c.arguments, platform), 0u);
    EXPECT_EQ(
        platform.transcript,
        concat({c.wait,
                {"mkdir " + folder, "lock " + lock, "open " + log, "log " + time + "\n", reason,
                 runIntoLog, "record " + time + " 0 connected", "log exit status 0\n"}}))
        << testing::PrintToString(c.arguments);
    EXPECT_EQ(platform.logClosedAt, std::vector<size_t>{platform.transcript.size()})
        << "the block is written once, after its last line";
  }
}

// After the program's own lines, one line says why; the background run
// records the case's word.
TEST(Launch, EveryWayToFailSaysWhyAfterTheProgramsLines) {
  ScanDiagnosis below = showing(ScanCase::eduroamBelow5GHz, -48, 2.437);
  ScanDiagnosis unreadable = showing(ScanCase::unreadable, 0, 0,
                                     "error reading CSV: record on line 3: wrong number of fields");
  const struct {
    uint32_t status;
    std::optional<ScanDiagnosis> scan;
    std::string outcome, line;
  } cases[] = {
      {1, std::nullopt, "export-failed", std::string(exportFailedLine)},
      {1, showing(ScanCase::noAccessPoints), "no-access-points", std::string(noAccessPointsLine)},
      {1, showing(ScanCase::noEduroam), "no-eduroam", std::string(noEduroamLine)},
      {1, below, "eduroam-below-5ghz", eduroamBelow5GHzLine(-48, 2.437)},
      {1, showing(ScanCase::eduroamTooWeak), "eduroam-too-weak", std::string(eduroamTooWeakLine)},
      {1, unreadable, "scan-unreadable", scanUnreadableLine(unreadable.readerText)},
      {1, ScanDiagnosis{ScanCase::eduroamUnreadable, 0, 0, {}, 2}, "scan-unreadable",
       eduroamUnreadableLine(2)},
      {1, showing(ScanCase::suitable), "connect-failed", std::string(connectFailedLine)},
      {2, std::nullopt, "program-failed", programFailedLine(2)},
      {0xC0000005, std::nullopt, "program-failed", programFailedLine(0xC0000005)},
  };
  for (const auto& c : cases) {
    FakePlatform startMenu;
    startMenu.runAnswer = c.status;
    startMenu.scanAnswer = c.scan;
    EXPECT_EQ(launch({}, startMenu), c.status) << c.outcome;
    EXPECT_EQ(
        tail(startMenu.transcript, 5),
        concat(
            {{runInWindow}, reported(c.line), {"log " + exitStatusLine(c.status) + "\n", prompt}}))
        << c.outcome;

    FakePlatform background;
    background.runAnswer = c.status;
    background.scanAnswer = c.scan;
    EXPECT_EQ(launch({"/background"}, background), c.status) << c.outcome;
    EXPECT_EQ(tail(background.transcript, 4),
              concat({reported(c.line),
                      {"record " + time + " " + std::to_string(c.status) + " " + c.outcome,
                       "log " + exitStatusLine(c.status) + "\n"}}))
        << c.outcome;
  }
}

// Every outcome of a background run goes to the Event Log with its fixed ID
// and level (IT's queries name them), its word and its Why line; the last
// connection and the last failure are kept beside the last run.
TEST(BackgroundRun, EachOutcomeIsAnEventOfItsOwnIdAndLevelAndKeptOverTime) {
  using L = EventLevel;
  ScanDiagnosis unreadable = showing(ScanCase::unreadable, 0, 0, "record on line 3: no");
  const struct {
    std::vector<std::string> arguments;
    void (*set)(FakePlatform&);
    uint16_t id;
    EventLevel level;
    std::string word, why;
  } cases[] = {
      {{"/background"}, [](FakePlatform&) {}, 1000, L::information, "connected", ""},
      {{"/background"},
       [](FakePlatform& p) {
         p.runAnswer = 1u;
         p.scanAnswer = showing(ScanCase::noEduroam);
       },
       1001,
       L::information,
       "no-eduroam",
       std::string(noEduroamLine)},
      {{"/background"},
       [](FakePlatform& p) {
         p.runAnswer = 1u;
         p.scanAnswer = showing(ScanCase::noAccessPoints);
       },
       2001,
       L::warning,
       "no-access-points",
       std::string(noAccessPointsLine)},
      {{"/background"},
       [](FakePlatform& p) {
         p.runAnswer = 1u;
         p.scanAnswer = showing(ScanCase::eduroamBelow5GHz, -48, 2.437);
       },
       2002,
       L::warning,
       "eduroam-below-5ghz",
       eduroamBelow5GHzLine(-48, 2.437)},
      {{"/background"},
       [](FakePlatform& p) {
         p.runAnswer = 1u;
         p.scanAnswer = showing(ScanCase::eduroamTooWeak);
       },
       2003,
       L::warning,
       "eduroam-too-weak",
       std::string(eduroamTooWeakLine)},
      {{"/background"},
       [](FakePlatform& p) { p.files.clear(); },
       3001,
       L::error,
       "tool-missing",
       toolMissingLine(install)},
      {{"/background"},
       [](FakePlatform& p) { p.runAnswer = 1u; },
       3002,
       L::error,
       "export-failed",
       std::string(exportFailedLine)},
      {{"/background"},
       [](FakePlatform& p) {
         p.runAnswer = 1u;
         p.scanAnswer = showing(ScanCase::unreadable, 0, 0, "record on line 3: no");
       },
       3003,
       L::error,
       "scan-unreadable",
       scanUnreadableLine(unreadable.readerText)},
      {{"/background"},
       [](FakePlatform& p) {
         p.runAnswer = 1u;
         p.scanAnswer = showing(ScanCase::suitable);
       },
       3004,
       L::error,
       "connect-failed",
       std::string(connectFailedLine)},
      {{"/logon"},
       [](FakePlatform& p) { p.runAnswer = 0xC0000005u; },
       3005,
       L::error,
       "program-failed",
       programFailedLine(0xC0000005)},
      {{"/?"}, [](FakePlatform&) {}, 3006, L::error, "usage", std::string(usageLine)},
      {{"/background"},
       [](FakePlatform& p) { p.localAppDataValue = ""; },
       3007,
       L::error,
       "setup-failed",
       std::string(localAppDataUnsetLine)},
      {{"/background"},
       [](FakePlatform& p) { p.policyAnswer.connectAutomatically = false; },
       1002,
       L::information,
       "automatic-connection-off",
       automaticOffLine(true)},
      {{"/background"},
       [](FakePlatform& p) {
         p.reading = WifiReading{true, {}};
       },
       3008,
       L::error,
       "location-access-off",
       std::string(locationOffLine)},
      {{"/background"},
       [](FakePlatform& p) { p.reading = Failure{"WlanOpenHandle: The service is not running."}; },
       3009,
       L::error,
       "wifi-unreadable",
       wifiReadFailureLine(Failure{"WlanOpenHandle: The service is not running."})},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    c.set(platform);
    launch(c.arguments, platform);
    EXPECT_EQ(platform.events, (std::vector<OutcomeEvent>{{c.id, c.level, {c.word, c.why}}}))
        << c.word;
    ASSERT_EQ(platform.records.size(), 1u) << c.word;
    EXPECT_EQ(platform.records[0].outcome, c.word);
    EXPECT_EQ(platform.records[0].connected, c.word == "connected") << c.word;
    // Away from eduroam is no failure; anything else that did not connect is.
    EXPECT_EQ(platform.records[0].failed, c.level != L::information) << c.word;
    // The message table holds the ID with the level's severity on top.
    EXPECT_EQ(messageId(platform.events[0]) >> 30, static_cast<uint32_t>(c.level) + 1) << c.word;
    EXPECT_EQ(messageId(platform.events[0]) & 0xFFFF, c.id) << c.word;
  }
}

// Only background runs that end go to the Event Log: not the Start-menu run,
// which the student watches, nor a skipped one. A failed write is logged.
TEST(BackgroundRun, EventsOnlyForBackgroundRunsThatEndAndAFailedOneIsLogged) {
  FakePlatform startMenu;
  launch({}, startMenu);
  EXPECT_TRUE(startMenu.events.empty());

  FakePlatform busy;
  busy.lockAnswer = LockAnswer::held;
  launch({"/background"}, busy);
  FakePlatform held; // a run for this access point did not connect 30 s ago
  RunMemory memory;
  memory.runs.push_back({start - 30, "3C:51:0E:4A:10:01", false, false});
  held.memory = writeRunMemory(memory);
  launch({"/background"}, held);
  FakePlatform onFiveGHz;
  onFiveGHz.reading = on({library});
  launch({"/background"}, onFiveGHz);
  EXPECT_TRUE(busy.events.empty());
  EXPECT_TRUE(held.events.empty());
  EXPECT_TRUE(onFiveGHz.events.empty());

  const Failure failure{"ReportEvent: The event log file is full."};
  FakePlatform failing;
  failing.eventFailure = failure;
  failing.runAnswer = 2u;
  EXPECT_EQ(launch({"/background"}, failing), 2u);
  EXPECT_EQ(tail(failing.transcript, 4), concat({{"record " + time + " 2 program-failed"},
                                                 reported(eventLogFailureLine(failure)),
                                                 {"log exit status 2\n"}}));
}

TEST(Launch, LinesOfTheScanCarryItsNumbersAsTheProgramWritesThem) {
  EXPECT_NE(eduroamBelow5GHzLine(-48, 2.4375).find("RSSI=-48 dBm, Frequency=2.438 GHz"),
            std::string::npos);
  EXPECT_NE(scanUnreadableLine("record on line 3: wrong number of fields")
                .find(": record on line 3: wrong number of fields"),
            std::string::npos);
  EXPECT_NE(programFailedLine(0xC0000005).find("exit status 0xc0000005"), std::string::npos);
}

TEST(Launch, OneRunAtATimeInTheFolder) {
  FakePlatform background;
  background.lockAnswer = LockAnswer::held;
  EXPECT_EQ(launch({"/background"}, background), 0u);
  EXPECT_EQ(background.transcript,
            (Transcript{"mkdir " + folder, "lock " + lock, "open " + log, "log " + time + "\n",
                        "log " + std::string(skippedBusyLine) + "\n", "log exit status 0\n"}));

  FakePlatform startMenu;
  startMenu.lockAnswer = LockAnswer::held;
  EXPECT_EQ(launch({}, startMenu), 0u);
  EXPECT_EQ(
      Transcript(startMenu.transcript.begin(), startMenu.transcript.begin() + 6),
      (Transcript{"use-window", "mkdir " + folder, "lock " + lock,
                  "error " + std::string(waitingForOtherRunLine), "wait-for-lock", "open " + log}));
  EXPECT_EQ(startMenu.runTimes.size(), 1u);

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"/background"}}) {
    FakePlatform failing;
    failing.lockAnswer = LockAnswer::held;
    failing.waitFailure = Failure{"lock L: Access is denied."};
    if (!arguments.empty())
      failing.lockAnswer = LockAnswer::fails;
    EXPECT_EQ(launch(arguments, failing), exitFolderFailed);
    EXPECT_TRUE(failing.runTimes.empty());
    if (!arguments.empty()) {
      EXPECT_EQ(tail(failing.transcript, 2),
                (Transcript{"record " + time + " 5 setup-failed", "log exit status 5\n"}));
    }
  }
}

// `count` steps of a background run after its folder, lock, log, time line
// and the look's line.
Transcript afterLook(const Transcript& transcript, size_t count) {
  auto first = transcript.begin() + std::min<long>(5, static_cast<long>(transcript.size()));
  return Transcript(first,
                    first + std::min<long>(static_cast<long>(count), transcript.end() - first));
}

// The program never reads an earlier run's scan: it is moved aside first.
// When it cannot be kept (the kept one open in a spreadsheet, say), it is
// removed and the run goes on, saying so in the log; only when it cannot be
// removed either is the program not run.
TEST(Launch, ScanLeftByAnEarlierRunIsMovedAsideOrRemovedBeforeTheProgram) {
  const Failure held{"rename S P: The process cannot access the file."};
  const Failure stuck{"remove S: Access is denied."};
  const struct {
    bool moveFails, removeFails;
    Transcript before;
    uint32_t status;
  } cases[] = {
      {false, false, {"rename " + scan + " " + previousScan, runIntoLog}, 0},
      {true,
       false,
       {"rename " + scan + " " + previousScan, "remove " + scan,
        "log " + earlierScanRemovedLine(held) + "\n", runIntoLog},
       0},
      {true, true,
       concat({{"rename " + scan + " " + previousScan, "remove " + scan},
               reported(earlierScanFailureLine(stuck)),
               {"record " + time + " 5 setup-failed"}}),
       exitFolderFailed},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files.insert(scan);
    if (c.moveFails)
      platform.renameFailure = held;
    if (c.removeFails)
      platform.removeFailure = stuck;
    EXPECT_EQ(launch({"/background"}, platform), c.status);
    EXPECT_EQ(afterLook(platform.transcript, c.before.size()), c.before)
        << c.moveFails << c.removeFails;
    EXPECT_EQ(platform.runTimes.size(), c.status == 0 ? 1u : 0u);
  }
}

// The kept scan lists the access points around the student: once it is a
// day old, the next run removes it; a failure to is noted, and the run goes on.
TEST(Launch, KeptScanIsRemovedOnceADayOld) {
  const struct {
    std::optional<int64_t> age;
    bool removeFails;
    Transcript before;
  } cases[] = {
      {std::nullopt, false, {runIntoLog}},
      {keptScanSeconds - 1, false, {runIntoLog}},
      {keptScanSeconds, false, {"remove " + previousScan, runIntoLog}},
      {400 * keptScanSeconds,
       true,
       {"remove " + previousScan,
        "log " + keptScanRemoveFailureLine(Failure{"remove P: Access is denied."}) + "\n",
        runIntoLog}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    if (c.age) {
      platform.files.insert(previousScan);
      platform.written[previousScan] = start - *c.age;
    }
    if (c.removeFails)
      platform.removeFailure = Failure{"remove P: Access is denied."};
    EXPECT_EQ(launch({"/background"}, platform), 0u);
    EXPECT_EQ(afterLook(platform.transcript, c.before.size()), c.before) << c.age.value_or(-1);
  }
}

// The program's last line names the stage that failed: a failed export or
// connect is told by its prefix, whatever the scan it left shows; a failed
// choice by the scan.
TEST(Launch, FailedStageIsTheOneTheProgramsLastLineNames) {
  const std::string exported = exportedLine() + "\n";
  const std::string chosen = bestAPFoundLine("eduroam", "02:00:00:00:00:01", "-61", "5.180") + "\n";
  const struct {
    std::string output;
    std::optional<ScanCase> scan;
    std::string outcome;
  } cases[] = {
      {std::string(exportFailedPrefix) + "exit status 3\n", ScanCase::suitable, "export-failed"},
      {std::string(exportFailedPrefix) + "exit status 0xc0000005\r\n", ScanCase::suitable,
       "export-failed"},
      {exported + chosen + std::string(connectFailedPrefix) + "exit status 3\n", ScanCase::suitable,
       "connect-failed"},
      {exported + chosen + std::string(connectFailedPrefix) + "exit status 3", ScanCase::noEduroam,
       "connect-failed"},
      {exported + std::string(noSuitableAccessPoint) + "\n", ScanCase::eduroamTooWeak,
       "eduroam-too-weak"},
      {exported + std::string(scanOpenFailedPrefix) + "open wifi_networks.csv: gone\n",
       std::nullopt, "export-failed"},
      {"", ScanCase::suitable, "connect-failed"}, // no line: the scan alone tells
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.runAnswer = 1u;
    platform.programOutput = c.output;
    if (c.scan)
      platform.scanAnswer = showing(*c.scan);
    EXPECT_EQ(launch({"/background"}, platform), 1u) << c.output;
    EXPECT_EQ(platform.transcript.end()[-2], "record " + time + " 1 " + c.outcome) << c.output;
  }
}

TEST(Launch, ToolMissingBesideTheProgramStopsBeforeItAndNamesTheFolder) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"/background"}}) {
    FakePlatform platform;
    platform.files.clear();
    EXPECT_EQ(launch(arguments, platform), exitToolMissing);
    EXPECT_TRUE(platform.runTimes.empty());
    std::string line = toolMissingLine(install);
    EXPECT_NE(line.find(install), std::string::npos);
    Transcript ending = reported(line);
    if (!arguments.empty())
      ending.push_back("record " + time + " 8 tool-missing");
    ending.push_back("log exit status 8\n");
    if (arguments.empty())
      ending.push_back(prompt);
    EXPECT_EQ(tail(platform.transcript, ending.size()), ending);
  }
}

// A log that has reached the limit is moved aside. If it cannot be (another
// program has the older log open), it grows on, and only past twice the
// limit starts afresh, so that the bound holds.
TEST(Launch, LogIsMovedAsideOrStartedAfreshOnceItHasReachedOneMebibyte) {
  const std::string moveAside = "rename " + log + " " + log + ".1";
  const Failure cutFailure{"rename " + log + " " + log + ".1: Access is denied."};
  const struct {
    uint64_t size;
    bool moveFails;
    Transcript opening;
  } cases[] = {
      {0, false, {"open " + log, "log " + time + "\n"}},
      {logLimit - 1, false, {"open " + log, "log " + time + "\n"}},
      {logLimit, false, {moveAside, "open " + log, "log " + time + "\n"}},
      {2 * logLimit - 1, true,
       concat({{moveAside, "open " + log, "log " + time + "\n"},
               reported(logMoveFailureLine(cutFailure))})},
      {2 * logLimit, true,
       concat({{moveAside, "open " + log + " afresh", "log " + time + "\n"},
               reported(logCutFailureLine(cutFailure))})},
      {4'000'000, true,
       concat({{moveAside, "open " + log + " afresh", "log " + time + "\n"},
               reported(logCutFailureLine(cutFailure))})},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.logSize = c.size;
    if (c.moveFails)
      platform.renameFailure = cutFailure;
    EXPECT_EQ(launch({"/background"}, platform), 0u);
    EXPECT_EQ(Transcript(platform.transcript.begin() + 2,
                         platform.transcript.begin() + 2 + static_cast<long>(c.opening.size())),
              c.opening)
        << c.size;
    std::string problem =
        c.size >= 2 * logLimit ? logCutFailureLine(cutFailure) : logMoveFailureLine(cutFailure);
    EXPECT_EQ(platform.transcript.end()[-2],
              "record " + time + " 0 connected" + (c.moveFails ? " " + problem : ""))
        << c.size;
  }
}

// The log serves the run and never stops it: a background run records why
// it could not be written, a Start-menu run says so in its window.
TEST(Launch, LogThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  const std::string line = logFailureLine(Failure{"open L: The process cannot access the file."});
  FakePlatform background;
  background.openFailure = Failure{"open L: The process cannot access the file."};
  EXPECT_EQ(launch({"/background"}, background), 0u);
  EXPECT_EQ(background.transcript,
            (Transcript{"mkdir " + folder, "lock " + lock, "open " + log, "error " + line,
                        runIntoLog, "record " + time + " 0 connected " + line}));

  FakePlatform startMenu;
  startMenu.openFailure = background.openFailure;
  EXPECT_EQ(launch({}, startMenu), 0u);
  EXPECT_EQ(startMenu.transcript,
            (Transcript{"use-window", "mkdir " + folder, "lock " + lock, "open " + log,
                        "error " + line, runInWindow, prompt}));
}

TEST(BackgroundRun, FailedRecordIsLoggedAndTheProgramsStatusStands) {
  const Failure failure{"open HKCU\\Software\\eduroam5g: Access is denied."};
  FakePlatform platform;
  platform.recordFailure = failure;
  platform.runAnswer = 2u;
  EXPECT_EQ(launch({"/background"}, platform), 2u);
  EXPECT_EQ(tail(platform.transcript, 4), concat({{"record " + time + " 2 program-failed"},
                                                  reported(lastRunFailureLine(failure)),
                                                  {"log exit status 2\n"}}));
}

// A mistyped entry runs in the background: no window, no key to wait for;
// its line goes where IT looks, the log and the last run.
TEST(Launch, MistypedCommandLineIsRecordedAndRunsNothing) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/logon", "90s"}, std::vector<std::string>{"/background", "5"},
        std::vector<std::string>{"/?"}}) {
    FakePlatform platform;
    EXPECT_EQ(launch(arguments, platform), exitUsage);
    EXPECT_EQ(platform.transcript,
              concat({{"mkdir " + folder, "lock " + lock, "open " + log, "log " + time + "\n"},
                      reported(std::string(usageLine)),
                      {"record " + time + " 3 usage", "log exit status 3\n"}}))
        << testing::PrintToString(arguments);
  }
  FakePlatform noFolder;
  noFolder.folderFailure = Failure{"mkdir X: Access is denied."};
  EXPECT_EQ(launch({"/logon", "soon"}, noFolder), exitUsage);
  EXPECT_EQ(noFolder.transcript, (Transcript{"mkdir " + folder, "error " + std::string(usageLine),
                                             "record " + time + " 3 usage"}));
}

// A mistyped task runs as often as the right one: its log is bounded too,
// moved aside when no other run holds the folder.
TEST(Launch, MistypedCommandLineMovesAFullLogAside) {
  for (LockAnswer lockAnswer : {LockAnswer::free, LockAnswer::held}) {
    FakePlatform platform;
    platform.logSize = logLimit;
    platform.lockAnswer = lockAnswer;
    EXPECT_EQ(launch({"/?"}, platform), exitUsage);
    bool moved = std::count(platform.transcript.begin(), platform.transcript.end(),
                            "rename " + log + " " + log + ".1") == 1;
    EXPECT_EQ(moved, lockAnswer == LockAnswer::free);
  }
}

TEST(RunLog, KeepsTheLinesFromTheFirstRunWithinItsAge) {
  const std::string old = "2026-12-31T09:00:00+01:00\nexit status 0\n";
  const std::string edge = "2027-01-01T03:00:00-05:00\nexit status 1\n"; // 14 days to the second
  const std::string recent = "2027-01-02T09:00:00+01:00\nSkipped: x\nexit status 0\n";
  const int64_t oldest = start - 14 * secondsPerDay;
  EXPECT_EQ(keptFrom("", oldest), 0u);
  EXPECT_EQ(keptFrom(old, oldest), old.size());
  EXPECT_EQ(keptFrom(old + edge + recent, oldest), old.size());
  EXPECT_EQ(keptFrom(recent + old, oldest), 0u) << "the order of the file decides";
  EXPECT_EQ(keptFrom("a stray line\n" + recent, oldest), 13u);
  const std::string unended = old + "2027-01-02T09:00:00+01:00";
  EXPECT_EQ(keptFrom(unended, oldest), unended.size()) << "a time line must end";
}

// Lines older than the policy's days go at each run that holds the folder:
// from the log, and from the older log, which goes whole when all of it is
// old. With 0 days there is no log, and what there was goes.
TEST(RunLog, LinesOlderThanThePolicysDaysAreRemoved) {
  const std::string old = "2026-12-31T09:00:00+01:00\nexit status 0\n";
  const std::string recent = "2027-01-02T09:00:00+01:00\nexit status 0\n";
  const std::string older = log + ".1";
  const struct {
    uint32_t days;
    std::string logText, olderText;
    Transcript pruning;
  } cases[] = {
      {14, recent, recent, {"open " + log}},
      {14, old + recent, old, {"remove " + older, "rewrite " + log + " " + recent, "open " + log}},
      {14, old, old + recent, {"rewrite " + older + " " + recent, "remove " + log, "open " + log}},
      {1, recent, "", {"remove " + log, "open " + log}},
      {0, recent, recent, {"remove " + log, "remove " + older}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.policyAnswer.logRetentionDays = c.days;
    platform.files.insert({log, older});
    platform.texts[log] = c.logText;
    platform.texts[older] = c.olderText;
    EXPECT_EQ(launch({"/background"}, platform), 0u);
    EXPECT_EQ(Transcript(platform.transcript.begin() + 2,
                         platform.transcript.begin() + 2 + static_cast<long>(c.pruning.size())),
              c.pruning)
        << c.days << " " << c.logText;
    if (c.days == 0) {
      EXPECT_EQ(std::count_if(platform.transcript.begin(), platform.transcript.end(),
                              [](const std::string& entry) {
                                return entry.starts_with("log ") || entry.starts_with("open ");
                              }),
                0);
      EXPECT_EQ(platform.transcript.back(), "record " + time + " 0 connected");
    }
  }

  // A skipped run does not hold the folder: it leaves the files to the run that does.
  FakePlatform skipped;
  skipped.lockAnswer = LockAnswer::held;
  skipped.files.insert(log);
  skipped.texts[log] = old;
  EXPECT_EQ(launch({"/background"}, skipped), 0u);
  EXPECT_EQ(skipped.transcript[2], "open " + log);

  FakePlatform failing;
  failing.files.insert(log);
  failing.texts[log] = old + recent;
  failing.rewriteFailure = Failure{"rename N L: Access is denied."};
  EXPECT_EQ(launch({"/background"}, failing), 0u);
  std::string line = logPruneFailureLine(*failing.rewriteFailure);
  EXPECT_EQ(Transcript(failing.transcript.begin() + 3, failing.transcript.begin() + 7),
            concat({{"open " + log, "log " + time + "\n"}, reported(line)}));
  EXPECT_EQ(failing.transcript.end()[-2], "record " + time + " 0 connected " + line);
}

// Each of the launcher's own failures before the program: its line and
// status, with nothing run after it. The background run records the status.
TEST(Launch, OwnFailuresGiveOneLineAndTheirStatus) {
  const struct {
    const char* name;
    void (*set)(FakePlatform&);
    uint32_t status;
    std::string line, outcome;
  } cases[] = {
      {"LOCALAPPDATA unset", [](FakePlatform& p) { p.localAppDataValue = ""; }, exitNoLocalAppData,
       std::string(localAppDataUnsetLine), "setup-failed"},
      {"LOCALAPPDATA relative", [](FakePlatform& p) { p.localAppDataValue = "AppData\\Local"; },
       exitNoLocalAppData, localAppDataNotFullLine("AppData\\Local"), "setup-failed"},
      {"LOCALAPPDATA on a drive but relative", [](FakePlatform& p) { p.localAppDataValue = "C:x"; },
       exitNoLocalAppData, localAppDataNotFullLine("C:x"), "setup-failed"},
      {"folder", [](FakePlatform& p) { p.folderFailure = Failure{"mkdir X: Access is denied."}; },
       exitFolderFailed, folderFailureLine(Failure{"mkdir X: Access is denied."}), "setup-failed"},
      {"own path", [](FakePlatform& p) { p.ownPathAnswer = Failure{"GetModuleFileNameW: No."}; },
       exitProgramFailed, programFailureLine(Failure{"GetModuleFileNameW: No."}), "program-failed"},
      {"program", [](FakePlatform& p) { p.runAnswer = Failure{"fork/exec P: File not found."}; },
       exitProgramFailed, programFailureLine(Failure{"fork/exec P: File not found."}),
       "program-failed"},
  };
  for (const auto& c : cases) {
    FakePlatform startMenu;
    c.set(startMenu);
    EXPECT_EQ(launch({}, startMenu), c.status) << c.name;
    EXPECT_NE(
        std::find(startMenu.transcript.begin(), startMenu.transcript.end(), "error " + c.line),
        startMenu.transcript.end())
        << c.name;
    EXPECT_EQ(startMenu.transcript.back(), prompt) << c.name;

    FakePlatform background;
    c.set(background);
    EXPECT_EQ(launch({"/background"}, background), c.status) << c.name;
    bool logOpen = c.status == exitProgramFailed;
    Transcript ending{"error " + c.line};
    if (logOpen)
      ending.push_back("log " + c.line + "\n");
    ending.push_back("record " + time + " " + std::to_string(c.status) + " " + c.outcome);
    if (logOpen)
      ending.push_back("log exit status 7\n");
    EXPECT_EQ(tail(background.transcript, ending.size()), ending) << c.name;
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
    EXPECT_EQ(launch({"/background"}, platform), 0u);
    EXPECT_EQ(Transcript(platform.transcript.begin(), platform.transcript.begin() + 6),
              (Transcript{"mkdir " + c.folder, "lock " + c.folder + "\\eduroam5g.lock",
                          "open " + c.folder + "\\eduroam5g.log", "log " + time + "\n", reason,
                          "run " + programPath + " in " + c.folder + " into the log"}));
  }
}

// One look at the connection: a run only when it calls for one, the line
// saying why before the program's; the everyday states leave no trace.
TEST(BackgroundRun, LooksOnceAndRunsOnlyWhenTheConnectionCallsForOne) {
  const Failure stopped{"WlanOpenHandle: The Wireless Local Area Network service is not running."};
  const Transcript logOpened{"mkdir " + folder, "lock " + lock, "open " + log,
                             "log " + time + "\n"};
  const struct {
    const char* what;
    Result<WifiReading> reading;
    uint32_t status;
    Transcript transcript;
  } cases[] = {
      {"2.4 GHz", on({lectureHall}), 0,
       concat({logOpened,
               {reason, runIntoLog, "record " + time + " 0 connected", "log exit status 0\n"}})},
      {"weak at 5 GHz", on({farCorner}), 0,
       concat({logOpened,
               {"log " + weakSignalRunLine(5'500'000, -81) + "\n", runIntoLog,
                "record " + time + " 0 connected", "log exit status 0\n"}})},
      {"a second interface", on({labNetwork, lectureHall}), 0,
       concat({logOpened,
               {reason, runIntoLog, "record " + time + " 0 connected", "log exit status 0\n"}})},
      {"5 GHz", on({library}), 0, {"mkdir " + folder, "lock " + lock}},
      {"another network", on({labNetwork}), 0, {"mkdir " + folder, "lock " + lock}},
      {"no connection", on({}), 0, {"mkdir " + folder, "lock " + lock}},
      {"details refused", refused, exitLocationOff,
       concat({logOpened,
               reported(std::string(locationOffLine)),
               {"record " + time + " 9 location-access-off", "log exit status 9\n"}})},
      {"Native Wifi failed", stopped, exitWifiUnreadable,
       concat({logOpened,
               reported(wifiReadFailureLine(stopped)),
               {"record " + time + " 15 wifi-unreadable", "log exit status 15\n"}})},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    EXPECT_EQ(::launch({"/background"}, platform, opening(platform, c.reading)), c.status)
        << c.what;
    EXPECT_EQ(platform.transcript, c.transcript) << c.what;
    EXPECT_FALSE(platform.lockHeld) << c.what;
  }
  FakePlatform noWatch;
  EXPECT_EQ(::launch({"/background"}, noWatch,
                     [&] { return Result<std::unique_ptr<WifiWatch>>(stopped); }),
            exitWifiUnreadable);
  EXPECT_EQ(noWatch.transcript.end()[-2], "record " + time + " 15 wifi-unreadable");
}

// IT's policy where it is set, else the user's choice: off runs nothing and
// says so, and records it, on eduroam below 5 GHz as much as with the
// details refused.
TEST(BackgroundRun, AutomaticConnectionSwitchedOffRunsNothingAndSaysSo) {
  const struct {
    std::optional<bool> policy, user;
    std::optional<std::string> line; // none: it runs
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},     {std::nullopt, true, std::nullopt},
      {std::nullopt, false, automaticOffLine(false)}, {false, true, automaticOffLine(true)},
      {false, std::nullopt, automaticOffLine(true)},  {true, false, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const WifiReading& reading : {on({lectureHall}), refused}) {
      FakePlatform platform;
      platform.policyAnswer.connectAutomatically = c.policy;
      platform.userChoiceAnswer = c.user;
      ::launch({"/background"}, platform, opening(platform, reading));
      if (c.line) {
        EXPECT_TRUE(platform.runTimes.empty());
        EXPECT_EQ(
            tail(platform.transcript, 4),
            concat({reported(*c.line),
                    {"record " + time + " 0 automatic-connection-off", "log exit status 0\n"}}));
      } else {
        EXPECT_EQ(platform.runTimes.size(), reading.detailsRefused ? 0u : 1u);
      }
    }
  }
}

// The watcher looks at its start and once after each burst, whatever the
// events, and ends when told to leave.
TEST(Watcher, LooksAtItsStartAndOnceAfterEachBurstUntilToldToLeave) {
  const std::vector<WatchEvent> each[] = {
      {WatchEvent::connected},
      {WatchEvent::roamed},
      {WatchEvent::signalChanged},
      {WatchEvent::unlocked},
      {WatchEvent::woke},
      {WatchEvent::serviceBack},
      {WatchEvent::connected, WatchEvent::roamed, WatchEvent::signalChanged, WatchEvent::unlocked},
  };
  for (const std::vector<WatchEvent>& burst : each) {
    FakePlatform platform;
    FakeWifi wifi(platform, {on({labNetwork}), on({lectureHall})}, {burst});
    EXPECT_EQ(watch(wifi, platform), 0u);
    EXPECT_EQ(wifi.looks(), 2u);
    EXPECT_EQ(platform.runTimes, (std::vector<int64_t>{60})) << "the second look runs";
  }
  FakePlatform leaving;
  FakeWifi wifi(leaving, {on({lectureHall})}, {{WatchEvent::unlocked, WatchEvent::leave}, {}});
  EXPECT_EQ(watch(wifi, leaving), 0u);
  EXPECT_EQ(wifi.looks(), 1u) << "a burst with leave in it ends the watcher";

  FakePlatform fromTask;
  FakeWifi* opened = nullptr;
  EXPECT_EQ(::launch({"/watch"}, fromTask,
                     [&] {
                       auto made = std::make_unique<FakeWifi>(
                           fromTask, std::vector<Result<WifiReading>>{on({library})},
                           std::vector<std::vector<WatchEvent>>{{WatchEvent::woke}});
                       opened = made.get();
                       return Result<std::unique_ptr<WifiWatch>>(std::move(made));
                     }),
            0u);
  ASSERT_NE(opened, nullptr);
}

// On eduroam at 2.4 GHz where no 5 GHz access point is in range, a look a
// minute: a run every 5 minutes at most for the access point, 4 an hour at
// most, each skip logged once while it repeats.
TEST(Watcher, BoundsKeepRunsForOneAccessPointRareAndLogEachSkipOnce) {
  FakePlatform platform;
  platform.runAnswer = uint32_t{1};
  platform.scanAnswer = showing(ScanCase::eduroamBelow5GHz, -52, 2.437);
  std::vector<std::vector<WatchEvent>> bursts(63, {WatchEvent::signalChanged});
  FakeWifi wifi(platform, {on({lectureHall})}, bursts);
  EXPECT_EQ(watch(wifi, platform), 0u);
  // Looks at 0, 63, 123 ... (each run takes 3 s); held until 300 s after
  // each, and from the fourth run until the first is an hour old.
  EXPECT_EQ(platform.runTimes, (std::vector<int64_t>{0, 303, 606, 909, 3612}));
  auto count = [&](const std::string& line) {
    return std::count(platform.transcript.begin(), platform.transcript.end(), "log " + line + "\n");
  };
  EXPECT_EQ(count(accessPointHeldLine(63)), 5);
  EXPECT_EQ(count(runLimitLine()), 1);
  EXPECT_EQ(std::count_if(platform.transcript.begin(), platform.transcript.end(),
                          [](const std::string& entry) { return entry.starts_with("record "); }),
            5);
}

// What the bounds remember outlives the process: the one-shot run of an
// earlier version's task honours the watcher's, and a restarted watcher too.
TEST(Watcher, BoundsHoldAcrossProcesses) {
  FakePlatform watcher;
  watcher.runAnswer = uint32_t{1};
  watcher.scanAnswer = showing(ScanCase::noEduroam);
  FakeWifi wifi(watcher, {on({lectureHall})});
  watch(wifi, watcher);
  ASSERT_EQ(watcher.runTimes.size(), 1u);

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/background"}, std::vector<std::string>{"/watch"}}) {
    FakePlatform next;
    next.memory = watcher.memory;
    next.clock = watcher.clock + 30;
    int64_t since = next.clock - start;
    EXPECT_EQ(launch(arguments, next), 0u);
    EXPECT_TRUE(next.runTimes.empty());
    EXPECT_EQ(tail(next.transcript, 2),
              (Transcript{"log " + accessPointHeldLine(since) + "\n", "log exit status 0\n"}));
  }
}

// The watcher reads the policy and the connection at each look, and the
// refusal of the details is recorded once while it lasts.
TEST(Watcher, EachLookReadsThePolicyAndRecordsARefusalOnce) {
  FakePlatform platform;
  platform.policyAnswer.connectAutomatically = false;
  FakeWifi wifi(platform,
                {on({lectureHall}), on({lectureHall}), refused, refused, on({library}), refused},
                std::vector<std::vector<WatchEvent>>(5, {WatchEvent::unlocked}));
  wifi.afterWait = [&](size_t waits) {
    if (waits == 0)
      platform.policyAnswer.connectAutomatically.reset();
  };
  watch(wifi, platform);
  EXPECT_EQ(platform.runTimes, (std::vector<int64_t>{60}));
  auto records = std::count(platform.transcript.begin(), platform.transcript.end(),
                            "record " + time + " 9 location-access-off");
  EXPECT_EQ(records, 2) << "once for the two looks in a row, once again after 5 GHz";
  EXPECT_EQ(platform.transcript[5], "log " + automaticOffLine(true) + "\n");
}

// A run in progress (the Start-menu run) holds the folder: the look that
// calls for a run says so; one that finds nothing to do says nothing.
TEST(Watcher, RunInProgressHoldsTheLookBack) {
  for (const WifiLink& link : {lectureHall, library}) {
    FakePlatform platform;
    platform.lockAnswer = LockAnswer::held;
    FakeWifi wifi(platform, {on({link})});
    watch(wifi, platform);
    EXPECT_TRUE(platform.runTimes.empty());
    Transcript expected{"mkdir " + folder, "lock " + lock};
    if (link.BSSID == lectureHall.BSSID)
      expected = concat({expected,
                         {"open " + log, "log " + time + "\n",
                          "log " + std::string(skippedBusyLine) + "\n", "log exit status 0\n"}});
    EXPECT_EQ(platform.transcript, expected);
    EXPECT_TRUE(platform.memory.empty()) << "only the run that holds the folder writes";
  }
}

// A file with PE headers: `machine` and `characteristics` in its file header.
std::string image(uint16_t machine, uint16_t characteristics = 0x0022) {
  std::string bytes(0x200, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = char(0x80);
  bytes.replace(0x80, 4, std::string("PE\0\0", 4));
  bytes[0x84] = char(machine & 0xFF);
  bytes[0x85] = char(machine >> 8);
  bytes[0x96] = char(characteristics & 0xFF);
  bytes[0x97] = char(characteristics >> 8);
  return bytes;
}
const std::string amd64Program = image(0x8664);

TEST(ToolCopy, OnlyA64BitWindowsProgramIsTakenForTheTool) {
  std::string cut = amd64Program.substr(0, 0x90);
  std::string farHeader = amd64Program;
  farHeader[0x3C] = char(0xF0);
  farHeader[0x3D] = char(0x01);
  const struct {
    std::string name, content;
    ImageKind kind;
  } cases[] = {
      {"x64 program", amd64Program, ImageKind::amd64Program},
      {"32-bit program", image(0x014C), ImageKind::otherProgram},
      {"ARM64 program", image(0xAA64), ImageKind::otherProgram},
      {"x64 DLL", image(0x8664, 0x2022), ImageKind::notProgram},
      {"x64 object, not executable", image(0x8664, 0x0020), ImageKind::notProgram},
      {"text", "wifiinfoview", ImageKind::notProgram},
      {"empty", "", ImageKind::notProgram},
      {"MZ alone", "MZ", ImageKind::notProgram},
      {"headers cut short", cut, ImageKind::notProgram},
      {"PE header past the end", farHeader, ImageKind::notProgram},
      {"PE header offset huge", std::string("MZ") + std::string(0x3A, 'x') + "\xFF\xFF\xFF\xFF",
       ImageKind::notProgram},
  };
  for (const auto& c : cases)
    EXPECT_EQ(imageKind(c.content), c.kind) << c.name;
}

TEST(ToolCopy, TheFileNameIsComparedAsWindowsComparesNames) {
  const struct {
    std::string path;
    bool tool;
  } cases[] = {
      {"C:\\Users\\s\\Downloads\\wifiinfoview\\wifiinfoview.exe", true},
      {"C:\\Users\\s\\Downloads\\WifiInfoView.EXE", true},
      {"C:\\x\\WIFIINFOVIEW.exe. . ", true},
      {"wifiinfoview.exe", true},
      {"C:\\x\\wifiinfoview (1).exe", false},
      {"C:\\x\\wifiinfoview.exe.lnk", false},
      {"C:\\x\\wifiinfoview", false},
      {"C:\\wifiinfoview.exe\\other.exe", false},
      {"C:\\x\\w\xC4\xB1"
       "fiinfoview.exe",
       false}, // a dotless i is no i to Windows' name rule here
  };
  for (const auto& c : cases)
    EXPECT_EQ(namesTool(c.path), c.tool) << c.path;
}

TEST(ToolCopy, ItsSwitchTakesOneFile) {
  EXPECT_EQ(copyToolRequest({"/copytool", "C:\\d\\wifiinfoview.exe"}), "C:\\d\\wifiinfoview.exe");
  EXPECT_EQ(copyToolRequest({"/CopyTool", "x"}), "x");
  EXPECT_EQ(copyToolRequest({"/copytool"}), std::nullopt);
  EXPECT_EQ(copyToolRequest({"/copytool", "a", "b"}), std::nullopt);
  EXPECT_EQ(copyToolRequest({"/background"}), std::nullopt);
}

// The Start-menu run with the tool missing: the offer, the dialog, the
// check, the copy (with administrator rights when the folder needs them),
// and the program's run once the tool is there.
TEST(StartMenuRun, OffersToFindTheToolAndCopiesOnlyThe64BitProgram) {
  const std::string downloads = "C:\\Users\\s\\Downloads\\wifiinfoview-x64\\";
  const std::string chosenTool = downloads + "WifiInfoView.EXE. ";
  const std::string copied = toolCopiedLine(toolPath, "sha256(MZ...512)");
  const std::string askedForRights =
      "elevate " + testing::PrintToString(std::vector<std::string>{"/copytool", chosenTool});
  const Failure declined{"ShellExecuteEx " + launcherPath +
                         ": The operation was canceled by the user."};
  const struct {
    std::string name;
    bool yes;
    Result<std::optional<std::string>> chosen;
    std::optional<std::string> content; // none: it cannot be read
    Result<bool> written;
    Result<uint32_t> elevated;
    Transcript steps; // between the dialog and the Why line or the program's run
    bool runs;
  } cases[] = {
      {"declined",
       false,
       std::optional<std::string>(chosenTool),
       amd64Program,
       true,
       0u,
       {},
       false},
      {"dialog cancelled", true, std::optional<std::string>(), amd64Program, true, 0u, {}, false},
      {"dialog failed", true, Failure{"IFileOpenDialog: Unspecified error"}, amd64Program, true, 0u,
       reported(chooseFailureLine(Failure{"IFileOpenDialog: Unspecified error"})), false},
      {"another name", true, std::optional<std::string>(downloads + "wifiinfoview (1).exe"),
       amd64Program, true, 0u, reported(notToolNameLine(downloads + "wifiinfoview (1).exe")),
       false},
      {"not a program", true, std::optional<std::string>(chosenTool), "<html>", true, 0u,
       reported(notProgramLine(chosenTool)), false},
      {"32-bit", true, std::optional<std::string>(chosenTool), image(0x014C), true, 0u,
       reported(not64BitLine(chosenTool)), false},
      {"unreadable", true, std::optional<std::string>(chosenTool), std::nullopt, true, 0u,
       reported(toolCopyFailureLine(Failure{"open " + chosenTool + ": File not found."})), false},
      {"copied", true, std::optional<std::string>(chosenTool), amd64Program, true, 0u,
       concat({{"write " + toolPath}, reported(copied)}), true},
      {"write failed", true, std::optional<std::string>(chosenTool), amd64Program,
       Failure{"open T: The disk is full."}, 0u,
       concat({{"write " + toolPath},
               reported(toolCopyFailureLine(Failure{"open T: The disk is full."}))}),
       false},
      {"copied with rights", true, std::optional<std::string>(chosenTool), amd64Program, false, 0u,
       concat({{"write " + toolPath, askedForRights}, reported(copied)}), true},
      {"rights refused", true, std::optional<std::string>(chosenTool), amd64Program, false,
       declined,
       concat({{"write " + toolPath, askedForRights}, reported(elevationFailureLine(declined))}),
       false},
      {"copy with rights failed", true, std::optional<std::string>(chosenTool), amd64Program, false,
       exitToolCopyFailed,
       concat({{"write " + toolPath, askedForRights}, reported(elevatedCopyFailureLine(14))}),
       false},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files.clear();
    platform.answerYes = c.yes;
    platform.chosen = c.chosen;
    if (c.content)
      platform.contents[chosenTool] = platform.contents[downloads + "wifiinfoview (1).exe"] =
          *c.content;
    platform.writeAnswer = c.written;
    platform.elevatedAnswer = c.elevated;
    uint32_t status = launch({}, platform);
    EXPECT_EQ(status, c.runs ? 0u : exitToolMissing) << c.name;
    Transcript expected{"ask " + toolOfferQuestion(install)};
    if (c.yes)
      expected.push_back("choose " + std::string(chooseToolTitle));
    expected = concat({expected, c.steps});
    if (c.runs)
      expected = concat({expected, {runInWindow, "log exit status 0\n", prompt}});
    else
      expected =
          concat({expected, reported(toolMissingLine(install)), {"log exit status 8\n", prompt}});
    Transcript& transcript = platform.transcript;
    auto asked = std::find(transcript.begin(), transcript.end(), expected.front());
    EXPECT_EQ(Transcript(asked, transcript.end()), expected) << c.name;
    EXPECT_EQ(platform.contents.count(toolPath) > 0, c.runs) << c.name;
  }
}

// What the elevated launcher does: the same check, the copy beside itself.
TEST(ToolCopy, TheElevatedCopyChecksWhatItReadAndSaysWhyNot) {
  const std::string source = "C:\\Users\\s\\Downloads\\wifiinfoview.exe";
  const struct {
    std::string name, content;
    Result<bool> written;
    uint32_t status;
    Transcript transcript;
  } cases[] = {
      {"copied", amd64Program, true, 0, {"write " + toolPath}},
      {"32-bit", image(0x014C), true, exitToolRefused, {"error " + not64BitLine(source)}},
      {"denied",
       amd64Program,
       false,
       exitToolCopyFailed,
       {"write " + toolPath, "error " + copyNeedsRightsLine(install)}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files.clear();
    platform.contents[source] = c.content;
    platform.writeAnswer = c.written;
    EXPECT_EQ(copyToolBesideLauncher(source, platform), c.status) << c.name;
    EXPECT_EQ(platform.transcript, c.transcript) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(platform.contents[toolPath], c.content) << c.name;
    }
  }
}

// Which background endings show a notification, and once a day each.
TEST(BackgroundRun, ShowsWhatTheStudentCanPutRightOnceADayForEachCause) {
  constexpr int64_t hour = 3600;
  const ScanDiagnosis suitable = showing(ScanCase::suitable);
  const struct {
    std::string name;
    bool toolThere;
    uint32_t status;
    std::optional<ScanDiagnosis> scan;
    std::string cause;                   // empty: never a notification
    std::optional<int64_t> lastShownAgo; // none: never; negative: the clock went back
    std::string why;                     // empty: no notification this time
  } cases[] = {
      {"tool missing", false, 0, std::nullopt, "tool-missing", std::nullopt,
       toolMissingLine(install)},
      {"export failed", true, 1, std::nullopt, "export-failed", std::nullopt,
       std::string(exportFailedLine)},
      {"no networks: location or Wi-Fi off", true, 1, showing(ScanCase::noAccessPoints),
       "no-access-points", std::nullopt, std::string(noAccessPointsLine)},
      {"connect failed", true, 1, suitable, "connect-failed", std::nullopt,
       std::string(connectFailedLine)},
      {"shown a day and a second ago", true, 1, suitable, "connect-failed", noticeQuietSeconds + 1,
       std::string(connectFailedLine)},
      {"shown 23 hours ago", true, 1, suitable, "connect-failed", 23 * hour, ""},
      {"shown 'later', by a clock put back since", true, 1, suitable, "connect-failed", -hour,
       std::string(connectFailedLine)},
      {"off campus", true, 1, showing(ScanCase::noEduroam), "", std::nullopt, ""},
      {"eduroam only below 5 GHz", true, 1, showing(ScanCase::eduroamBelow5GHz, -50, 2.412), "",
       std::nullopt, ""},
      {"eduroam too weak", true, 1, showing(ScanCase::eduroamTooWeak), "", std::nullopt, ""},
      {"connected", true, 0, std::nullopt, "", std::nullopt, ""},
      {"program crashed", true, 0xC0000005, std::nullopt, "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // Its thread starts, or cannot.
    for (bool shown : {true, false}) {
      FakePlatform platform;
      if (!c.toolThere)
        platform.files.clear();
      platform.runAnswer = c.status;
      platform.scanAnswer = c.scan;
      platform.noticeAnswer = shown;
      if (c.lastShownAgo)
        platform.noticeTimes[c.cause] = start - *c.lastShownAgo;
      // Another cause's notice an hour ago holds back none of this one.
      platform.noticeTimes[c.cause == "export-failed" ? "connect-failed" : "export-failed"] =
          start - hour;
      std::optional<int64_t> before;
      if (c.lastShownAgo)
        before = start - *c.lastShownAgo;
      launch({"/background"}, platform);
      std::string text = c.why.empty() ? "" : c.why.substr(std::string("Why: ").size());
      EXPECT_EQ(platform.notices,
                c.why.empty() ? Transcript{} : Transcript{std::string(noticeTitle) + ": " + text})
          << c.name;
      bool logged = std::count(platform.transcript.begin(), platform.transcript.end(),
                               "log " + noticeShownLine(text) + "\n") == 1;
      EXPECT_EQ(logged, shown && !c.why.empty()) << c.name;
      std::optional<int64_t> after;
      if (platform.noticeTimes.count(c.cause))
        after = platform.noticeTimes[c.cause];
      std::optional<int64_t> expected = before;
      if (shown && !c.why.empty())
        expected = platform.clock; // recorded when started; else tried again
      EXPECT_EQ(after, expected) << c.name;
    }
  }
  // Windows withholding the connection's details: location access off.
  FakePlatform withheld;
  withheld.reading = refused;
  withheld.noticeAnswer = true;
  launch({"/background"}, withheld);
  EXPECT_EQ(withheld.notices,
            Transcript{std::string(noticeTitle) + ": " + std::string(locationOffLine).substr(5)});
  EXPECT_EQ(withheld.noticeTimes.count("location-access-off"), 1u);

  FakePlatform startMenu;
  startMenu.files.clear();
  startMenu.noticeAnswer = true;
  launch({}, startMenu);
  EXPECT_TRUE(startMenu.notices.empty()) << "the Start-menu run has its window";
}

// Task Scheduler as the switch finds it: the tasks there, changed as asked.
class FakeTasks : public TaskScheduler {
public:
  std::set<std::string> tasks;
  std::optional<Failure> readFailure, registerFailure;
  Transcript lines;

  Result<std::string> ownPath() override { return launcherPath; }
  bool isAdministrator() override { return false; }
  Result<Account> currentAccount() override { return Account{"jdoe", "S-1-5-21-1-2-3-1001"}; }
  Status registerTask(const std::string& name, const std::string&, const TaskPrincipal&) override {
    if (registerFailure)
      return *registerFailure;
    tasks.insert(name);
    return {};
  }
  Result<UsersAccess> usersAccess(const std::string&) override { return UsersAccess{}; }
  Result<bool> taskExists(const std::string& name) override {
    if (readFailure)
      return *readFailure;
    return tasks.count(name) > 0;
  }
  Result<bool> deleteTask(const std::string& name) override { return tasks.erase(name) > 0; }
  void writeLine(std::string_view line) override { lines.emplace_back(line); }
};

TEST(AutomaticSwitch, ItsSwitchAskesOrIsGivenOnOrOff) {
  EXPECT_EQ(switchRequest({"/automatic"}), SwitchRequest::ask);
  EXPECT_EQ(switchRequest({"/Automatic", "ON"}), SwitchRequest::on);
  EXPECT_EQ(switchRequest({"/automatic", "off"}), SwitchRequest::off);
  EXPECT_EQ(switchRequest({"/automatic", "yes"}), std::nullopt);
  EXPECT_EQ(switchRequest({"/automatic", "on", "now"}), std::nullopt);
  EXPECT_EQ(switchRequest({"/schedule"}), std::nullopt);
  EXPECT_EQ(switchRequest({}), std::nullopt);
}

const std::string ownTask = "eduroam5g (jdoe)";
const std::string everyUsersTask = "eduroam5g";

// Without administrator rights: the user's choice, and the user's own task
// where no task for every user runs the launcher.
TEST(AutomaticSwitch, RecordsTheChoiceAndRegistersOrRemovesTheUsersOwnTask) {
  const std::string registered = taskRegisteredLine(ownTask, launcherPath, watchSwitch);
  const struct {
    std::string name;
    SwitchRequest request;
    std::set<std::string> tasks;
    std::optional<bool> choice;
    std::set<std::string> tasksAfter;
    Transcript lines;
  } cases[] = {
      {"on, no task",
       SwitchRequest::on,
       {},
       std::nullopt,
       {ownTask},
       {registered, std::string(switchedOnLine)}},
      {"on again",
       SwitchRequest::on,
       {ownTask},
       true,
       {ownTask},
       {registered, std::string(switchedOnLine)}},
      {"off, own task",
       SwitchRequest::off,
       {ownTask},
       true,
       {},
       {taskRemovedLine(ownTask), std::string(switchedOffLine)}},
      {"off, no task",
       SwitchRequest::off,
       {},
       false,
       {},
       {noTaskLine(ownTask), std::string(switchedOffLine)}},
      // The installer's task serves every user: the choice alone decides.
      {"off, every user's task",
       SwitchRequest::off,
       {everyUsersTask},
       std::nullopt,
       {everyUsersTask},
       {std::string(switchedOffLine)}},
      {"on, every user's task",
       SwitchRequest::on,
       {everyUsersTask},
       false,
       {everyUsersTask},
       {std::string(switchedOnLine)}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeTasks scheduler;
    scheduler.tasks = c.tasks;
    platform.userChoiceAnswer = c.choice;
    EXPECT_EQ(switchAutomatic(c.request, platform, scheduler), 0u) << c.name;
    bool on = c.request == SwitchRequest::on;
    EXPECT_EQ(platform.userChoiceAnswer, on) << c.name;
    EXPECT_EQ(scheduler.tasks, c.tasksAfter) << c.name;
    EXPECT_EQ(scheduler.lines, c.lines) << c.name;
  }
}

// From the Start menu: the state now, and the offer to change it.
TEST(AutomaticSwitch, FromTheStartMenuSaysTheStateAndOffersTheChange) {
  const struct {
    std::string name;
    std::set<std::string> tasks;
    std::optional<bool> choice;
    bool on;
  } cases[] = {
      {"never chosen, no task", {}, std::nullopt, false},
      {"chosen on, task removed since", {}, true, false},
      {"never chosen, the installer's task", {everyUsersTask}, std::nullopt, true},
      {"never chosen, own task (/schedule)", {ownTask}, std::nullopt, true},
      {"chosen off, the installer's task", {everyUsersTask}, false, false},
  };
  for (const auto& c : cases) {
    for (bool yes : {true, false}) {
      FakePlatform platform;
      FakeTasks scheduler;
      scheduler.tasks = c.tasks;
      platform.userChoiceAnswer = c.choice;
      platform.answerYes = yes;
      EXPECT_EQ(switchAutomatic(SwitchRequest::ask, platform, scheduler), 0u) << c.name;
      std::string state(c.on ? switchedOnLine : switchedOffLine);
      std::string question(c.on ? switchOffQuestion : switchOnQuestion);
      Transcript expected{"ask " + state + "\n\n" + question};
      if (yes) {
        expected.push_back(std::string("choice ") + (c.on ? "off" : "on"));
        EXPECT_EQ(platform.transcript.size(), 3u) << c.name;
        ASSERT_GE(platform.transcript.size(), 3u) << c.name;
        std::string told = platform.transcript[2];
        std::string now(c.on ? switchedOffLine : switchedOnLine);
        EXPECT_EQ(told.substr(told.size() - now.size()), now) << c.name;
        EXPECT_EQ(told.substr(0, 5), "tell ") << c.name;
        platform.transcript.pop_back();
      }
      EXPECT_EQ(platform.transcript, expected) << c.name << (yes ? ", yes" : ", no");
      EXPECT_TRUE(scheduler.lines.empty()) << c.name;
    }
  }
}

TEST(AutomaticSwitch, WhereThePolicyDecidesItSaysSoAndChangesNothing) {
  for (bool policy : {true, false}) {
    for (SwitchRequest request : {SwitchRequest::ask, SwitchRequest::on, SwitchRequest::off}) {
      FakePlatform platform;
      FakeTasks scheduler;
      platform.policyAnswer.connectAutomatically = policy;
      platform.userChoiceAnswer = !policy;
      EXPECT_EQ(switchAutomatic(request, platform, scheduler), 0u);
      EXPECT_EQ(platform.userChoiceAnswer, !policy);
      EXPECT_TRUE(scheduler.tasks.empty());
      if (request == SwitchRequest::ask) {
        EXPECT_EQ(platform.transcript, Transcript{"tell " + policyDecidesLine(policy)});
      } else {
        EXPECT_EQ(platform.transcript, Transcript{});
        EXPECT_EQ(scheduler.lines, Transcript{policyDecidesLine(policy)});
      }
    }
  }
}

TEST(AutomaticSwitch, AFailedStepSaysWhyAndLeavesTheRestAsItWas) {
  const Failure denied{"set HKCU\\Software\\eduroam5g\\ConnectAutomatically: Access is denied."};
  const Failure noService{"ITaskService::Connect: The service has not been started."};
  {
    FakePlatform platform;
    FakeTasks scheduler;
    scheduler.readFailure = noService;
    EXPECT_EQ(switchAutomatic(SwitchRequest::on, platform, scheduler), exitSwitchFailed);
    EXPECT_EQ(scheduler.lines, Transcript{tasksReadFailureLine(noService)});
    EXPECT_FALSE(platform.userChoiceAnswer);
  }
  {
    FakePlatform platform;
    FakeTasks scheduler;
    platform.choiceFailure = denied;
    EXPECT_EQ(switchAutomatic(SwitchRequest::on, platform, scheduler), exitSwitchFailed);
    EXPECT_EQ(scheduler.lines, Transcript{choiceFailureLine(denied)});
    EXPECT_TRUE(scheduler.tasks.empty()) << "no task without the choice";
  }
  {
    FakePlatform platform;
    FakeTasks scheduler;
    scheduler.registerFailure = Failure{"RegisterTask: Access is denied."};
    platform.answerYes = true;
    EXPECT_EQ(switchAutomatic(SwitchRequest::ask, platform, scheduler), exitScheduleFailed);
    EXPECT_EQ(platform.transcript.back(),
              "tell " + taskRegisterFailureLine(Failure{"RegisterTask: Access is denied."}));
  }
}

} // namespace
