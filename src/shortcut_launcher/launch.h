// The launcher's run, from its command line to its exit status.
#pragma once

#include "shortcut_launcher/launcher_platform.h"

#include <cstdint>
#include <string>
#include <vector>

// The launcher's own exit statuses. Any other status is the program's,
// handed on (0 connected, 1 a stage failed, 2 the program could not start its
// run, or a crash code such as 0xc0000005). A background run skipped because
// another holds the folder or one ran lately ends with 0. (6, once a log that
// could not be opened, is no longer given: the log never stops a run.)
constexpr uint32_t exitUsage = 3;          // the command line is not one it takes
constexpr uint32_t exitNoLocalAppData = 4; // LOCALAPPDATA unset, empty or not a full path
constexpr uint32_t exitFolderFailed = 5;   // %LOCALAPPDATA%\eduroam5g cannot be made, locked
                                           // or cleared of the earlier scan
constexpr uint32_t exitProgramFailed = 7;  // eduroam5g.exe beside the launcher cannot be run
constexpr uint32_t exitToolMissing = 8;    // wifiinfoview.exe is not beside the launcher

// A background run that reached the program skips the next within this span,
// so that the connect's own "connected" event does not start another run.
constexpr int64_t quietSeconds = 120;
// While the scan shows no Wi-Fi or no eduroam, a background run tries again
// after this pause, as long as an attempt can start within the bound of its
// first.
constexpr unsigned retryPauseSeconds = 5;
constexpr int64_t retryBoundSeconds = 60;
// The scan kept for a look after a failed run lists the access points
// around the student: it goes at the first run once it is this old.
constexpr int64_t keptScanSeconds = 24 * 60 * 60;

// Runs eduroam5g.exe from the launcher's own folder in %LOCALAPPDATA%\eduroam5g,
// one run at a time there, after moving aside a scan an earlier run left (or
// removing it, when it cannot be kept), and writes a line saying why when it
// did not connect.
// - No arguments: the Start-menu run, with its lines in a window that waits
//   for a key if it would close; it waits for a run in progress.
// - "/background" or "/logon [SECONDS]": no window; the program's lines go
//   to eduroam5g.log there, with the time and exit status; the outcome is
//   recorded as the last run. Skipped while another run is in progress or
//   within quietSeconds of the end of one that ran the program.
// - Anything else: the usage line in the log and the last run, no window.
uint32_t launch(const std::vector<std::string>& arguments, LauncherPlatform& platform);
