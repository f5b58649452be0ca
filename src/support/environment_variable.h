// The program's own environment variables.
#pragma once

#include <string>
#include <string_view>

// The variable's value as it is now; empty when it is unset.
std::string environmentVariable(std::string_view name);
