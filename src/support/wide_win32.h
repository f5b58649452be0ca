// UTF-8 <-> the wchar_t strings that Windows calls take.
#pragma once

#include "support/utf.h"

#include <span>
#include <string>
#include <string_view>

inline std::wstring widen(std::string_view text) {
  std::u16string wide = utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string narrow(std::wstring_view text) {
  return utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// The same UTF-16 units, as the Windows calls take them.
inline wchar_t* wideUnits(std::span<char16_t> buffer) {
  return reinterpret_cast<wchar_t*>(buffer.data());
}
