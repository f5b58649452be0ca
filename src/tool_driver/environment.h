// The environment block that the tool is started with.
#pragma once

#include "tool_driver/system_interface.h"

#include <string>
#include <string_view>
#include <vector>

// The block for CreateProcessW (entries NUL-terminated, then one more NUL)
// from the program's NAME=VALUE entries: their order kept, of several entries
// of one name (as the system compares names) only the last, and "SYSTEMROOT="
// at the end when no entry has that name (the program then has no value of
// its own to pass on).
std::u16string environmentBlock(SystemInterface& system,
                                const std::vector<std::u16string>& entries);
