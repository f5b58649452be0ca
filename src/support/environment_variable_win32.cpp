#include "support/environment_variable.h"
#include "support/wide_win32.h"

#include <windows.h>

std::string environmentVariable(std::string_view name) {
  std::wstring wideName = widen(name);
  // The value may grow between the two calls; then ask again.
  for (DWORD size = MAX_PATH;;) {
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (length < size)
      return narrow(std::wstring_view(value.data(), length));
    size = length;
  }
}
