#include "shortcut_launcher/launch.h"

#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/event_log.h"
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/notice.h"
#include "shortcut_launcher/run_log.h"
#include "shortcut_launcher/tool_copy.h"
#include "shortcut_launcher/wifi_check.h"
#include "support/scan_file_name.h"
#include "support/user_texts.h"
#include "support/windows_path.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view programName = "eduroam5g.exe";
constexpr std::string_view toolName = "wifiinfoview.exe";
constexpr std::string_view folderName = "eduroam5g";
constexpr std::string_view lockName = "eduroam5g.lock";
// Not the scan's name however Windows normalizes it, so the program never
// takes an old scan for a new one.
constexpr std::string_view previousScanName = "wifi_networks.previous.csv";

// How a run ended: its status, its word for the last run, and the line
// saying why when it did not connect.
struct Ending {
  uint32_t status = 0;
  Outcome outcome = Outcome::connected;
  std::string why;
};

Ending setupFailure(uint32_t status, std::string why) {
  return {status, Outcome::setupFailed, std::move(why)};
}

// The program ended with `status`, not 1: connected, or it did not finish.
Ending programEnding(uint32_t status) {
  if (status == 0)
    return {};
  return {status, Outcome::programFailed, programFailedLine(status)};
}

// The choice found nothing to connect to: the scan it kept tells why.
Ending scanEnding(const Result<ScanDiagnosis>& scan) {
  if (!scan)
    return {1, Outcome::exportFailed, std::string(exportFailedLine)};
  const ScanDiagnosis& diagnosis = scan.value();
  switch (diagnosis.kind) {
  case ScanCase::noAccessPoints:
    return {1, Outcome::noAccessPoints, std::string(noAccessPointsLine)};
  case ScanCase::noEduroam:
    return {1, Outcome::noEduroam, std::string(noEduroamLine)};
  case ScanCase::eduroamBelow5GHz:
    return {1, Outcome::eduroamBelow5GHz,
            eduroamBelow5GHzLine(diagnosis.RSSI, diagnosis.Frequency)};
  case ScanCase::eduroamTooWeak:
    return {1, Outcome::eduroamTooWeak, std::string(eduroamTooWeakLine)};
  case ScanCase::unreadable:
    return {1, Outcome::scanUnreadable, scanUnreadableLine(diagnosis.readerText)};
  case ScanCase::eduroamUnreadable:
    return {1, Outcome::scanUnreadable, eduroamUnreadableLine(diagnosis.eduroamColumn)};
  case ScanCase::suitable:
    break;
  }
  // Only when its last line names no stage: a row the choice would take.
  return {1, Outcome::connectFailed, std::string(connectFailedLine)};
}

// The program's last line, without its line end.
std::string_view lastLine(std::string_view output) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.remove_suffix(1);
  size_t end = output.rfind('\n');
  return end == std::string_view::npos ? output : output.substr(end + 1);
}

// The program ended with 1: the stage that failed wrote its failure last,
// after its prefix.
Ending stageEnding(std::string_view output, const Result<ScanDiagnosis>& scan) {
  std::string_view last = lastLine(output);
  if (last.starts_with(exportFailedPrefix))
    return {1, Outcome::exportFailed, std::string(exportFailedLine)};
  if (last.starts_with(connectFailedPrefix))
    return {1, Outcome::connectFailed, std::string(connectFailedLine)};
  return scanEnding(scan);
}

// What a look logged last, so that a skip that repeats look after look in
// the watcher is logged once.
struct Noted {
  Verdict verdict;
  std::string BSSID;
  bool operator==(const Noted&) const = default;
};

// The line of a look that the rules or the bounds held back.
std::string skipLine(const Check& check) {
  switch (check.verdict) {
  case Verdict::accessPointHeld:
    return accessPointHeldLine(check.sinceRun);
  case Verdict::weakTooSoon:
    return weakTooSoonLine(check.sinceRun);
  default:
    return runLimitLine();
  }
}

class Run {
public:
  Run(LauncherPlatform& platform, RunKind kind)
      : platform_(platform), kind_(kind), log_(platform, platform.now()) {}

  uint32_t startMenu() {
    std::string folder;
    if (std::optional<Ending> failed = prepareFolder(folder))
      return end(*failed);
    Result<bool> locked = platform_.tryLock(joinPath(folder, lockName));
    if (locked && !locked.value()) {
      platform_.writeErrorLine(std::string(waitingForOtherRunLine));
      if (Status waited = platform_.waitForLock(); !waited)
        locked = waited.failure();
    }
    if (!locked)
      return end(setupFailure(exitFolderFailed, lockFailureLine(locked.failure())));
    log_.open(folder, true);
    log_.note(std::string(startMenuRunLine));
    Ending ending = runProgram(folder);
    if (ending.outcome == Outcome::toolMissing && offerTool(installFolder_, platform_, log_))
      ending = runProgram(folder);
    return end(ending);
  }

