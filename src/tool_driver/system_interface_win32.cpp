/*
 * Answers the driver's questions by forwarding them to Windows and to shared helpers, converting
 * text types on the way. The class keeps no state: a failed path call leaves its code with the
 * thread, so lastError must be asked before another system call replaces it.
 */
#include "support/console.h"
#include "support/environment_variable.h"
#include "support/system_message.h"
#include "support/wide_win32.h"
#include "tool_driver/system_interface.h"

#include <windows.h>

uint32_t WindowsSystem::programFileName(std::span<char16_t> buffer) {
  return GetModuleFileNameW(nullptr, wideUnits(buffer), static_cast<DWORD>(buffer.size()));
}

uint32_t WindowsSystem::currentDirectory(std::span<char16_t> buffer) {
  return GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), wideUnits(buffer));
}

uint32_t WindowsSystem::lastError() {
  return GetLastError();
}

std::string WindowsSystem::errorText(uint32_t code) {
  return systemErrorText(code);
}

Result<FileStatus> WindowsSystem::fileStatus(std::string_view path) {
  // The :: picks the free function; without it the method would call itself.
  return ::fileStatus(path);
}

std::string WindowsSystem::lowerCase(std::string_view text) {
  std::wstring wide = widen(text);
  int size = static_cast<int>(wide.size());
  // LCMapStringEx rejects a length of zero, so empty text is answered here.
  if (size == 0)
    return {};
  std::wstring lower(wide.size(), L'\0');
  // This mapping keeps the number of units, so another count means failure and the text comes back
  // unchanged.
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), size, lower.data(), size,
                    nullptr, nullptr, 0) != size)
    return std::string(text);
  return narrow(lower);
}

bool WindowsSystem::sameEnvironmentName(std::u16string_view a, std::u16string_view b) {
  auto units = [](std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
  };
  // Lengths are passed because a view need not end in a NUL; TRUE ignores case.
  return CompareStringOrdinal(units(a), static_cast<int>(a.size()), units(b),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::string WindowsSystem::environmentVariable(std::string_view name) {
  return ::environmentVariable(name);
}

void WindowsSystem::printLine(std::string_view line) {
  ::printLine(line);
}
