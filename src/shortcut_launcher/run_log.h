// The launcher's log of its runs, eduroam5g.log in its folder: a run's time,
// its lines, its exit status, each run's block written whole at its end. The
// log serves the run and never stops it: when it cannot be written, the run
// goes on and says why elsewhere.
#pragma once

#include "shortcut_launcher/launcher_platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How much the log may hold before it is moved aside to eduroam5g.log.1, so
// that the two stay within 2 MiB. When eduroam5g.log.1 cannot be replaced
// (another program has it open), the log grows on to twice this, and only
// then starts afresh.
constexpr uint64_t logLimit = 1 << 20;

constexpr int64_t secondsPerDay = 24 * 60 * 60;

// Where the lines of `log` begin that are kept when lines older than
// `oldest` (seconds since 1970 UTC) go: at the first run whose time line is
// that recent; the log's size when none is.
size_t keptFrom(std::string_view log, int64_t oldest);

class RunLog {
public:
  RunLog(LauncherPlatform& platform, std::string time)
      : platform_(platform), time_(std::move(time)) {}

  // Opens the log in `folder` and writes the run's time; with the policy's
  // retention of 0 days, there is no log. With `holdsFolder` (the run holds
  // the folder's lock) the lines older than the retention are removed from
  // the log and the older log, and a log that has reached the limit is
  // moved aside (or, past twice the limit, started afresh); with a
  // retention of 0 both are removed. Each failure is reported and kept as
  // the log's problem.
  void open(const std::string& folder, bool holdsFolder);

  // A line of the launcher's own: on standard error (the window), and in
  // the log once it is open.
  void report(const std::string& line);
  // A line for the log only.
  void note(const std::string& line);
  // The log's last line of the run; then the run's block is written.
  void close(uint32_t status);

  const std::string& time() const { return time_; }
  // Why the log could not be written, moved aside or pruned; empty when it
  // could.
  const std::string& problem() const { return problem_; }

private:
  std::optional<std::string> prune(const std::string& path, int64_t oldest);

  LauncherPlatform& platform_;
  std::string time_;
  bool open_ = false;
  std::string problem_;
};
