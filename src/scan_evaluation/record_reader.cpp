#include "scan_evaluation/record_reader.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view bareQuote = "bare \" in non-quoted-field";
constexpr std::string_view quoteMisplaced = "extraneous or missing \" in quoted-field";
constexpr std::string_view wrongFieldCount = "wrong number of fields";

// Pieces are read in chunks of at most this size, for which the records make
// room beforehand: a chunk adds at most its own size to the field values.
constexpr size_t chunkSize = 64 * 1024;
// A short value is copied as one 16-byte block; the room it may overrun.
constexpr size_t copyBlock = 16;

// One bit for each of the 64 bytes from `block` that is one of the `Stops`
// (none past `end`). With SSE2, which every x86-64 processor has, sixteen
// bytes are compared at a time.
template <char... Stops> uint64_t stopMask(const char* block, const char* end) {
  if (end - block < 64) {
    char padded[64] = {}; // NUL is no stop
    size_t size = static_cast<size_t>(end - block);
    if (size != 0)
      std::memcpy(padded, block, size);
    return stopMask<Stops...>(padded, padded + 64) & ((uint64_t{1} << size) - 1);
  }
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    __m128i found = _mm_setzero_si128();
    for (char stop : {Stops...})
      found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stop)));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(found))} << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i)
    mask |= uint64_t{((block[i] == Stops) || ...)} << i;
#endif
  return mask;
}

// Finds stop bytes in a run of bytes, 64 at a time, for searches that move
// only forward: the next stop is then often one bit away.
template <char... Stops> class StopFinder {
public:
  StopFinder(const char* p, const char* end)
      : block_(p), end_(end), mask_(stopMask<Stops...>(p, end)) {}

  // The first stop at or after `p`, or the end.
  const char* find(const char* p) {
    while (p - block_ >= 64)
      nextBlock();
    uint64_t mask = mask_ & (~uint64_t{0} << (p - block_));
    while (mask == 0) {
      if (end_ - block_ <= 64)
        return end_;
      nextBlock();
      mask = mask_;
    }
    return block_ + std::countr_zero(mask);
  }

private:
  void nextBlock() {
    block_ += 64;
    mask_ = stopMask<Stops...>(block_, end_);
  }

  const char* block_;
  const char* end_;
  uint64_t mask_;
};

// The bytes that end a run of field data.
using UnquotedStops = StopFinder<',', '"', '\r', '\n'>;
using QuotedStops = StopFinder<'"', '\r', '\n'>;

} // namespace

bool RecordReader::feed(std::string_view piece) {
  for (size_t at = 0; at < piece.size() && state_ != State::Failed; at += chunkSize)
    feedChunk(piece.substr(at, chunkSize));
  return state_ != State::Failed;
}

void RecordReader::feedChunk(std::string_view chunk) {
  // A pending carriage return may add one byte; a copy may overrun a block.
  records_.bytes_.reserveMore(chunk.size() + 1 + copyBlock);
  piece_ = chunk.data();
  const char* p = chunk.data();
  const char* end = p + chunk.size();
  // A carriage return that ended the last piece is a line end or data,
  // depending on the byte that follows it.
  if (pendingCarriageReturn_ && p != end) {
    pendingCarriageReturn_ = false;
    if (*p == '\n') {
      lineEnd(consumed_ - 1, consumed_ + 1);
      ++p;
    } else {
      dataCarriageReturn();
    }
  }
  while (p != end) {
    switch (state_) {
    case State::RecordStart:
      p = readRecordStart(p, end);
      break;
    case State::FieldStart:
      p = readFieldStart(p, end);
      break;
    case State::Unquoted:
      p = readUnquoted(p, end);
      break;
    case State::Quoted:
      p = readQuoted(p, end);
      break;
    case State::QuoteInQuoted:
      p = readQuoteInQuoted(p, end);
      break;
    case State::Failed:
      return;
    }
  }
  consumed_ += chunk.size();
}

Result<Records> RecordReader::finish() {
  uint64_t fileEnd = consumed_;
  if (pendingCarriageReturn_) {
    // A carriage return that ends the file is dropped.
    pendingCarriageReturn_ = false;
    --fileEnd;
  }
  switch (state_) {
  case State::RecordStart:
  case State::Failed:
    break;
  case State::FieldStart:
  case State::Unquoted:
  case State::QuoteInQuoted:
    endField();
    endRecord();
    break;
  case State::Quoted:
    // Just past the last byte; when that was a line end, on the line it ended.
    if (fileEnd == lineStart_)
      fail(quoteMisplaced, line_ - 1, lastLineEndColumn_ + 1);
    else
      fail(quoteMisplaced, line_, columnOf(fileEnd));
    break;
  }
  if (state_ == State::Failed)
    return Failure{std::move(failure_)};
  records_.shrinkToFit();
  return std::move(records_);
}

const char* RecordReader::readRecordStart(const char* p, const char* end) {
  if (*p == '\n') {
    lineEnd(offsetOf(p), offsetOf(p) + 1); // a blank line
    return p + 1;
  }
  if (*p == '\r')
    return readCarriageReturn(p, end);
  beginRecord();
  state_ = State::FieldStart;
  return p;
}

const char* RecordReader::readFieldStart(const char* p, const char* end) {
  switch (*p) {
  case '"':
    state_ = State::Quoted;
    return p + 1;
  case ',':
    endField();
    return p + 1;
  case '\n':
    lineEnd(offsetOf(p), offsetOf(p) + 1);
    return p + 1;
  case '\r':
    return readCarriageReturn(p, end);
  default:
    state_ = State::Unquoted;
    return p;
  }
}

