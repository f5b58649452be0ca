// Starting eduroam5g.exe and waiting for it.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <windows.h>

// Each starts the program by its full path `path` (nothing is looked up) in
// the folder `folder`, hands it no handle but its standard ones, and waits
// for its exit code.

// With the launcher's own standard handles.
Result<uint32_t> runOnOwnHandles(const std::string& path, const std::string& folder);

// With standard input from the null device and `output`, which must be
// inheritable (or null: none), as standard output and error; with no window.
Result<uint32_t> runIntoFile(const std::string& path, const std::string& folder, HANDLE output);
