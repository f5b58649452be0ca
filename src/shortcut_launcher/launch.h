// The launcher's run, from its command line to its exit status.
#pragma once

#include "shortcut_launcher/launcher_platform.h"

#include <cstdint>
#include <string>
#include <vector>

// The launcher's own exit statuses. Any other status is the program's,
// handed on (0 connected, 1 a stage failed, 2 the program could not start its
// run, or a crash code such as 0xc0000005).
constexpr uint32_t exitUsage = 3;          // the command line is not one it takes
constexpr uint32_t exitNoLocalAppData = 4; // LOCALAPPDATA unset, empty or not a full path
constexpr uint32_t exitFolderFailed = 5;   // %LOCALAPPDATA%\eduroam5g cannot be made
constexpr uint32_t exitLogFailed = 6;      // the log cannot be opened (log-on run)
constexpr uint32_t exitProgramFailed = 7;  // eduroam5g.exe beside the launcher cannot be run

// Runs eduroam5g.exe from the launcher's own folder in %LOCALAPPDATA%\eduroam5g.
// With no arguments its lines go to the launcher's console, which then waits
// for a key if it would close. With "/logon [SECONDS]" it waits first, and
// appends the run to eduroam5g.log there: the time, the program's lines, the
// exit status; and records the time and status as the last run.
uint32_t launch(const std::vector<std::string>& arguments, LauncherPlatform& platform);
