// The program's text on its standard streams.
#pragma once

#include <string_view>

// Writes `line` and a line feed to standard output: to a console as UTF-16, to
// a file or pipe as the UTF-8 bytes, in one write unless the line is too long
// for one call. A missing standard output or a failed write loses the line
// and nothing else.
void printLine(std::string_view line);

// Writes `text` to standard error as printLine writes to standard output.
void writeStandardError(std::string_view text);
