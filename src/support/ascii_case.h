// Switches and other fixed ASCII words, compared as Windows programs compare them.
#pragma once

#include <algorithm>
#include <string_view>

// Whether `text` is `lowerWord` in any letter case; `lowerWord` is lower case.
inline bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
  return std::equal(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(),
                    [](char a, char b) {
                      return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                    });
}
