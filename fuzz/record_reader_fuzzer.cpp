// libFuzzer target for the record reader and the field tests. Beyond "no
// crash", each input must keep these properties:
//  1. The result (records or failure text) is the same whether the bytes come
//     in 4096-byte reads or in pieces cut where the input says, and whatever
//     the size hint.
//  2. A read that fails after any number of bytes gives the read failure, or
//     the failure of the whole input; once it gives the latter, it does so for
//     every later cut, and that failure is already in the bytes before the
//     cut: any continuation of them fails the same way.
//  3. Records that read without failure, written back by writeRecords and
//     read again, are the same records; they hold the file's bytes and little
//     more.
//  4. The field tests agree with plain references: the name test with ASCII
//     lower-casing, the signal with std::from_chars, and a frequency in
//     decimal or hexadecimal form with the C library's strtod, which glibc
//     rounds correctly.
#include "memory_source.h"
#include "scan_evaluation/choice.h"
#include "scan_evaluation/field_tests.h"
#include "scan_evaluation/record_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void propertyFailed(const char* property, std::string_view detail = {}) {
  std::fprintf(stderr, "property failed: %s\n", property);
  if (!detail.empty())
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void check(bool holds, const char* property, std::string_view detail = {}) {
  if (!holds)
    propertyFailed(property, detail);
}

Outcome readWhole(std::string_view bytes) {
  MemorySource source{std::string(bytes)};
  return outcomeOf(readRecords(source));
}

constexpr const char* readFailure = "read wifi_networks.csv: The device is not ready.";

Outcome readCut(std::string_view bytes, size_t count) {
  MemorySource source(std::string(bytes.substr(0, count)), scanReadSize, readFailure);
  return outcomeOf(readRecords(source));
}

void checkCuts(std::string_view bytes, const Outcome& whole) {
  const Outcome cutOff{{}, readFailure};
  // Every cut of a small input; of a larger one, a hundred or so spread over
  // it, and where the input says.
  size_t stride = std::max<size_t>(1, bytes.size() / 128);
  std::vector<size_t> counts;
  for (size_t count = 0; count <= bytes.size(); ++count)
    if (bytes.size() <= 256 || count % stride == 0 || count == bytes.size() ||
        static_cast<uint8_t>(bytes[count]) < 8)
      counts.push_back(count);
  bool failed = false;
  for (size_t count : counts) {
    Outcome cut = readCut(bytes, count);
    if (cut == cutOff) {
      check(!failed, "a failure once in the bytes stays");
      continue;
    }
    failed = true;
    check(!whole.failure.empty() && cut == whole, "a cut read fails as the whole input does");
    for (std::string_view more : {"", "\n", "\r", "\r\n", "\"", ",", "x"}) {
      std::string continued = std::string(bytes.substr(0, count)) + std::string(more);
      check(readWhole(continued) == whole, "a failure before the cut is there whatever follows");
    }
  }
}

// Every field quoted, quotes doubled. A line feed in a value is written as a
// carriage return and line feed: a carriage return just before it in the
// value is then followed by another carriage return, not by the line feed,
// and so stays data. A carriage return that ends a value is followed by the
// closing quote and stays data too; only an unquoted last field could lose a
// final carriage return, and this writer never writes one. So every value
// that the reader gives can be written back.
std::string writeRecords(const Outcome& outcome) {
  std::string file;
  for (const auto& row : outcome.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      file += i == 0 ? "\"" : ",\"";
      for (char c : row[i]) {
        if (c == '"')
          file += "\"\"";
        else if (c == '\n')
          file += "\r\n";
        else
          file += c;
      }
      file += '"';
    }
    file += '\n';
  }
  return file;
}

