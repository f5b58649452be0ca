// Stopping the program at start-up, when it cannot go on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "panic: MESSAGE", an empty line, then the calls in progress, innermost
// first, one to a line. A line feed inside the message or a call is followed
// by a tab, so every continuation stays indented.
std::string startupStopText(std::string_view message, const std::vector<std::string>& calls);

// Writes that text to standard error and ends the program with exit status 2.
[[noreturn]] void stopAtStartup(std::string_view message, const std::vector<std::string>& calls);
