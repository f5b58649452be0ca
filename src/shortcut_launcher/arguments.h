// What the launcher's command line asks for.
#pragma once

#include "support/result.h"

#include <string>
#include <vector>

enum class RunKind {
  startMenu,  // no arguments: in a window, which waits for a key if it would close
  background, // "/background", or the older entries' "/logon [SECONDS]": no window
  watch,      // "/watch": the watcher, which follows the Wi-Fi connection until log-off
};

struct LaunchRequest {
  RunKind kind = RunKind::startMenu;
  unsigned waitSeconds = 0;
};

constexpr unsigned longestLogOnWaitSeconds = 3600;

// `arguments` are those after the launcher's own name; switches in any
// letter case. Anything else fails with the usage line.
Result<LaunchRequest> parseArguments(const std::vector<std::string>& arguments);
