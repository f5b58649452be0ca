// UTF-8 inside the program, UTF-16 only at the Windows calls.
#pragma once

#include <string>
#include <string_view>

// Each byte that is not part of a valid UTF-8 sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// Each unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
