// libFuzzer target for the record reader, the field tests and the choice.
// Beyond "no crash", each input must keep these properties:
//  1. The reader gives what a plain reference reader of this file's own
//     gives (records or failure text), whether the bytes come in 4096-byte
//     reads into the program's window, one byte at a time, or in pieces cut
//     where the input says into a window of a few bytes, whose edge then
//     falls all through the input.
//  2. Keeping only the first fields of each record gives those fields of the
//     same records, or the same failure.
//  3. A read that fails after any number of bytes gives the read failure, or
//     the failure of the whole input; once it gives the latter, it does so for
//     every later cut, and that failure is already in the bytes before the
//     first such cut: any continuation of them fails the same way.
//  4. The choice fails as the reader does; otherwise it chooses a row that
//     passes the name, signal and frequency tests, and no such row is
//     stronger, or as strong and earlier; with no such row, none is chosen.
//  5. The field tests agree with plain references: the name test with ASCII
//     lower-casing, the signal with std::from_chars, and a frequency in
//     decimal or hexadecimal form with the C library's strtod, which glibc
//     rounds correctly.
#include "memory_source.h"
#include "scan_evaluation/choice.h"
#include "scan_evaluation/record_reader.h"
#include "scan_evaluation/row_fields.h"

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

// The rules of the record reader, byte by byte over the whole input.
class ReferenceReader {
public:
  explicit ReferenceReader(std::string_view in) : in_(in) {}

  Outcome read() {
    Outcome outcome;
    size_t fieldsPerRecord = 0;
    for (;;) {
      while (size_t size = lineEndAt(at_)) // blank lines
        passLineEnd(size);
      if (endsAt(at_))
        return outcome;
      recordLine_ = line_;
      std::vector<std::string> row;
      for (;;) {
        std::string value;
        bool ok = at_ < in_.size() && in_[at_] == '"' ? quoted(value) : unquoted(value);
        if (!ok)
          return {{}, failure_};
        row.push_back(std::move(value));
        if (at_ < in_.size() && in_[at_] == ',') {
          ++at_;
          continue;
        }
        break;
      }
      if (fieldsPerRecord == 0)
        fieldsPerRecord = row.size();
      else if (row.size() != fieldsPerRecord)
        return {{}, "record on line " + std::to_string(recordLine_) + ": wrong number of fields"};
      outcome.rows.push_back(std::move(row));
      size_t size = lineEndAt(at_);
      if (size == 0)
        return outcome;
      passLineEnd(size);
    }
  }

private:
  // The length of the line end at `at`, 0 for none.
  size_t lineEndAt(size_t at) const {
    if (at < in_.size() && in_[at] == '\n')
      return 1;
    return at + 1 < in_.size() && in_[at] == '\r' && in_[at + 1] == '\n' ? 2 : 0;
  }
  // The end of the input, or a last carriage return, which is dropped.
  bool endsAt(size_t at) const {
    return at == in_.size() || (at + 1 == in_.size() && in_[at] == '\r');
  }
  void passLineEnd(size_t size) {
    lastLineEndColumn_ = at_ - lineStart_ + 1;
    at_ += size;
    ++line_;
    lineStart_ = at_;
  }

  bool unquoted(std::string& value) {
    while (!endsAt(at_) && lineEndAt(at_) == 0 && in_[at_] != ',') {
      if (in_[at_] == '"')
        return fail("bare \" in non-quoted-field", line_, at_ - lineStart_ + 1);
      value += in_[at_++];
    }
    return true;
  }

