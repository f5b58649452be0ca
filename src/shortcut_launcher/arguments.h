// What the launcher's command line asks for.
#pragma once

#include "support/result.h"

#include <string>
#include <vector>

// No arguments: the Start-menu run, on the console. "/logon" (any letter
// case), optionally followed by a wait in whole seconds: the log-on run.
struct LaunchRequest {
  bool logOn = false;
  unsigned waitSeconds = 0;
};

constexpr unsigned defaultLogOnWaitSeconds = 30;
constexpr unsigned longestLogOnWaitSeconds = 3600;

// `arguments` are those after the launcher's own name. Anything else fails
// with the usage line.
Result<LaunchRequest> parseArguments(const std::vector<std::string>& arguments);
