// Starting the outside tool and waiting for it.
#pragma once

#include "support/result.h"
#include "tool_driver/system_interface.h"

#include <string>
#include <vector>

// Starts the program at `path` with `arguments` after its own path on the
// command line, with the null device as its standard streams and the
// program's environment, and waits until it has ended. Succeeds when it ends
// with exit code 0; otherwise the failure describes what happened, as in
// "exit status 1" or "fork/exec C:\Tools\wifiinfoview.exe: <system message>".
Status runTool(SystemInterface& system, const std::string& path,
               const std::vector<std::string>& arguments);