  bool quoted(std::string& value) {
    const std::string quoteFailure = "extraneous or missing \" in quoted-field";
    ++at_;
    for (;;) {
      if (endsAt(at_)) {
        if (at_ == lineStart_)
          return fail(quoteFailure, line_ - 1, lastLineEndColumn_ + 1);
        return fail(quoteFailure, line_, at_ - lineStart_ + 1);
      }
      if (in_[at_] == '"') {
        if (at_ + 1 < in_.size() && in_[at_ + 1] == '"') {
          value += '"';
          at_ += 2;
          continue;
        }
        size_t after = at_ + 1;
        if (!endsAt(after) && lineEndAt(after) == 0 && in_[after] != ',')
          return fail(quoteFailure, line_, at_ - lineStart_ + 1);
        at_ = after;
        return true;
      }
      if (size_t size = lineEndAt(at_)) {
        value += '\n';
        passLineEnd(size);
        continue;
      }
      value += in_[at_++];
    }
  }

  bool fail(const std::string& base, uint64_t line, uint64_t column) {
    failure_ = "parse error on line " + std::to_string(line) + ", column " +
               std::to_string(column) + ": " + base;
    if (line != recordLine_)
      failure_ = "record on line " + std::to_string(recordLine_) + "; " + failure_;
    return false;
  }

  std::string_view in_;
  size_t at_ = 0;
  uint64_t line_ = 1;
  size_t lineStart_ = 0;
  uint64_t lastLineEndColumn_ = 0;
  uint64_t recordLine_ = 1;
  std::string failure_;
};

Outcome readWhole(std::string_view bytes, size_t pieceSize = scanReadSize, ReadWindow window = {}) {
  MemorySource source(std::string(bytes), pieceSize);
  return readOutcome(source, SIZE_MAX, window);
}

constexpr const char* readFailure = "read wifi_networks.csv: The device is not ready.";

// A window of 1 to 32 bytes and reads of 1 to 8 bytes, no more than the
// window, as the input's last byte says.
ReadWindow tinyWindow(std::string_view bytes) {
  auto last = static_cast<size_t>(static_cast<uint8_t>(bytes.empty() ? 0 : bytes.back()));
  size_t size = 1 + last % 32;
  return {size, 1 + (last / 32) % size};
}

// The failure that the first `count` bytes, then a read failure, give: the
// read's or one in the bytes. Read in a window small enough to cost little
// and large enough that the read takes few calls; the records are not
// looked at.
std::string cutFailure(std::string_view bytes, size_t count) {
  MemorySource source(std::string(bytes.substr(0, count)), scanReadSize, readFailure);
  RecordReader reader(source, SIZE_MAX, {1024, 256});
  for (;;) {
    Result<bool> read = reader.next();
    if (!read)
      return read.failure().text;
    if (!read.value())
      propertyFailed("a read that fails is no end", bytes.substr(0, count));
  }
}

void checkCuts(std::string_view bytes, const Outcome& whole) {
  // The first cut that gives another failure than the read's, found by
  // halving: a failure once in the bytes stays (checked on the cuts below).
  size_t firstFailing = SIZE_MAX;
  if (cutFailure(bytes, bytes.size()) != readFailure) {
    size_t low = 0, high = bytes.size();
    while (low < high) {
      size_t middle = low + (high - low) / 2;
      if (cutFailure(bytes, middle) != readFailure)
        high = middle;
      else
        low = middle + 1;
    }
    firstFailing = high;
  }
  // Every cut of a small input; of a larger one, sixteen spread over it and
  // up to sixteen where the input says (a byte below 8); and the first
  // failing one.
  size_t stride = bytes.size() <= 32 ? 1 : bytes.size() / 16;
  size_t marked = 0;
  bool failed = false;
  for (size_t count = 0; count <= bytes.size(); ++count) {
    bool markedHere =
        count < bytes.size() && static_cast<uint8_t>(bytes[count]) < 8 && marked++ < 16;
    if (count % stride != 0 && count != bytes.size() && count != firstFailing && !markedHere)
      continue;
    std::string cut = cutFailure(bytes, count);
    if (cut == readFailure) {
      check(!failed, "a failure once in the bytes stays");
      continue;
    }
    check(cut == whole.failure, "a cut read fails as the whole input does");
    if (failed)
      continue;
    failed = true;
    check(count == firstFailing, "a failure once in the bytes stays");
    // The fewest bytes that decide the failure: later cuts only add to them.
    for (std::string_view more : {"", "\n", "\r", "\r\n", "\"", ",", "x"}) {
      std::string continued = std::string(bytes.substr(0, count)) + std::string(more);
      Outcome read = readWhole(continued, scanReadSize, tinyWindow(continued));
      check(read == whole && read == ReferenceReader(continued).read(),
            "a failure before the cut is there whatever follows");
    }
  }
}

