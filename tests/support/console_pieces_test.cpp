#include "support/console_pieces.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr char16_t high = 0xD83D, low = 0xDCF6; // U+1F4F6, one character
const std::u16string pair = {high, low};

// Each piece's length in units.
std::vector<size_t> pieceUnits(std::u16string_view text) {
  std::vector<size_t> units;
  for (std::u16string_view piece : consolePieces(text))
    units.push_back(piece.size());
  return units;
}

TEST(ConsolePieces, SplitAtThePieceSizeInCharactersNeverInsideAPair) {
  const size_t n = consolePieceCharacters;
  const struct {
    const char* name;
    std::u16string text;
    std::vector<size_t> units;
  } cases[] = {
      {"empty", u"", {}},
      {"one short of a piece", std::u16string(n - 1, u'a'), {n - 1}},
      {"a whole piece", std::u16string(n, u'a'), {n}},
      {"one over", std::u16string(n + 1, u'a'), {n, 1}},
      {"pair ends a piece", std::u16string(n - 1, u'a') + pair, {n + 1}},
      {"pair across the boundary goes whole",
       std::u16string(n - 1, u'a') + pair + u"b",
       {n + 1, 1}},
      {"pair just past the boundary", std::u16string(n, u'a') + pair, {n, 2}},
      {"lone high surrogate counts as one", std::u16string(n - 1, u'a') + high + u"b", {n, 1}},
      {"lone high surrogate at the end", std::u16string(n, u'a') + high, {n, 1}},
      {"pairs only",
       [] {
         std::u16string text;
         for (size_t i = 0; i < n + 1; ++i)
           text += pair;
         return text;
       }(),
       {2 * n, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pieceUnits(c.text), c.units) << c.name;
    std::u16string joined;
    for (std::u16string_view piece : consolePieces(c.text))
      joined += piece;
    EXPECT_EQ(joined, c.text) << c.name;
  }
}

} // namespace
