// eduroam5g-launcher.exe: what the Start-menu entries and the background task
// run, in place of a cmd.exe line (see launch.h); what registers and removes
// that task (see schedule.h), switches automatic connection
// (automatic_switch.h) and copies the tool with administrator rights
// (tool_copy.h).
#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/automatic_switch.h"
#include "shortcut_launcher/console_window.h"
#include "shortcut_launcher/launch.h"
#include "shortcut_launcher/schedule.h"
#include "shortcut_launcher/tool_copy.h"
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
  if (std::optional<SwitchRequest> request = switchRequest(arguments)) {
    useParentConsole();
    return static_cast<int>(switchAutomatic(*request, *windowsPlatform(), *windowsTaskScheduler()));
  }
  if (std::optional<std::string> source = copyToolRequest(arguments)) {
    useParentConsole();
    return static_cast<int>(copyToolBesideLauncher(*source, *windowsPlatform()));
  }
  // One watcher a session: a second one started there leaves at once.
  Result<LaunchRequest> request = parseArguments(arguments);
  if (request && request.value().kind == RunKind::watch && !claimSessionWatcher())
    return 0;
  return static_cast<int>(launch(arguments, *windowsPlatform(), windowsWifiWatch));
}