bool isDigitOf(char c, bool hex) {
  bool decimal = c >= '0' && c <= '9';
  return decimal || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

size_t skipDigits(std::string_view text, size_t pos, bool hex) {
  while (pos < text.size() && isDigitOf(text[pos], hex))
    ++pos;
  return pos;
}

// Whether `text` is a decimal ("-5.18e3") or hexadecimal ("0x1.4p2") number
// without underscores: the forms that strtod reads the same way.
bool isPlainNumber(std::string_view text) {
  size_t pos = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  bool hex = text.size() >= pos + 2 && text[pos] == '0' && (text[pos + 1] | 0x20) == 'x';
  if (hex)
    pos += 2;
  size_t start = pos;
  pos = skipDigits(text, pos, hex);
  size_t digits = pos - start;
  if (pos < text.size() && text[pos] == '.') {
    size_t fractionStart = ++pos;
    pos = skipDigits(text, pos, hex);
    digits += pos - fractionStart;
  }
  if (digits == 0)
    return false;
  if (pos < text.size() && (text[pos] | 0x20) == (hex ? 'p' : 'e')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
      ++pos;
    size_t exponentStart = pos;
    pos = skipDigits(text, pos, false);
    if (pos == exponentStart)
      return false;
  } else if (hex) {
    return false;
  }
  return pos == text.size();
}

void checkFrequency(std::string_view field) {
  std::optional<double> parsed = parseFrequency(field);
  std::string plain;
  std::remove_copy(field.begin(), field.end(), std::back_inserter(plain), '_');
  if (!isPlainNumber(plain)) {
    check(!parsed || std::isnan(*parsed) || std::isinf(*parsed),
          "a frequency that parses is a number, infinity or NaN", field);
    return;
  }
  // Underscores are the frequency's own: with them, it may only fail.
  if (plain.size() != field.size() && !parsed)
    return;
  errno = 0;
  char* end = nullptr;
  double expected = std::strtod(plain.c_str(), &end);
  check(end == plain.c_str() + plain.size(), "strtod reads the whole number", field);
  if (errno == ERANGE && std::isinf(expected)) {
    check(!parsed, "a number beyond the largest double does not parse", field);
    return;
  }
  check(parsed.has_value(), "a plain decimal or hexadecimal number parses", field);
  check(std::bit_cast<uint64_t>(*parsed) == std::bit_cast<uint64_t>(expected),
        "a frequency has strtod's value", field);
}

void checkSignal(std::string_view field) {
  std::optional<int64_t> parsed = parseSignal(field);
  // from_chars takes a minus sign but no plus sign.
  std::string_view number = field.starts_with('+') ? field.substr(1) : field;
  size_t firstDigit = !field.starts_with('+') && number.starts_with('-') ? 1 : 0;
  bool form = number.size() > firstDigit;
  for (size_t i = firstDigit; form && i < number.size(); ++i)
    form = number[i] >= '0' && number[i] <= '9';
  int64_t expected = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), expected);
  bool valid = form && error == std::errc() && end == number.data() + number.size();
  check(parsed.has_value() == valid, "a signal parses exactly when from_chars reads it", field);
  check(!valid || *parsed == expected, "a signal has from_chars' value", field);
}

void checkName(std::string_view field) {
  std::string lower(field);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  check(isEduroamName(field) == (lower == "eduroam"), "the name test folds ASCII letters only",
        field);
}

void checkFieldTests(std::string_view field) {
  checkName(field);
  checkSignal(field);
  checkFrequency(field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  MemorySource source{std::string(bytes)};
  Result<Records> read = readRecords(source);
  Outcome whole = outcomeOf(read);
  MemorySource inPieces{std::string(bytes)};
  inPieces.hint = 0;
  inPieces.pieceSizeAt = [&](size_t at) { return static_cast<size_t>(data[at] % 19); };
  check(outcomeOf(readRecords(inPieces)) == whole, "pieces without a hint read as the whole");
  MemorySource shortHint(std::string(bytes), 1);
  shortHint.hint = size / 3;
  check(outcomeOf(readRecords(shortHint)) == whole, "single bytes past the hint read as the whole");
  checkCuts(bytes, whole);

  if (read) {
    // A spare byte, and eight bytes for the length of each field of 254 bytes
    // or more, in a list grown by half.
    check(read.value().memoryBytes() <= size + size / 16 + 2 * scanReadSize,
          "records hold the file's bytes and little more");
    check(readWhole(writeRecords(whole)) == whole, "records written back read the same");
    (void)chooseAccessPoint(read.value());
  }

  // The input itself and the first fields, through the field tests.
  if (size <= 64)
    checkFieldTests(bytes);
  size_t tested = 0;
  for (const auto& row : whole.rows)
    for (const auto& field : row)
      if (tested++ < 256)
        checkFieldTests(field);
  return 0;
}
