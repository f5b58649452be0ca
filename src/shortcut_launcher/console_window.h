// Keeping the launcher's window open until the user has read it.
#pragma once

#include <string_view>

// Shows `prompt` and waits for a key, only when the launcher is the last
// process on its console: the window was opened for it and would close.
void waitForKeyWhenAlone(std::string_view prompt);
