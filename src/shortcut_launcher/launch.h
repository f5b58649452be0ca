// The launcher's run, from its command line to its exit status.
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "shortcut_launcher/wifi_watch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The launcher's own exit statuses. Any other status is the program's,
// handed on (0 connected, 1 a stage failed, 2 the program could not start its
// run, or a crash code such as 0xc0000005). A background run that the
// connection does not call for, or that the bounds or a run in progress hold
// back, ends with 0. (6, once a log that could not be opened, is no longer
// given: the log never stops a run.)
constexpr uint32_t exitUsage = 3;           // the command line is not one it takes
constexpr uint32_t exitNoLocalAppData = 4;  // LOCALAPPDATA unset, empty or not a full path
constexpr uint32_t exitFolderFailed = 5;    // %LOCALAPPDATA%\eduroam5g cannot be made, locked
                                            // or cleared of the earlier scan
constexpr uint32_t exitProgramFailed = 7;   // eduroam5g.exe beside the launcher cannot be run
constexpr uint32_t exitToolMissing = 8;     // wifiinfoview.exe is not beside the launcher
constexpr uint32_t exitLocationOff = 9;     // Windows withheld the Wi-Fi connection's details
constexpr uint32_t exitWifiUnreadable = 15; // the Wi-Fi connection could not be read

// The scan kept for a look after a failed run lists the access points
// around the student: it goes at the first run once it is this old.
constexpr int64_t keptScanSeconds = 24 * 60 * 60;
// Windows' Wi-Fi connection and its events (windowsWifiWatch), opened only
// by the runs that look at it.
using WifiWatchOpener = std::function<Result<std::unique_ptr<WifiWatch>>()>;

// Runs eduroam5g.exe from the launcher's own folder in %LOCALAPPDATA%\eduroam5g,
// one run at a time there, after moving aside a scan an earlier run left (or
// removing it, when it cannot be kept), and writes a line saying why when it
// did not connect.
// - No arguments: the Start-menu run, with its lines in a window that waits
//   for a key if it would close; it waits for a run in progress.
// - "/background" or "/logon [SECONDS]" (after its wait): one look at the
//   Wi-Fi connection, and a run when it calls for one (wifi_check.h); no
//   window; the program's lines go to eduroam5g.log there, with the time and
//   exit status; the outcome is recorded as the last run.
// - "/watch": the watcher (see watch); the caller has claimed the session.
// - Anything else: the usage line in the log and the last run, no window.
uint32_t launch(const std::vector<std::string>& arguments, LauncherPlatform& platform,
                const WifiWatchOpener& openWifiWatch);

// The watcher: looks at the connection at its start and after each burst of
// events, runs the program as /background does when a look calls for it,
// and ends with 0 when told to leave. A skip's line is logged once while it
// repeats.
uint32_t watch(WifiWatch& wifi, LauncherPlatform& platform);
