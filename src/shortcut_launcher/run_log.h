// The launcher's log of its runs, eduroam5g.log in its folder: a run's time,
// its lines, its exit status. The log serves the run and never stops it: when
// it cannot be written, the run goes on and says why elsewhere.
#pragma once

#include "shortcut_launcher/launcher_platform.h"

#include <cstdint>
#include <optional>
#include <string>

// How much the log may hold before it is moved aside to eduroam5g.log.1, so
// that the two stay within 2 MiB.
constexpr uint64_t logLimit = 1 << 20;

class RunLog {
public:
  RunLog(LauncherPlatform& platform, std::string time)
      : platform_(platform), time_(std::move(time)) {}

  // Opens the log in `folder` and writes the run's time. With `mayMove` (the
  // run holds the folder) a log that has reached the limit is moved aside,
  // or, if it cannot be, started afresh. Each failure is reported and kept
  // as the log's problem.
  void open(const std::string& folder, bool mayMove);

  // A line of the launcher's own: on standard error (the window), and in
  // the log once it is open.
  void report(const std::string& line);
  // A line for the log only.
  void note(const std::string& line);
  // The log's last line of the run.
  void close(uint32_t status);

  const std::string& time() const { return time_; }
  // Why the log could not be written or moved aside; empty when it could.
  const std::string& problem() const { return problem_; }

private:
  LauncherPlatform& platform_;
  std::string time_;
  bool open_ = false;
  std::string problem_;
};
