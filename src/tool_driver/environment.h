// The environment block that the tool is started with.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether two variable names are the same name; Windows compares them
// without regard to case, by its own case table.
using SameName = std::function<bool(std::u16string_view, std::u16string_view)>;

// The block for CreateProcessW (entries NUL-terminated, then one more NUL)
// from the program's NAME=VALUE entries: their order kept, of several entries
// of one name only the last, and "SYSTEMROOT=" at the end when no entry has
// that name (the program then has no value of its own to pass on).
std::u16string environmentBlock(const std::vector<std::u16string>& entries,
                                const SameName& sameName);
