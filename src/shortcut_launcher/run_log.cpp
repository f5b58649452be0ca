#include "shortcut_launcher/run_log.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/windows_path.h"

#include <string_view>

namespace {

constexpr std::string_view logName = "eduroam5g.log";
constexpr std::string_view olderLogSuffix = ".1";

} // namespace

void RunLog::open(const std::string& folder, bool mayMove) {
  std::string log = joinPath(folder, logName);
  LogStart start = LogStart::append;
  std::optional<std::string> cutFailure;
  if (mayMove && platform_.fileSize(log) >= logLimit) {
    if (Status moved = platform_.replaceFile(log, log + std::string(olderLogSuffix)); !moved) {
      // Past the limit with nowhere to move it: dropping it keeps the bound.
      cutFailure = logCutFailureLine(moved.failure());
      start = LogStart::afresh;
    }
  }
  if (Status opened = platform_.openLog(log, start); !opened) {
    problem_ = logFailureLine(opened.failure());
    platform_.writeErrorLine(problem_);
    return;
  }
  open_ = true;
  note(time_);
  if (cutFailure) {
    problem_ = *cutFailure;
    report(problem_);
  }
}

void RunLog::report(const std::string& line) {
  platform_.writeErrorLine(line);
  note(line);
}

void RunLog::note(const std::string& line) {
  if (open_)
    platform_.appendToLog(line + "\n");
}

void RunLog::close(uint32_t status) {
  note(exitStatusLine(status));
}
