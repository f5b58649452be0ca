// libFuzzer target for the record reader and the field tests. Beyond "no
// crash", each input must keep these properties:
//  1. The result (records or failure text) is the same whether the bytes come
//     whole, in 4096-byte reads, one byte at a time, or split where the input
//     itself says.
//  2. Records that read without failure, written back by writeRecords and
//     read again, are the same records; they hold no more memory than half as
//     much again as the file (and a few bytes).
//  3. The field tests agree with plain references: the name test with ASCII
//     lower-casing, the signal with std::from_chars, and a frequency in
//     decimal or hexadecimal form with the C library's strtod, which glibc
//     rounds correctly.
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

// What a read gave, comparable: every field with its record, or the failure.
struct Outcome {
  std::vector<std::vector<std::string>> rows;
  std::string failure;
  bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(const Result<Records>& result) {
  if (!result)
    return {{}, result.failure().text};
  const Records& records = result.value();
  Records::Cursor cursor(records);
  Outcome outcome;
  for (size_t i = 0; i < records.size(); ++i) {
    outcome.rows.emplace_back();
    for (size_t j = 0; j < records.fieldCount(i); ++j) {
      outcome.rows.back().emplace_back(records.field(i, j));
      check(cursor.next() == outcome.rows.back().back(), "the cursor reads what field() reads");
    }
  }
  return outcome;
}

// Serves the bytes in reads of up to the buffer's size, as the file does.
class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

  Result<size_t> read(std::span<char> buffer) override {
    size_t count = std::min(buffer.size(), bytes_.size());
    std::copy_n(bytes_.data(), count, buffer.data());
    bytes_.remove_prefix(count);
    return count;
  }

private:
  std::string_view bytes_;
};

Outcome readThroughReadBuffer(std::string_view bytes) {
  MemorySource source(bytes);
  Outcome outcome = outcomeOf(readScan(source));
  // readScan puts the choice's prefix before a failure; readRecords does not.
  constexpr std::string_view prefix = "error reading CSV: ";
  if (!outcome.failure.empty()) {
    check(outcome.failure.starts_with(prefix), "a read failure has the prefix");
    outcome.failure.erase(0, prefix.size());
  }
  return outcome;
}

// Pieces of the sizes `sizeOf` gives for each position; after an empty piece
// comes one byte.
template <typename SizeOf> Outcome readInPieces(std::string_view bytes, SizeOf sizeOf) {
  RecordReader reader;
  for (size_t at = 0; at < bytes.size();) {
    size_t size = std::min(sizeOf(at), bytes.size() - at);
    if (size == 0) {
      reader.feed({});
      size = 1;
    }
    reader.feed(bytes.substr(at, size));
    at += size;
  }
  return outcomeOf(reader.finish());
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

  Result<Records> read = readRecords(bytes);
  Outcome whole = outcomeOf(read);
  check(readThroughReadBuffer(bytes) == whole, "4096-byte reads read as the whole");
  // Inputs are mostly small: the input over and over, so that the end of the
  // first 4096-byte read splits it at every kind of place.
  if (size != 0 && size <= scanReadSize) {
    std::string tiled;
    while (tiled.size() <= scanReadSize)
      tiled += bytes;
    check(readThroughReadBuffer(tiled) == outcomeOf(readRecords(tiled)),
          "4096-byte reads of the repeated input read as the whole");
  }
  check(readInPieces(bytes, [](size_t) { return size_t{1}; }) == whole,
        "single bytes read as the whole");
  check(readInPieces(bytes, [&](size_t at) { return static_cast<size_t>(data[at] % 19); }) == whole,
        "pieces cut where the input says read as the whole");

  if (read) {
    check(read.value().memoryBytes() <= size + size / 2 + 32, "records stay within 1.5x the file");
    check(outcomeOf(readRecords(writeRecords(whole))) == whole,
          "records written back read the same");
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
