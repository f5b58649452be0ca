#include "support/console_pieces.h"

namespace {

bool isHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::vector<std::u16string_view> consolePieces(std::u16string_view text) {
  std::vector<std::u16string_view> pieces;
  while (!text.empty()) {
    size_t units = 0;
    for (size_t characters = 0; units < text.size() && characters < consolePieceCharacters;
         ++characters) {
      bool pair = isHighSurrogate(text[units]) && units + 1 < text.size() &&
                  isLowSurrogate(text[units + 1]);
      units += pair ? 2 : 1;
    }
    pieces.push_back(text.substr(0, units));
    text.remove_prefix(units);
  }
  return pieces;
}
