// Strings the system copies into a buffer of the caller's, however long.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The first size tried, the system's classic path limit (MAX_PATH).
inline constexpr uint32_t firstStringBufferSize = 260;

// `call` copies a string and a NUL into the buffer it is given and answers as
// the system's string calls do: the string's length when it fit; when it did
// not, the size it needs (NUL included) or, cutting the string short, the
// buffer's own size; 0 when it failed. The string may change between two
// calls, so it is asked until it fits. Nothing when the call gave 0.
template <typename Call> std::optional<std::u16string> grownString(Call&& call) {
  for (size_t size = firstStringBufferSize;;) {
    std::u16string buffer(size, u'\0');
    size_t length = call(std::span<char16_t>(buffer));
    if (length == 0)
      return std::nullopt;
    if (length < size) {
      buffer.resize(length);
      return buffer;
    }
    size = length > size ? length : size * 2;
  }
}
