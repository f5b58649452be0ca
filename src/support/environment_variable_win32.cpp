#include "support/environment_variable.h"
#include "support/grown_string.h"
#include "support/wide_win32.h"

#include <windows.h>

std::string environmentVariable(std::string_view name) {
  std::wstring wideName = widen(name);
  std::optional<std::u16string> value = grownString([&](std::span<char16_t> buffer) {
    return GetEnvironmentVariableW(wideName.c_str(), wideUnits(buffer),
                                   static_cast<DWORD>(buffer.size()));
  });
  return value ? utf16ToUtf8(*value) : std::string();
}