// Field after field and record after record, as long as no field begins with
// a quote and no line begins with a line end: the common case, in one loop.
const char* RecordReader::readUnquoted(const char* p, const char* end) {
  UnquotedStops stops(p, end);
  for (;;) {
    const char* stop = stops.find(p);
    appendValue(p, stop, end);
    if (stop == end)
      return end;
    switch (*stop) {
    case ',':
      endField();
      p = stop + 1;
      if (p == end || *p == '"') {
        state_ = State::FieldStart;
        return p;
      }
      break;
    case '"':
      fail(bareQuote, line_, columnOf(offsetOf(stop)));
      return end;
    case '\n':
      lineEnd(offsetOf(stop), offsetOf(stop) + 1);
      p = stop + 1;
      if (!beginPlainRecord(p, end))
        return p;
      break;
    default:
      p = readCarriageReturn(stop, end);
      // Data, or the last byte of the chunk: still within the field.
      if (state_ != State::Unquoted && !beginPlainRecord(p, end))
        return p;
      break;
    }
  }
}

// After a line end: begins the record that starts at `p` when its first byte
// is plain data; anything else goes back to the reader's general steps.
bool RecordReader::beginPlainRecord(const char* p, const char* end) {
  if (state_ != State::RecordStart || p == end || *p == '\n' || *p == '\r' || *p == '"')
    return false;
  beginRecord();
  state_ = State::Unquoted;
  return true;
}

const char* RecordReader::readQuoted(const char* p, const char* end) {
  const char* stop = QuotedStops(p, end).find(p);
  appendValue(p, stop, end);
  if (stop == end)
    return end;
  switch (*stop) {
  case '"':
    quoteOffset_ = offsetOf(stop);
    state_ = State::QuoteInQuoted;
    return stop + 1;
  case '\n':
    lineEnd(offsetOf(stop), offsetOf(stop) + 1);
    return stop + 1;
  default:
    return readCarriageReturn(stop, end);
  }
}

const char* RecordReader::readQuoteInQuoted(const char* p, const char* end) {
  switch (*p) {
  case '"': // doubled: one quote of the value
    records_.bytes_.push_back('"');
    state_ = State::Quoted;
    return p + 1;
  case ',':
    endField();
    state_ = State::FieldStart;
    return p + 1;
  case '\n':
    lineEnd(offsetOf(p), offsetOf(p) + 1);
    return p + 1;
  case '\r':
    return readCarriageReturn(p, end);
  default:
    failQuote();
    return end;
  }
}

// A carriage return is part of the line end when a line feed follows it,
// dropped when it ends the file, and data otherwise.
const char* RecordReader::readCarriageReturn(const char* p, const char* end) {
  if (p + 1 == end) {
    pendingCarriageReturn_ = true;
    return end;
  }
  if (p[1] == '\n') {
    lineEnd(offsetOf(p), offsetOf(p) + 2);
    return p + 2;
  }
  dataCarriageReturn();
  return p + 1;
}

// `at` is where the line end begins; a carriage return and line feed pair
// counts as one byte there.
void RecordReader::lineEnd(uint64_t at, uint64_t nextLineStart) {
  switch (state_) {
  case State::RecordStart: // a blank line makes no record
  case State::Failed:
    break;
  case State::FieldStart:
  case State::Unquoted:
  case State::QuoteInQuoted:
    endField();
    endRecord();
    break;
  case State::Quoted:
    records_.bytes_.push_back('\n');
    break;
  }
  lastLineEndColumn_ = columnOf(at);
  ++line_;
  lineStart_ = nextLineStart;
}

void RecordReader::dataCarriageReturn() {
  switch (state_) {
  case State::Failed:
    return;
  case State::QuoteInQuoted:
    failQuote();
    return;
  case State::RecordStart:
    beginRecord();
    state_ = State::Unquoted;
    break;
  case State::FieldStart:
    state_ = State::Unquoted;
    break;
  case State::Unquoted:
  case State::Quoted:
    break;
  }
  records_.bytes_.push_back('\r');
}

void RecordReader::beginRecord() {
  recordLine_ = line_;
  fieldsInRecord_ = 0;
}

// Copies field data from the chunk into the room made for the chunk.
void RecordReader::appendValue(const char* p, const char* stop, const char* end) {
  size_t count = static_cast<size_t>(stop - p);
  char* to = records_.bytes_.unusedSpace();
  if (count <= copyBlock && end - p >= static_cast<ptrdiff_t>(copyBlock))
    std::memcpy(to, p, copyBlock);
  else if (count != 0)
    std::memcpy(to, p, count);
  records_.bytes_.commit(count);
}

void RecordReader::endField() {
  uint64_t valueEnd = records_.bytes_.size();
  records_.addField(valueStart_, valueEnd - valueStart_);
  valueStart_ = valueEnd;
  ++fieldsInRecord_;
}

void RecordReader::endRecord() {
  if (records_.recordCount_ == 0) {
    records_.fieldsPerRecord_ = fieldsInRecord_;
  } else if (fieldsInRecord_ != records_.fieldsPerRecord_) {
    failure_ =
        "record on line " + std::to_string(recordLine_) + ": " + std::string(wrongFieldCount);
    state_ = State::Failed;
    return;
  }
  ++records_.recordCount_;
  state_ = State::RecordStart;
}

void RecordReader::fail(std::string_view base, uint64_t line, uint64_t column) {
  std::string position = "parse error on line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + std::string(base);
  if (line != recordLine_)
    position = "record on line " + std::to_string(recordLine_) + "; " + position;
  failure_ = std::move(position);
  state_ = State::Failed;
}

// The quote that seemed to close the field is followed by something else.
void RecordReader::failQuote() {
  fail(quoteMisplaced, line_, columnOf(quoteOffset_));
}

Result<Records> readRecords(std::string_view bytes) {
  RecordReader reader;
  reader.feed(bytes);
  return reader.finish();
}
