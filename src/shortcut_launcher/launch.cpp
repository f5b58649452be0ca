#include "shortcut_launcher/launch.h"

#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/launcher_texts.h"
#include "support/windows_path.h"

#include <optional>
#include <utility>

namespace {

constexpr std::string_view programName = "eduroam5g.exe";
constexpr std::string_view folderName = "eduroam5g";
constexpr std::string_view logName = "eduroam5g.log";
constexpr std::string_view olderLogSuffix = ".1";
// Once the log has reached this size it is moved aside, so that it stays
// within about 1 MiB and the two files within about 2 MiB.
constexpr uint64_t logLimit = 1 << 20;

// One run of the program, and the launcher's own failures on the way to it.
// In the log-on run every line also goes to the log once it is open.
class Run {
public:
  Run(LauncherPlatform& platform, std::optional<std::string> logOnTime)
      : platform_(platform), logOnTime_(std::move(logOnTime)) {}

  uint32_t operator()() {
    std::string localAppData = platform_.environmentVariable("LOCALAPPDATA");
    if (localAppData.empty())
      return stop(exitNoLocalAppData, std::string(localAppDataUnsetLine));
    if (!isFullPath(localAppData))
      return stop(exitNoLocalAppData, localAppDataNotFullLine(localAppData));
    std::string folder = joinPath(localAppData, folderName);
    if (Status made = platform_.makeFolder(folder); !made)
      return stop(exitFolderFailed, folderFailureLine(made.failure()));

    if (logOnTime_) {
      if (Status opened = openLog(joinPath(folder, logName)); !opened)
        return stop(exitLogFailed, opened.failure().text);
    }

    Result<std::string> ownPath = platform_.ownPath();
    if (!ownPath)
      return stop(exitProgramFailed, programFailureLine(ownPath.failure()));
    Result<uint32_t> status =
        platform_.runProgram(joinPath(directoryPart(ownPath.value()), programName), folder,
                             logOnTime_ ? ProgramOutput::log : ProgramOutput::launchersOwn);
    if (!status)
      return stop(exitProgramFailed, programFailureLine(status.failure()));
    return status.value();
  }

  void report(const std::string& line) {
    platform_.writeErrorLine(line);
    if (logOpen_)
      platform_.appendToLog(line + "\n");
  }

  // The log's last line of the run.
  void closeLog(uint32_t status) {
    if (logOpen_)
      platform_.appendToLog(exitStatusLine(status) + "\n");
  }

private:
  uint32_t stop(uint32_t status, const std::string& line) {
    report(line);
    return status;
  }

  // A log that has reached the limit becomes the older log, replacing the
  // one before. Should that fail, the run goes on and the log says why.
  Status openLog(const std::string& log) {
    std::optional<std::string> cutFailure;
    if (platform_.fileSize(log) >= logLimit) {
      if (Status moved = platform_.replaceFile(log, log + std::string(olderLogSuffix)); !moved)
        cutFailure = logCutFailureLine(moved.failure());
    }
    if (Status opened = platform_.openLog(log); !opened)
      return Failure{logFailureLine(opened.failure())};
    logOpen_ = true;
    platform_.appendToLog(*logOnTime_ + "\n");
    if (cutFailure)
      report(*cutFailure);
    return {};
  }

  LauncherPlatform& platform_;
  std::optional<std::string> logOnTime_;
  bool logOpen_ = false;
};

uint32_t logOnRun(LauncherPlatform& platform, unsigned waitSeconds) {
  platform.sleepSeconds(waitSeconds);
  std::string time = platform.now();
  Run run(platform, time);
  uint32_t status = run();
  if (Status recorded = platform.recordLastRun(time, status); !recorded)
    run.report(lastRunFailureLine(recorded.failure()));
  run.closeLog(status);
  return status;
}

} // namespace

uint32_t launch(const std::vector<std::string>& arguments, LauncherPlatform& platform) {
  Result<LaunchRequest> request = parseArguments(arguments);
  if (request && request.value().logOn)
    return logOnRun(platform, request.value().waitSeconds);
  uint32_t status = exitUsage;
  if (request)
    status = Run(platform, std::nullopt)();
  else
    platform.writeErrorLine(request.failure().text);
  platform.waitForKeyWhenAlone(keyPrompt);
  return status;
}
