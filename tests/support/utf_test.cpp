/*
 * Checks the conversions between UTF-8 and UTF-16 on valid and on broken text. Broken input does
 * not fail: U+FFFD takes its place and the valid text around it stays.
 */
#include "support/utf.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf8ToUtf16, ConvertsValidTextAndReplacesEachInvalidByte) {
  // Each bad byte gets its own U+FFFD, so ED A0 80 gives three. The truncated literal is split
  // before "A" because the hex escape would otherwise take it as another digit.
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ascii", "eduroam", u"eduroam"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB6",
       u"\u00E9\u20AC\U0001F4F6"},
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"truncated sequence, byte by byte",
       "\xE2\x82"
       "A",
       u"\uFFFD\uFFFDA"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"byte FF", "\xFF", u"\uFFFD"},
      {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Utf16ToUtf8, ConvertsPairsAndReplacesUnpairedSurrogates) {
  const Utf8Case cases[] = {
      {"pair", "\xF0\x9F\x93\xB6", u"\U0001F4F6"},
      {"BMP", "\xE7\x84\xA1", u"\u7121"},
      {"lone high", "\xEF\xBF\xBDx", std::u16string{0xD83D, u'x'}},
      {"lone low", "x\xEF\xBF\xBD", std::u16string{u'x', 0xDCB6}},
      {"high at end", "\xEF\xBF\xBD", std::u16string{0xD83D}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

} // namespace
