// Writing a Windows command line that the standard splitting (as
// CommandLineToArgvW does it) turns back into the same arguments.
#pragma once

#include <span>
#include <string>
#include <string_view>

// One argument as written on the command line.
std::string quoteArgument(std::string_view argument);

// The written arguments joined by single spaces.
std::string commandLine(std::span<const std::string> arguments);
