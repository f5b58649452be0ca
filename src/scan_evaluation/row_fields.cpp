#include "scan_evaluation/row_fields.h"

#include "support/ascii_case.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Skips a run of digits at `pos` in which an underscore may only stand between
// two digits (or first, right after a "0x" prefix). Gives the number of
// digits, or none when an underscore is misplaced.
std::optional<size_t> skipDigits(std::string_view text, size_t& pos, bool (*isDigit)(char),
                                 bool afterPrefix = false) {
  size_t digits = 0;
  bool previousIsDigit = afterPrefix;
  for (; pos < text.size(); ++pos) {
    if (isDigit(text[pos])) {
      ++digits;
      previousIsDigit = true;
    } else if (text[pos] == '_') {
      if (!previousIsDigit || pos + 1 == text.size() || !isDigit(text[pos + 1]))
        return std::nullopt;
      previousIsDigit = false;
    } else {
      break;
    }
  }
  return digits;
}

bool skipSign(std::string_view text, size_t& pos) {
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
    return true;
  }
  return false;
}

// Checks the form of an unsigned decimal ("5.18e-1") or hexadecimal
// ("0x1.4p2") number, whole text. Gives where the digits begin (after "0x").
std::optional<size_t> checkNumberForm(std::string_view text, bool hex) {
  size_t pos = hex ? 2 : 0;
  size_t start = pos;
  bool (*isDigit)(char) = hex ? isHexDigit : isDecimalDigit;
  std::optional<size_t> whole = skipDigits(text, pos, isDigit, hex);
  std::optional<size_t> fraction = 0;
  if (whole && pos < text.size() && text[pos] == '.')
    fraction = skipDigits(text, ++pos, isDigit);
  if (!whole || !fraction || *whole + *fraction == 0)
    return std::nullopt;
  bool hasExponent = pos < text.size() && asciiLower(text[pos]) == (hex ? 'p' : 'e');
  if (hasExponent) {
    skipSign(text, ++pos);
    std::optional<size_t> exponentDigits = skipDigits(text, pos, isDecimalDigit);
    if (!exponentDigits || *exponentDigits == 0)
      return std::nullopt;
  } else if (hex) {
    return std::nullopt;
  }
  if (pos != text.size())
    return std::nullopt;
  return start;
}

// Whether the number in `digits` (digits, point and exponent, already
// checked) is at least 1 in magnitude; it tells an overflow from an underflow
// when the conversion reports that the value is out of range.
bool magnitudeAtLeastOne(std::string_view digits, bool hex) {
  size_t exponentStart = digits.find_first_of(hex ? "pP" : "eE");
  std::string_view mantissa = digits.substr(0, exponentStart);
  size_t point = std::min(mantissa.find('.'), mantissa.size());
  size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos)
    return false; // zero
  // The value is 0.d1d2... (first significant digit d1) times base^order.
  int64_t order = first < point ? static_cast<int64_t>(point - first)
                                : -static_cast<int64_t>(first - point - 1);
  int64_t exponent = 0;
  if (exponentStart != std::string_view::npos) {
    size_t pos = exponentStart + 1;
    bool negative = digits[pos] == '-';
    skipSign(digits, pos);
    constexpr int64_t saturation = int64_t{1} << 40;
    for (; pos < digits.size() && exponent < saturation; ++pos)
      exponent = exponent * 10 + (digits[pos] - '0');
    exponent = negative ? -exponent : exponent;
  }
  return (hex ? 4 * order : order) + exponent > 0;
}

// Converts a checked number (sign removed, "0x" removed) to the nearest double.
std::optional<double> convertNumber(std::string_view digits, bool hex) {
  std::string withoutUnderscores;
  if (digits.find('_') != std::string_view::npos) {
    for (char c : digits)
      if (c != '_')
        withoutUnderscores += c;
    digits = withoutUnderscores;
  }
  double value = 0;
  std::chars_format format = hex ? std::chars_format::hex : std::chars_format::general;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, format);
  if (error == std::errc::result_out_of_range) {
    if (magnitudeAtLeastOne(digits, hex))
      return std::nullopt; // beyond the largest finite double
    return 0.0;            // too small: rounds to zero
  }
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

} // namespace

bool isEduroamName(std::string_view field) {
  return equalsIgnoringAsciiCase(field, "eduroam");
}

std::optional<int64_t> parseSignal(std::string_view field) {
  size_t pos = 0;
  bool negative = !field.empty() && field[0] == '-';
  skipSign(field, pos);
  if (pos == field.size())
    return std::nullopt;
  uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  for (; pos < field.size(); ++pos) {
    if (!isDecimalDigit(field[pos]))
      return std::nullopt;
    unsigned digit = static_cast<unsigned>(field[pos] - '0');
    if (magnitude > (limit - digit) / 10)
      return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

std::optional<double> parseFrequency(std::string_view field) {
  if (equalsIgnoringAsciiCase(field, "nan"))
    return std::numeric_limits<double>::quiet_NaN();
  size_t pos = 0;
  bool negative = !field.empty() && field[0] == '-';
  skipSign(field, pos);
  std::string_view rest = field.substr(pos);
  std::optional<double> value;
  if (equalsIgnoringAsciiCase(rest, "inf") || equalsIgnoringAsciiCase(rest, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else {
    bool hex = rest.size() >= 2 && rest[0] == '0' && asciiLower(rest[1]) == 'x';
    std::optional<size_t> digitsStart = checkNumberForm(rest, hex);
    if (!digitsStart)
      return std::nullopt;
    value = convertNumber(rest.substr(*digitsStart), hex);
  }
  if (value && negative)
    value = -*value;
  return value;
}