  // One look at the connection, and a run when it calls for one; the lock
  // is let go afterwards. A look that finds the everyday state, or the
  // skip `noted` holds again, leaves no trace.
  uint32_t automatic(const Result<WifiReading>& reading, std::optional<Noted>& noted) {
    std::string folder;
    if (std::optional<Ending> failed = prepareFolder(folder))
      return end(*failed);
    Result<bool> locked = platform_.tryLock(joinPath(folder, lockName));
    if (!locked) {
      log_.open(folder, false);
      return end(setupFailure(exitFolderFailed, lockFailureLine(locked.failure())));
    }
    uint32_t status = look(folder, reading, locked.value(), noted);
    platform_.releaseLock();
    return status;
  }

  // A command line it does not take, recorded where IT looks; like any run,
  // it moves a full log aside when no other run holds the folder.
  uint32_t mistyped(const std::string& usage) {
    std::string folder;
    if (std::optional<Ending> failed = prepareFolder(folder); !failed) {
      Result<bool> locked = platform_.tryLock(joinPath(folder, lockName));
      log_.open(folder, locked && locked.value());
    }
    return end({exitUsage, Outcome::usage, usage});
  }

private:
  // `holdsLock` false: another run holds the folder, and records its own.
  uint32_t look(const std::string& folder, const Result<WifiReading>& reading, bool holdsLock,
                std::optional<Noted>& noted) {
    if (!reading) {
      Noted key{Verdict::unreadable, reading.failure().text};
      if (!holdsLock || noted == key)
        return 0;
      noted = key;
      log_.open(folder, true);
      return end(
          {exitWifiUnreadable, Outcome::wifiUnreadable, wifiReadFailureLine(reading.failure())});
    }
    int64_t now = platform_.secondsNow();
    std::string stored = platform_.runMemory();
    RunMemory memory = readRunMemory(stored, now);
    noteConnection(memory, reading.value());
    Policy policy = platform_.policy();
    Check check = checkConnection(reading.value(), memory, now,
                                  automaticConnectionOn(policy, platform_.userChoice()));
    bool quiet = !isWorthALine(check.verdict) ||
                 (!callsForRun(check.verdict) && noted == Noted{check.verdict, check.link.BSSID});
    if (!holdsLock) {
      if (quiet || !callsForRun(check.verdict))
        return 0;
      log_.open(folder, false);
      return skip(std::string(skippedBusyLine));
    }
    if (isWorthALine(check.verdict))
      noted = Noted{check.verdict, check.link.BSSID};
    else
      noted.reset();
    keepMemory(memory, stored);
    if (quiet)
      return 0;
    log_.open(folder, true);
    if (check.verdict == Verdict::detailsRefused)
      return end({exitLocationOff, Outcome::locationOff, std::string(locationOffLine)});
    if (check.verdict == Verdict::automaticOff)
      return end(
          {0, Outcome::automaticOff, automaticOffLine(policy.connectAutomatically.has_value())});
    if (!callsForRun(check.verdict))
      return skip(skipLine(check));
    log_.note(check.verdict == Verdict::runWeakSignal
                  ? weakSignalRunLine(check.link.centerFrequencyKHz, check.link.RSSI)
                  : belowFiveGHzRunLine(check.link.centerFrequencyKHz, check.link.RSSI));
    Ending ending = runProgram(folder);
    rememberRun(memory, check, ending.outcome == Outcome::connected, now);
    keepMemory(memory, stored);
    return end(ending);
  }

  // Writes what the bounds remember when it changed since `stored`, which
  // then holds it.
  void keepMemory(const RunMemory& memory, std::string& stored) {
    std::string text = writeRunMemory(memory);
    if (text == stored)
      return;
    if (Status recorded = platform_.recordRunMemory(text); !recorded)
      log_.report(lastRunFailureLine(recorded.failure()));
    stored = std::move(text);
  }

  std::optional<Ending> prepareFolder(std::string& folder) {
    std::string localAppData = platform_.environmentVariable("LOCALAPPDATA");
    if (localAppData.empty())
      return setupFailure(exitNoLocalAppData, std::string(localAppDataUnsetLine));
    if (!isFullPath(localAppData))
      return setupFailure(exitNoLocalAppData, localAppDataNotFullLine(localAppData));
    folder = joinPath(localAppData, folderName);
    if (Status made = platform_.makeFolder(folder); !made)
      return setupFailure(exitFolderFailed, folderFailureLine(made.failure()));
    return std::nullopt;
  }

