// The program's lines on standard output.
#pragma once

#include <string_view>

// Writes `line` and a line feed to standard output in one write: to a console
// as UTF-16, to a file or pipe as the UTF-8 bytes. A missing standard output
// or a failed write loses the line and nothing else.
void printLine(std::string_view line);