// The reference's records with their first `kept` fields.
Outcome firstFields(Outcome outcome, size_t kept) {
  for (auto& row : outcome.rows)
    row.resize(std::min(row.size(), kept));
  return outcome;
}

void checkChoice(const Outcome& expected, const Result<AccessPoint>& chosen) {
  if (!expected.failure.empty()) {
    check(!chosen && chosen.failure().text == "error reading CSV: " + expected.failure,
          "the choice fails as the reader does");
    return;
  }
  struct Qualifying {
    size_t row;
    int64_t rssi;
    double frequency;
  };
  std::vector<Qualifying> qualifying;
  for (size_t i = 1; i < expected.rows.size(); ++i) {
    const auto& row = expected.rows[i];
    if (row.size() < 7 || !isEduroamName(row[0]))
      continue;
    std::optional<int64_t> rssi = parseSignal(row[3]);
    std::optional<double> frequency = parseFrequency(row[6]);
    if (rssi && *rssi > -100 && frequency && !(*frequency < 5.0))
      qualifying.push_back({i, *rssi, *frequency});
  }
  if (qualifying.empty()) {
    check(!chosen && chosen.failure().text == "no suitable 5G eduroam AP found",
          "with no row that passes, none is chosen");
    return;
  }
  check(chosen.ok(), "a row that passes is chosen");
  const AccessPoint& ap = chosen.value();
  auto isChosen = [&](const Qualifying& q) {
    const auto& row = expected.rows[q.row];
    return row[0] == ap.SSID && row[1] == ap.BSSID && q.rssi == ap.RSSI &&
           std::bit_cast<uint64_t>(q.frequency) == std::bit_cast<uint64_t>(ap.Frequency);
  };
  auto first = std::find_if(qualifying.begin(), qualifying.end(), isChosen);
  check(first != qualifying.end(), "the chosen row passes the row tests");
  for (const Qualifying& q : qualifying)
    check(q.rssi < ap.RSSI || (q.rssi == ap.RSSI && q.row >= first->row),
          "no row that passes is stronger, or as strong and earlier");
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
  auto pieceAt = [&](size_t at) { return static_cast<size_t>(data[at % size] % 19); };

  Outcome expected = ReferenceReader(bytes).read();
  check(readWhole(bytes) == expected, "4096-byte reads give what the reference reader gives");
  check(readWhole(bytes, 1) == expected, "single bytes give what the reference reader gives");
  ReadWindow tiny = tinyWindow(bytes);
  MemorySource inPieces{std::string(bytes)};
  inPieces.pieceSizeAt = pieceAt;
  check(readOutcome(inPieces, SIZE_MAX, tiny) == expected,
        "pieces through a tiny window give what the reference reader gives");

  size_t kept = size == 0 ? 0 : data[0] % 9;
  MemorySource keeping{std::string(bytes)};
  keeping.pieceSizeAt = pieceAt;
  check(readOutcome(keeping, kept, tiny) == firstFields(expected, kept),
        "the first fields kept are the records' first fields");

  checkCuts(bytes, expected);

  MemorySource scan{std::string(bytes)};
  scan.pieceSizeAt = pieceAt;
  checkChoice(expected, chooseAccessPoint(scan));

  // The input itself and the first fields, through the field tests.
  if (size <= 64)
    checkFieldTests(bytes);
  size_t tested = 0;
  for (const auto& row : expected.rows)
    for (const auto& field : row)
      if (tested++ < 256)
        checkFieldTests(field);
  return 0;
}
