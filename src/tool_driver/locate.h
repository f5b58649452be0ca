// Locating the outside tool, wifiinfoview.exe, once, before the run begins.
#pragma once

#include "support/result.h"
#include "tool_driver/system_interface.h"

#include <string>

// The tool as located: both commands start it by this path.
struct WifiInfoView {
  std::string path;
};

// The tool beside the program if the status test finds it there, else in the
// working directory, whether or not it is there. Fails only when the working
// directory is needed and cannot be obtained; the failure's text is then the
// start-up stop (several lines, for standard error).
Result<WifiInfoView> locateWifiInfoView(SystemInterface& system);
