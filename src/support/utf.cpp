/*
 * Converts between UTF-8 and UTF-16 in a single pass that goes on after malformed input. Towards
 * UTF-16, each step decodes one sequence, writes one or two units and drops the bytes used.
 * Towards UTF-8, surrogate pairs are joined first, so the encoder is given only valid code points.
 */
#include "support/utf.h"

#include <cstdint>

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Length of the valid UTF-8 sequence at the start of `text`, with its code
// point, or 0 when the first byte does not begin one (overlong forms,
// surrogates and values past U+10FFFF are not valid).
size_t decodeOne(std::string_view text, char32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  // Read unchecked, so `text` must not be empty; the caller's loop sees to that.
  uint8_t lead = byte(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length;
  // The smallest code point that needs this length: C0 80 would give 0, below 0x80, and is refused
  // as overlong.
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if (!continuation(i))
      return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
    return 0;
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  auto put = [&](uint32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c;
    size_t length = decodeOne(text, c);
    if (length == 0) {
      c = replacementCharacter;
      // Only one byte is passed over, so a valid sequence right after a broken one is kept: E2 82
      // 41 gives U+FFFD twice, then "A".
      length = 1;
    }
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten 0x200 give D83D DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half is used up; left in place, it would be read again as unpaired.
      ++i;
    } else if (high || low) {
      c = replacementCharacter;
    }
    appendUtf8(out, c);
  }
  return out;
}
