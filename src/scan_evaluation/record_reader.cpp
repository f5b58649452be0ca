#include "scan_evaluation/record_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view bareQuote = "bare \" in non-quoted-field";
constexpr std::string_view quoteMisplaced = "extraneous or missing \" in quoted-field";
constexpr std::string_view wrongFieldCount = "wrong number of fields";

// The bytes that mean something to the reader.
constexpr char stops[] = {',', '"', '\r', '\n'};

// One bit for each of the 64 bytes from `block` that is a stop (none past
// `end`); with SSE2, which every x86-64 processor has, sixteen bytes are
// compared at a time.
uint64_t stopMask(const char* block, const char* end) {
  if (end - block < 64) {
    char padded[64] = {}; // NUL is no stop
    size_t size = static_cast<size_t>(end - block);
    if (size != 0)
      std::memcpy(padded, block, size);
    return stopMask(padded, padded + 64) & ((uint64_t{1} << size) - 1);
  }
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    __m128i found = _mm_setzero_si128();
    for (char stop : stops)
      found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stop)));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(found))} << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i)
    for (char stop : stops)
      mask |= uint64_t{block[i] == stop} << i;
#endif
  return mask;
}

// Finds the stops (comma, quote, carriage return, line feed) 64 bytes at a
// time, so that the next one is often a bit away. The bytes it has looked at
// may change behind the place it is asked about, not ahead of it.
class StopFinder {
public:
  StopFinder(char* begin, char* end) : block_(begin), end_(end), mask_(stopMask(begin, end)) {}

  // The first stop at or after `from`, or the end. `from` never goes back.
  // Always inlined: it is called for every field.
  [[gnu::always_inline]] char* next(char* from) {
    if (from - block_ >= 64) {
      block_ = from;
      mask_ = stopMask(block_, end_);
    }
    uint64_t ahead = mask_ & (~uint64_t{0} << (from - block_));
    while (ahead == 0) {
      if (end_ - block_ <= 64)
        return end_;
      block_ += 64;
      ahead = mask_ = stopMask(block_, end_);
    }
    return block_ + std::countr_zero(ahead);
  }

private:
  char* block_;
  char* end_;
  uint64_t mask_; // the stops of the 64 bytes from block_
};

// What the bytes at a place are, after a field or before a record.
enum class Break {
  Comma,
  LineEnd,
  FileEnd, // also a final carriage return, which is dropped
  Cut,     // a read failure cut the bytes here: what follows is not known
  None,    // data
  Failed,  // for a field: the bytes broke a rule
};

struct Field {
  char* value;
  size_t size;
  Break next;
};

// One pass over the file's bytes, in place. Each field's value stays where it
// begins in the file (after its opening quote if it has one) and its length
// goes into the byte before it: a separator, an opening quote, or the spare
// byte before the file. Bytes between a value and the next length byte (the
// carriage return of a pair, a closing quote, blank lines, and what dropping
// doubled quotes and carriage returns frees in a quoted value) become
// fillers.
class Splitter {
public:
  // bytes: a spare byte, then the file's bytes, or as many of them as were
  // read before a read failure (`fileEnds` false).
  Splitter(ByteBuffer& bytes, bool fileEnds)
      : fileEnds_(fileEnds), end_(bytes.data() + bytes.size()), p_(bytes.data() + 1),
        valueEnd_(bytes.data()), stops_(p_, end_), lineStart_(p_) {}

  // Done: all records are split. Cut: no failure before the read failure.
  enum class Outcome { Done, Cut, Failed };
  Outcome run();

  size_t records() const { return records_; }
  size_t fieldsPerRecord() const { return fieldsPerRecord_; }
  ByteBuffer& longLengths() { return longLengths_; }
  const std::string& failure() const { return failure_; }

private:
  Field unquoted();
  Field quoted();
  Field fileEndsInQuotedField(const char* pastLast);
  Break breakAt(const char* at) const;
  void pass(Break kind, char* at);
  void pastLineEnd(char* at);
  bool emit(const Field& field);
  [[gnu::cold]] bool addLongLength(uint64_t size);
  bool endRecord(size_t fields);
  [[gnu::cold]] Field fail(std::string_view base, uint64_t line, uint64_t column);
  uint64_t columnOf(const char* at) const { return static_cast<uint64_t>(at - lineStart_) + 1; }

