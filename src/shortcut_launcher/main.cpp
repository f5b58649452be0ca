// eduroam5g-launcher.exe: what the Start-menu and log-on shortcuts run, in
// place of a cmd.exe line (see launch.h).
#include "shortcut_launcher/launch.h"
#include "support/wide_win32.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(narrow(argv[i]));
  return static_cast<int>(launch(arguments, *windowsPlatform()));
}
