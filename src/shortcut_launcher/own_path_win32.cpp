/*
 * Asks Windows for the running executable's path in UTF-16, in a buffer from grownString, and
 * returns it as UTF-8.
 */
#include "shortcut_launcher/own_path.h"
#include "support/grown_string.h"
#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

Result<std::string> ownPath() {
  DWORD code = 0;
  std::optional<std::u16string> path = grownString([&](std::span<char16_t> buffer) {
    DWORD length =
        GetModuleFileNameW(nullptr, wideUnits(buffer), static_cast<DWORD>(buffer.size()));
    // Read at once, before another call can replace the thread's last error.
    if (length == 0)
      code = GetLastError();
    return length;
  });
  if (!path)
    return platformFailure(programPathOperation, code);
  return utf16ToUtf8(*path);
}