  const bool fileEnds_;
  char* const end_;
  char* p_;        // the next byte to read
  char* valueEnd_; // of the last value given a length
  StopFinder stops_;

  uint64_t line_ = 1;
  const char* lineStart_;
  uint64_t lastLineEndColumn_ = 0; // of the line before
  uint64_t recordLine_ = 1;

  size_t records_ = 0;
  size_t fieldsPerRecord_ = 0;
  ByteBuffer longLengths_;
  std::string failure_;
};

Splitter::Outcome Splitter::run() {
  for (;;) {
    Break next;
    while ((next = breakAt(p_)) == Break::LineEnd) // blank lines make no record
      pastLineEnd(p_);
    if (next == Break::FileEnd)
      return Outcome::Done;
    if (next == Break::Cut)
      return Outcome::Cut;
    recordLine_ = line_;
    size_t fields = 0;
    do {
      Field field = p_ != end_ && *p_ == '"' ? quoted() : unquoted();
      if (field.next == Break::Failed)
        return Outcome::Failed;
      // The record the read failure cut is not held to the field count.
      if (field.next == Break::Cut)
        return Outcome::Cut;
      if (!emit(field))
        return Outcome::Failed;
      ++fields;
      next = field.next;
    } while (next == Break::Comma);
    if (!endRecord(fields))
      return Outcome::Failed;
    if (next == Break::FileEnd)
      return Outcome::Done;
  }
}

// Runs up to the next comma, line end or end; a quote in it is a failure.
Field Splitter::unquoted() {
  char* value = p_;
  char* at = value;
  for (;;) {
    at = stops_.next(at);
    Break next = breakAt(at);
    if (next != Break::None) {
      pass(next, at);
      return {value, static_cast<size_t>(at - value), next};
    }
    if (*at == '"')
      return fail(bareQuote, line_, columnOf(at));
    ++at; // a carriage return that is data
  }
}

// Commas and line ends are data in it, and a doubled quote is one quote; each
// line end becomes one line feed. Those changes move the rest of the value
// down to close the gap.
Field Splitter::quoted() {
  char* const value = p_ + 1;
  char* out = value;
  char* run = value; // data not yet moved down
  char* at = value;
  for (;;) {
    at = stops_.next(at);
    if (at != end_ && *at == ',') {
      ++at;
      continue;
    }
    size_t runSize = static_cast<size_t>(at - run);
    if (out != run)
      std::memmove(out, run, runSize);
    out += runSize;
    if (at == end_)
      return fileEndsInQuotedField(end_);
    if (*at == '"') {
      if (at + 1 != end_ && at[1] == '"') {
        *out++ = '"';
        run = at += 2;
        continue;
      }
      Break next = breakAt(at + 1);
      if (next == Break::None)
        return fail(quoteMisplaced, line_, columnOf(at));
      pass(next, at + 1);
      return {value, static_cast<size_t>(out - value), next};
    }
    switch (breakAt(at)) {
    case Break::LineEnd:
      pastLineEnd(at);
      *out++ = '\n';
      run = at = p_;
      break;
    case Break::None: // a carriage return that is data
      run = at;
      ++at;
      break;
    default: // a final carriage return, dropped, or a cut
      return fileEndsInQuotedField(at);
    }
  }
}

// Reported just past the last byte that counts, on that byte's line.
Field Splitter::fileEndsInQuotedField(const char* pastLast) {
  if (!fileEnds_)
    return {nullptr, 0, Break::Cut};
  if (pastLast == lineStart_)
    return fail(quoteMisplaced, line_ - 1, lastLineEndColumn_ + 1);
  return fail(quoteMisplaced, line_, columnOf(pastLast));
}

// A line ends at a line feed or a carriage return and line feed pair; any
// other carriage return is data, except the file's last byte, which is
// dropped.
Break Splitter::breakAt(const char* at) const {
  if (at == end_)
    return fileEnds_ ? Break::FileEnd : Break::Cut;
  switch (*at) {
  case ',':
    return Break::Comma;
  case '\n':
    return Break::LineEnd;
  case '\r':
    if (at + 1 == end_)
      return fileEnds_ ? Break::FileEnd : Break::Cut;
    return at[1] == '\n' ? Break::LineEnd : Break::None;
  default:
    return Break::None;
  }
}

