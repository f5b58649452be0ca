#include "shortcut_launcher/run_log.h"

#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/timestamp.h"
#include "support/windows_path.h"

namespace {

constexpr std::string_view logName = "eduroam5g.log";
constexpr std::string_view olderLogSuffix = ".1";

} // namespace

size_t keptFrom(std::string_view log, int64_t oldest) {
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find('\n', start);
    if (end == std::string_view::npos)
      break;
    std::optional<int64_t> time = secondsOfIsoTime(log.substr(start, end - start));
    if (time && *time >= oldest)
      return start;
    start = end + 1;
  }
  return log.size();
}

// The failure's line, if any.
std::optional<std::string> RunLog::prune(const std::string& path, int64_t oldest) {
  if (!platform_.isFile(path))
    return std::nullopt;
  Result<std::string> text = platform_.readFile(path);
  if (!text)
    return logPruneFailureLine(text.failure());
  size_t from = keptFrom(text.value(), oldest);
  if (from == 0)
    return std::nullopt;
  Status pruned = from == text.value().size()
                      ? platform_.removeFile(path)
                      : platform_.rewriteFile(path, std::string_view(text.value()).substr(from));
  if (!pruned)
    return logPruneFailureLine(pruned.failure());
  return std::nullopt;
}

void RunLog::open(const std::string& folder, bool holdsFolder) {
  std::string log = joinPath(folder, logName);
  std::string older = log + std::string(olderLogSuffix);
  std::vector<std::string> failures;
  uint32_t days = platform_.policy().logRetentionDays;
  if (days == 0) {
    // No log: what an earlier policy kept goes too.
    if (holdsFolder) {
      for (const std::string& path : {log, older})
        if (Status removed = platform_.removeFile(path); !removed)
          failures.push_back(logPruneFailureLine(removed.failure()));
    }
    for (const std::string& line : failures)
      platform_.writeErrorLine(line);
    if (!failures.empty())
      problem_ = failures.front();
    return;
  }
  LogStart start = LogStart::append;
  if (holdsFolder) {
    int64_t oldest = platform_.secondsNow() - int64_t{days} * secondsPerDay;
    for (const std::string& path : {older, log})
      if (std::optional<std::string> failed = prune(path, oldest))
        failures.push_back(*failed);
    uint64_t size = platform_.fileSize(log);
    if (size >= logLimit) {
      if (Status moved = platform_.replaceFile(log, older); !moved) {
        // Another program may have the older log open for a while: the log
        // goes on; past twice the limit, dropping it keeps the bound.
        if (size >= 2 * logLimit) {
          failures.push_back(logCutFailureLine(moved.failure()));
          start = LogStart::afresh;
        } else {
          failures.push_back(logMoveFailureLine(moved.failure()));
        }
      }
    }
  }
  if (Status opened = platform_.openLog(log, start); !opened) {
    problem_ = logFailureLine(opened.failure());
    platform_.writeErrorLine(problem_);
    return;
  }
  open_ = true;
  note(time_);
  for (const std::string& line : failures)
    report(line);
  if (!failures.empty())
    problem_ = failures.front();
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
  if (open_)
    platform_.closeLog();
}
