#include "support/wide_win32.h"
#include "tool_driver/startup_stop.h"

#include <windows.h>

void stopAtStartup(std::string_view message, const std::vector<std::string>& calls) {
  std::string text = startupStopText(message, calls);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written;
  // A console shows UTF-16 whatever its code page; anything else gets the bytes.
  if (GetConsoleMode(error, &mode)) {
    std::wstring wide = widen(text);
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  ExitProcess(2);
}
