// The Start-menu run's window: the launcher is a program without a console
// of its own, so that a background run never shows one.
#pragma once

#include <string_view>

// Keeps the standard handles the launcher was given (redirected, as a
// script or test does); without them, takes the console of the program that
// started it, or else opens a console window of its own.
void useConsoleWindow();

// The same, but never a window of its own: /schedule's lines reach the
// Command Prompt it was started from, and an installer's run shows nothing.
void useParentConsole();

// Shows `prompt` and waits for a key, only when the launcher is the last
// process on its console: the window was opened for it and would close.
void waitForKeyWhenAlone(std::string_view prompt);