  // Before the program, the tool must be beside it: the program would
  // otherwise look in its working folder, which the user can write to.
  Ending runProgram(const std::string& folder) {
    Result<std::string> ownPath = platform_.ownPath();
    if (!ownPath)
      return {exitProgramFailed, Outcome::programFailed, programFailureLine(ownPath.failure())};
    std::string install = directoryPart(ownPath.value());
    if (!platform_.isFile(joinPath(install, toolName))) {
      installFolder_ = install;
      return {exitToolMissing, Outcome::toolMissing, toolMissingLine(install)};
    }
    return attempt(joinPath(install, programName), folder);
  }

  Ending attempt(const std::string& program, const std::string& folder) {
    std::string scan = joinPath(folder, scanFileName);
    std::string kept = joinPath(folder, previousScanName);
    // The kept one may be open in another program: the earlier scan then
    // goes, and the run goes on.
    if (platform_.isFile(scan)) {
      if (Status moved = platform_.replaceFile(scan, kept); !moved) {
        if (Status removed = platform_.removeFile(scan); !removed)
          return setupFailure(exitFolderFailed, earlierScanFailureLine(removed.failure()));
        log_.note(earlierScanRemovedLine(moved.failure()));
      }
    }
    std::optional<int64_t> written = platform_.fileWritten(kept);
    if (written && platform_.secondsNow() - *written >= keptScanSeconds) {
      if (Status removed = platform_.removeFile(kept); !removed)
        log_.note(keptScanRemoveFailureLine(removed.failure()));
    }
    Result<ProgramRun> ran = platform_.runProgram(
        program, folder, kind_ == RunKind::startMenu ? ProgramOutput::window : ProgramOutput::log);
    if (!ran)
      return {exitProgramFailed, Outcome::programFailed, programFailureLine(ran.failure())};
    if (ran.value().status != 1)
      return programEnding(ran.value().status);
    return stageEnding(ran.value().output, platform_.diagnoseScan(scan));
  }

  uint32_t skip(const std::string& line) {
    log_.note(line);
    log_.close(0);
    return 0;
  }

  uint32_t end(const Ending& ending) {
    if (!ending.why.empty())
      log_.report(ending.why);
    if (kind_ == RunKind::background) {
      LastRunRecord record{log_.time(),
                           ending.status,
                           std::string(outcomeWord(ending.outcome)),
                           log_.problem(),
                           ending.outcome == Outcome::connected,
                           isFailure(ending.outcome)};
      if (Status recorded = platform_.recordLastRun(record); !recorded)
        log_.report(lastRunFailureLine(recorded.failure()));
      if (Status reported = platform_.reportOutcome(outcomeEvent(ending.outcome, ending.why));
          !reported)
        log_.report(eventLogFailureLine(reported.failure()));
      noticeOutcome(ending.outcome, ending.why, platform_, log_);
    }
    log_.close(ending.status);
    return ending.status;
  }

  LauncherPlatform& platform_;
  RunKind kind_;
  RunLog log_;
  std::string installFolder_; // where the tool was found missing
};

} // namespace

uint32_t watch(WifiWatch& wifi, LauncherPlatform& platform) {
  std::optional<Noted> noted;
  for (;;) {
    Run(platform, RunKind::background).automatic(wifi.read(), noted);
    std::vector<WatchEvent> events = wifi.waitForEvents();
    // None at all would be a wait that failed: leaving beats spinning.
    if (events.empty() ||
        std::find(events.begin(), events.end(), WatchEvent::leave) != events.end())
      return 0;
  }
}

uint32_t launch(const std::vector<std::string>& arguments, LauncherPlatform& platform,
                const WifiWatchOpener& openWifiWatch) {
  Result<LaunchRequest> request = parseArguments(arguments);
  if (!request)
    return Run(platform, RunKind::background).mistyped(request.failure().text);
  if (request.value().kind != RunKind::startMenu) {
    if (request.value().waitSeconds > 0)
      platform.sleepSeconds(request.value().waitSeconds);
    Result<std::unique_ptr<WifiWatch>> wifi = openWifiWatch();
    if (wifi && request.value().kind == RunKind::watch)
      return watch(*wifi.value(), platform);
    std::optional<Noted> noted;
    return Run(platform, RunKind::background)
        .automatic(wifi ? wifi.value()->read() : Result<WifiReading>(wifi.failure()), noted);
  }
  platform.useWindow();
  uint32_t status = Run(platform, RunKind::startMenu).startMenu();
  platform.waitForKeyWhenAlone(std::string(keyPrompt));
  return status;
}
