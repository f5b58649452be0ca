// Starting the outside tool and waiting for it.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts the program at `path` with `arguments` after its own path on the
// command line, with the null device as its standard streams and the
// program's environment, and waits until it has ended. Succeeds when it ends
// with exit code 0; otherwise the failure describes what happened, as in
// "exit status 1" or "fork/exec C:\Tools\wifiinfoview.exe: <system message>".
Status runTool(const std::string& path, const std::vector<std::string>& arguments);

// "exit status N": decimal below 65536, else "0x" and lower-case hexadecimal
// (the codes of NTSTATUS values such as 0xc0000005 read better that way).
std::string exitStatusText(uint32_t exitCode);
