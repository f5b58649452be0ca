// eduroam5g-launcher.exe: what the Start-menu entry and the background task
// run, in place of a cmd.exe line (see launch.h); and what registers and
// removes that task (see schedule.h).
#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/console_window.h"
#include "shortcut_launcher/launch.h"
#include "shortcut_launcher/schedule.h"
#include "shortcut_launcher/wifi_watch.h"
#include "support/wide_win32.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(narrow(argv[i]));
  if (std::optional<ScheduleAction> action = scheduleRequest(arguments)) {
    useParentConsole();
    return static_cast<int>(schedule(*action, *windowsTaskScheduler()));
  }
  // One watcher a session: a second one started there leaves at once.
  Result<LaunchRequest> request = parseArguments(arguments);
  if (request && request.value().kind == RunKind::watch && !claimSessionWatcher())
    return 0;
  return static_cast<int>(launch(arguments, *windowsPlatform(), windowsWifiWatch));
}
