// eduroam5g-launcher.exe: what the Start-menu entry and the background task
// run, in place of a cmd.exe line (see launch.h); and what registers and
// removes that task (see schedule.h).
#include "shortcut_launcher/console_window.h"
#include "shortcut_launcher/launch.h"
#include "shortcut_launcher/schedule.h"
#include "support/wide_win32.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(narrow(argv[i]));
  if (std::optional<ScheduleAction> action = scheduleRequest(arguments)) {
    useParentConsole();
    return static_cast<int>(schedule(*action, *windowsTaskScheduler()));
  }
  return static_cast<int>(launch(arguments, *windowsPlatform()));
}
