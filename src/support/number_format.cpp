#include "support/number_format.h"

#include "support/user_texts.h"

#include <array>
#include <charconv>
#include <cmath>

std::string formatInteger(int64_t value) {
  std::array<char, 24> buffer;
  auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), end);
}

std::string formatFixed3(double value) {
  if (std::isnan(value))
    return std::string(notANumber);
  if (std::isinf(value))
    return std::string(value > 0 ? positiveInfinity : negativeInfinity);
  // libstdc++'s fixed to_chars converts the exact binary value and rounds half
  // to even. The largest double has 309 whole digits; add sign, point and
  // three decimals.
  std::array<char, 320> buffer;
  auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                           std::chars_format::fixed, 3)
                 .ptr;
  return std::string(buffer.data(), end);
}