// Moves past the comma or line end at `at`.
void Splitter::pass(Break kind, char* at) {
  if (kind == Break::Comma)
    p_ = at + 1;
  else if (kind == Break::LineEnd)
    pastLineEnd(at);
}

// A pair counts as one byte, at its carriage return.
void Splitter::pastLineEnd(char* at) {
  lastLineEndColumn_ = columnOf(at);
  ++line_;
  p_ = at + (*at == '\r' ? 2 : 1);
  lineStart_ = p_;
}

bool Splitter::emit(const Field& field) {
  char* slot = field.value - 1;
  while (valueEnd_ < slot)
    *valueEnd_++ = static_cast<char>(Records::filler);
  valueEnd_ = field.value + field.size;
  if (field.size < Records::filler) {
    *slot = static_cast<char>(field.size);
    return true;
  }
  *slot = static_cast<char>(Records::longLength);
  return addLongLength(field.size);
}

bool Splitter::addLongLength(uint64_t size) {
  if (Status room = longLengths_.reserve(longLengths_.size() + sizeof size); !room) {
    failure_ = room.failure().text;
    return false;
  }
  std::memcpy(longLengths_.data() + longLengths_.size(), &size, sizeof size);
  longLengths_.grow(sizeof size);
  return true;
}

bool Splitter::endRecord(size_t fields) {
  if (records_ == 0) {
    fieldsPerRecord_ = fields;
  } else if (fields != fieldsPerRecord_) {
    failure_ =
        "record on line " + std::to_string(recordLine_) + ": " + std::string(wrongFieldCount);
    return false;
  }
  ++records_;
  return true;
}

Field Splitter::fail(std::string_view base, uint64_t line, uint64_t column) {
  std::string position = "parse error on line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + std::string(base);
  if (line != recordLine_)
    position = "record on line " + std::to_string(recordLine_) + "; " + position;
  failure_ = std::move(position);
  return {nullptr, 0, Break::Failed};
}

// The whole source, read into one buffer sized from its hint, after one spare
// byte for the first field's length. Each read goes to one small buffer and is
// copied on: pages that the system writes first cost a second fault when the
// program first reads them on some virtual machines (measured: 400 ms against
// 255 ms for 80 MB here), and the copy costs little anywhere. Running out of
// memory ends reading as a failed read does.
Result<ByteBuffer> readAll(ByteSource& source, std::optional<Failure>& readFailure) {
  ByteBuffer bytes;
  // Only a hint: without memory for it, the buffer starts small.
  uint64_t hint = std::min<uint64_t>(source.sizeHint(), SIZE_MAX / 2);
  if (!bytes.reserve(1 + static_cast<size_t>(hint)))
    if (Status room = bytes.reserve(1 + scanReadSize); !room)
      return room.failure();
  bytes.data()[0] = static_cast<char>(Records::filler);
  bytes.grow(1);
  char buffer[scanReadSize];
  for (;;) {
    Result<size_t> count = source.read(buffer);
    if (!count) {
      readFailure = count.failure();
      return bytes;
    }
    if (count.value() == 0)
      return bytes;
    if (Status room = bytes.reserve(bytes.size() + count.value()); !room) {
      readFailure = room.failure();
      return bytes;
    }
    std::memcpy(bytes.data() + bytes.size(), buffer, count.value());
    bytes.grow(count.value());
  }
}

} // namespace

Result<Records> readRecords(ByteSource& source) {
  std::optional<Failure> readFailure;
  Result<ByteBuffer> bytes = readAll(source, readFailure);
  if (!bytes)
    return bytes.failure();
  Splitter splitter(bytes.value(), !readFailure);
  switch (splitter.run()) {
  case Splitter::Outcome::Done:
    return Records(std::move(bytes.value()), std::move(splitter.longLengths()), splitter.records(),
                   splitter.fieldsPerRecord());
  case Splitter::Outcome::Cut:
    return std::move(*readFailure);
  case Splitter::Outcome::Failed:
    break;
  }
  return Failure{splitter.failure()};
}
