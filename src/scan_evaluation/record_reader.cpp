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
// A short value is copied as one block of this size, which may run past it.
constexpr size_t copyBlock = 32;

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

// Gives the stop bytes of a run of bytes one after another, finding them 64
// at a time: the next stop is then often one bit away.
template <char... Stops> class StopFinder {
public:
  StopFinder(const char* p, const char* end)
      : block_(p), end_(end), mask_(stopMask<Stops...>(p, end)) {}

  // The next stop, or the end. Always inlined: clang would otherwise call it
  // for every field of the reader's loop.
  [[gnu::always_inline]] const char* next() {
    while (mask_ == 0) {
      if (end_ - block_ <= 64)
        return end_;
      block_ += 64;
      mask_ = stopMask<Stops...>(block_, end_);
    }
    const char* stop = block_ + std::countr_zero(mask_);
    mask_ &= mask_ - 1;
    return stop;
  }

private:
  const char* block_;
  const char* end_;
  uint64_t mask_; // the stops of the block from block_ not given yet
};

// Copies field data from the chunk into the room made for it; gives the end
// of the copy.
char* copyValue(char* out, const char* p, const char* stop, const char* end) {
  size_t count = static_cast<size_t>(stop - p);
  if (count <= copyBlock && end - p >= static_cast<ptrdiff_t>(copyBlock))
    std::memcpy(out, p, copyBlock);
  else if (count != 0)
    std::memcpy(out, p, count);
  return out + count;
}

// The bytes that end a run of field data.
using UnquotedStops = StopFinder<',', '"', '\r', '\n'>;
using QuotedStops = StopFinder<'"', '\r', '\n'>;

// The quote that closes the quoted field whose opening quote `stops` gives
// next, when that field holds no quote, carriage return or line feed and a
// comma or line end follows it, all within the chunk; else none.
const char* closingQuote(UnquotedStops& stops, const char* end) {
  stops.next();
  const char* close = stops.next();
  while (close != end && *close == ',')
    close = stops.next();
  if (close == end || *close != '"' || close + 1 == end)
    return nullptr;
  const char* after = close + 1;
  bool lineEnd = *after == '\r' && after + 1 != end && after[1] == '\n';
  return *after == ',' || *after == '\n' || lineEnd ? close : nullptr;
}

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

const char* RecordReader::readUnquoted(const char* p, const char* end) {
  const char* stop = readPlainFields(p, end);
  if (stop == end || state_ != State::Unquoted)
    return stop;
  switch (*stop) {
  case ',':
    endField();
    state_ = State::FieldStart;
    return stop + 1;
  case '"':
    fail(bareQuote, line_, columnOf(offsetOf(stop)));
    return end;
  case '\n':
    lineEnd(offsetOf(stop), offsetOf(stop) + 1);
    return stop + 1;
  default:
    return readCarriageReturn(stop, end);
  }
}

// The common case in one loop, its state in locals: field after field and
// record after record, as long as each field is unquoted or quoted without
// quotes or line ends inside, each line ends in a line feed or a carriage
// return and line feed and the next begins with data, and each record has the
// fields it should. Gives back, with the field's data before it appended,
// either a stop byte of an unquoted field, left to readUnquoted, or (in the
// state FieldStart) the opening quote of a field it does not take.
const char* RecordReader::readPlainFields(const char* p, const char* end) {
  UnquotedStops stops(p, end);
  const char* const values = records_.bytes_.data();
  char* out = records_.bytes_.unusedSpace();
  uint64_t valueStart = valueStart_;
  size_t fields = fieldsInRecord_;
  size_t records = records_.recordCount_;
  size_t fieldsPerRecord = records_.fieldsPerRecord_;
  uint64_t line = line_, lineStart = lineStart_, lastLineEndColumn = lastLineEndColumn_;
  uint64_t recordLine = recordLine_;
  const char* stop = stops.next();
  out = copyValue(out, p, stop, end);
  while (stop != end) {
    // The stop's byte and what follows decide whether this loop goes on.
    const char* next = stop + 1;
    if (*stop == '\r' && next != end && *next == '\n') {
      stops.next(); // the line feed
      ++next;
    } else if (*stop != ',' && *stop != '\n') {
      break;
    }
    bool lineEnds = *stop != ',';
    if (next == end || (lineEnds && (*next == '\n' || *next == '\r' ||
                                     (records != 0 && fields + 1 != fieldsPerRecord))))
      break;
    uint64_t valueEnd = static_cast<uint64_t>(out - values);
    records_.addField(valueStart, valueEnd - valueStart);
    valueStart = valueEnd;
    ++fields;
    if (lineEnds) {
      if (records++ == 0)
        fieldsPerRecord = fields;
      fields = 0;
      lastLineEndColumn = offsetOf(stop) - lineStart + 1;
      lineStart = offsetOf(next);
      recordLine = ++line;
    }
    p = next;
    if (*p != '"') {
      stop = stops.next();
      out = copyValue(out, p, stop, end);
    } else if (const char* close = closingQuote(stops, end)) {
      out = copyValue(out, p + 1, close, end);
      stop = stops.next(); // the comma or line end right after it
    } else {
      state_ = State::FieldStart;
      stop = p;
      break;
    }
  }
  records_.bytes_.commit(static_cast<size_t>(out - records_.bytes_.unusedSpace()));
  valueStart_ = valueStart;
  fieldsInRecord_ = fields;
  records_.recordCount_ = records;
  records_.fieldsPerRecord_ = fieldsPerRecord;
  line_ = line;
  lineStart_ = lineStart;
  lastLineEndColumn_ = lastLineEndColumn;
  recordLine_ = recordLine;
  return stop;
}

const char* RecordReader::readQuoted(const char* p, const char* end) {
  const char* stop = QuotedStops(p, end).next();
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

void RecordReader::appendValue(const char* p, const char* stop, const char* end) {
  char* out = records_.bytes_.unusedSpace();
  records_.bytes_.commit(static_cast<size_t>(copyValue(out, p, stop, end) - out));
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
