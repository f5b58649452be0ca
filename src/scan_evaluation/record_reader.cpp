#include "scan_evaluation/record_reader.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::string_view bareQuote = "bare \" in non-quoted-field";
constexpr std::string_view quoteMisplaced = "extraneous or missing \" in quoted-field";
constexpr std::string_view wrongFieldCount = "wrong number of fields";

// Finds the first of the `Stops` bytes from `p`, eight bytes at a time: a
// byte equal to a stop becomes zero after the xor, and the lowest flagged
// byte of (x - 0x01..) & ~x & 0x80.. is the first zero byte.
template <char... Stops> const char* findStop(const char* p, const char* end) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      uint64_t found = 0;
      for (uint64_t stop : {uint64_t{static_cast<unsigned char>(Stops)}...}) {
        uint64_t x = word ^ (ones * stop);
        found |= (x - ones) & ~x & highs;
      }
      if (found != 0)
        return p + std::countr_zero(found) / 8;
    }
  }
  while (p != end && ((*p != Stops) && ...))
    ++p;
  return p;
}

// The bytes that end a run of field data.
const char* findUnquotedStop(const char* p, const char* end) {
  return findStop<',', '"', '\r', '\n'>(p, end);
}
const char* findQuotedStop(const char* p, const char* end) {
  return findStop<'"', '\r', '\n'>(p, end);
}

} // namespace

bool RecordReader::feed(std::string_view piece) {
  if (state_ == State::Failed)
    return false;
  piece_ = piece.data();
  const char* p = piece.data();
  const char* end = p + piece.size();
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
      return false;
    }
  }
  consumed_ += piece.size();
  return state_ != State::Failed;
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
  const char* stop = findUnquotedStop(p, end);
  records_.bytes_.append(p, static_cast<size_t>(stop - p));
  // Field after field within the piece: a field that follows a comma reads
  // as an unquoted one unless it begins with a quote.
  while (stop != end && *stop == ',' && stop + 1 != end && stop[1] != '"') {
    endField();
    p = stop + 1;
    stop = findUnquotedStop(p, end);
    records_.bytes_.append(p, static_cast<size_t>(stop - p));
  }
  if (stop == end)
    return end;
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

const char* RecordReader::readQuoted(const char* p, const char* end) {
  const char* stop = findQuotedStop(p, end);
  records_.bytes_.append(p, static_cast<size_t>(stop - p));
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

void RecordReader::endField() {
  records_.fieldEnds_.push_back(records_.bytes_.size());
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
