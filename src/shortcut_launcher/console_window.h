// The launcher's own lines, and keeping its window open.
#pragma once

#include <string_view>

// `line` and a line feed on standard error: UTF-16 to a console, the UTF-8
// bytes to a file or pipe. A failed write loses the line.
void writeErrorLine(std::string_view line);

// Shows `prompt` and waits for a key, only when the launcher is the last
// process on its console: the window was opened for it and would close.
void waitForKeyWhenAlone(std::string_view prompt);
