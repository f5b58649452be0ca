// The text the program writes to standard error when it cannot start its run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "panic: MESSAGE", an empty line, then the calls in progress, innermost
// first, one to a line. A line feed inside the message or a call is followed
// by a tab, so every continuation stays indented.
std::string startupStopText(std::string_view message, const std::vector<std::string>& calls);
