// Fixed ASCII words (switches, "eduroam", "inf"), compared as Windows
// programs compare them: only the ASCII capitals A to Z are folded.
#pragma once

#include <algorithm>
#include <string_view>

inline char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` is `lowerWord` in any letter case; `lowerWord` is lower case.
inline bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
  return std::equal(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(),
                    [](char a, char b) { return asciiLower(a) == b; });
}
