#include "scan_evaluation/record_reader.h"

#include "scan_evaluation/stop_finder.h"
#include "support/user_texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the bytes at a place are, after a field or before a record.
enum class Break {
  Comma,
  LineEnd,
  FileEnd, // also a final carriage return, which is dropped
  More,    // the bytes read so far do not tell
  None,    // data
  Failed,  // for a field: the bytes broke a rule
};

struct Field {
  size_t size;
  Break next;
};

} // namespace

// One pass over the bytes as they arrive, resumed after each read where the
// last one left off: nothing is looked at twice. The window holds the current
// record's kept values, the few bytes (at most a quote, a carriage return and
// one more) whose meaning waits for the next read, and the bytes read since. Kept values are made
// in place: a quoted value's doubled quotes and line ends are closed up as it is read.
class RecordReader::Parser {
public:
  Parser(ByteSource& source, size_t fieldsKept, ReadWindow window)
      : source_(source), fieldsKept_(fieldsKept), sizes_(window), stops_(nullptr, nullptr) {}
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() { std::free(window_); }

  Result<bool> next();
  std::span<const std::string_view> fields() const { return fields_; }
  size_t memoryBytes() const {
    return (window_ != nullptr ? capacity_ + searchSlack : 0) +
           fields_.capacity() * sizeof(std::string_view);
  }

private:
  enum class Step { Record, End, More, Failed };
  enum class State { BetweenRecords, FieldStart, Unquoted, Quoted };

  Step parse();
  char* commaFields();
  [[gnu::always_inline]] inline Field unquoted(char* from);
  Field quoted();
  Field more(char* at, char* out);
  Field fileEndsInQuotedField(const char* pastLast);
  Break breakAt(const char* at) const;
  void pass(Break kind, char* at);
  void pastLineEnd(char* at);
  bool endRecord();
  [[gnu::cold]] Field fail(std::string_view base, uint64_t line, uint64_t column);
  Status readMore();
  void moveToFront();
  Status grow(size_t capacity);

  size_t index(const char* at) const { return static_cast<size_t>(at - window_); }
  // A byte's place in the file, counted from 0, for the bytes from p_ on and
  // any before them on the current line: the window's start stands for
  // `rawBase_` (kept values moved before them do not count).
  uint64_t filePosition(const char* at) const { return rawBase_ + index(at); }
  uint64_t columnOf(const char* at) const { return filePosition(at) - lineStart_ + 1; }

  ByteSource& source_;
  const size_t fieldsKept_;
  const ReadWindow sizes_;

  char* window_ = nullptr;
  size_t capacity_ = 0;
  char* end_ = nullptr; // of the bytes read
  char* p_ = nullptr;   // the next byte to look at
  uint64_t rawBase_ = 0;
  bool fileEnds_ = false; // at end_
  StopFinder stops_;      // over p_ to end_

  State state_ = State::BetweenRecords;
  size_t valueStart_ = 0; // of the current field, in the window
  size_t out_ = 0;        // where a quoted value goes on

  uint64_t line_ = 1;
  uint64_t lineStart_ = 0;         // its position
  uint64_t lastLineEndColumn_ = 0; // of the line before
  uint64_t recordLine_ = 1;

  size_t recordStart_ = 0;               // in the window; kept values lie from here on
  std::vector<std::string_view> fields_; // kept, in the window
  size_t fieldCount_ = 0;
  size_t fieldsPerRecord_ = 0; // 0 until the first record
  std::optional<Failure> failure_;
};

Result<bool> RecordReader::Parser::next() {
  for (;;) {
    if (failure_)
      return *failure_;
    switch (parse()) {
    case Step::Record:
      return true;
    case Step::End:
      return false;
    case Step::Failed:
      continue;
    case Step::More:
      // The bytes read so far decide nothing more: a failed read is the
      // failure.
      if (Status read = readMore(); !read)
        failure_ = read.failure();
      continue;
    }
  }
}

// Fields are read in one loop, record after record; a field or record that
// the bytes read so far leave open is taken up where it was left.
RecordReader::Parser::Step RecordReader::Parser::parse() {
  Field field{0, Break::None};
  switch (state_) {
  case State::BetweenRecords: {
    Break next;
    while ((next = breakAt(p_)) == Break::LineEnd) // blank lines make no record
      pastLineEnd(p_);
    if (next == Break::FileEnd)
      return Step::End;
    if (next == Break::More)
      return Step::More;
    recordLine_ = line_;
    recordStart_ = index(p_);
    fields_.clear();
    fieldCount_ = 0;
    break;
  }
  case State::FieldStart:
    break;
  case State::Unquoted:
    field = unquoted(p_);
    break;
  case State::Quoted:
    field = quoted();
    break;
  }
  for (;;) {
    if (field.next == Break::None) { // a field begins
      char* from = commaFields();
      if (p_ == end_ && !fileEnds_) {
        state_ = State::FieldStart; // a quote may follow
        return Step::More;
      }
      if (p_ != end_ && *p_ == '"') {
        valueStart_ = out_ = index(++p_);
        state_ = State::Quoted;
        field = quoted();
      } else {
        valueStart_ = index(p_);
        state_ = State::Unquoted;
        field = unquoted(from);
      }
    }
    if (field.next == Break::More)
      return Step::More;
    if (field.next == Break::Failed)
      return Step::Failed;
    if (fieldCount_ < fieldsKept_)
      fields_.emplace_back(window_ + valueStart_, field.size);
    ++fieldCount_;
    if (field.next != Break::Comma) {
      state_ = State::BetweenRecords;
      return endRecord() ? Step::Record : Step::Failed;
    }
    field.next = Break::None;
  }
}

// The unquoted fields ahead that end in a comma, in a loop of its own that
// keeps its state in registers: most fields are such. Whatever else comes
// is left to the general path, from the start of its field; the place given
// back is where to look on in it.
char* RecordReader::Parser::commaFields() {
  char* p = p_;
  StopFinder finder = stops_;
  size_t count = fieldCount_;
  char* at = finder.commaRuns(p, [&](char* end) {
    if (count < fieldsKept_)
      fields_.emplace_back(p, static_cast<size_t>(end - p));
    ++count;
    p = end + 1;
  });
  p_ = p;
  stops_ = finder;
  fieldCount_ = count;
  return at;
}

// Runs up to the next comma, line end or end, looking on from `from`; a
// quote in it is a failure.
inline Field RecordReader::Parser::unquoted(char* from) {
  char* at = from;
  for (;;) {
    at = stops_.next(at);
    if (at != end_ && *at == ',') { // the most common end by far
      p_ = at + 1;
      return {index(at) - valueStart_, Break::Comma};
    }
    Break next = breakAt(at);
    if (next == Break::More)
      return more(at, nullptr);
    if (next != Break::None) {
      size_t size = index(at) - valueStart_;
      pass(next, at);
      return {size, next};
    }
    if (*at == '"')
      return fail(bareQuote, line_, columnOf(at));
    ++at; // a carriage return that is data
  }
}

// Commas and line ends are data in it, and a doubled quote is one quote; each
// line end becomes one line feed. Those changes move the rest of the value
// down to close the gap.
Field RecordReader::Parser::quoted() {
  char* out = window_ + out_;
  char* run = p_; // data not yet moved down
  char* at = p_;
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
      return fileEnds_ ? fileEndsInQuotedField(end_) : more(at, out);
    if (*at == '"') {
      if (at + 1 != end_ && at[1] == '"') {
        *out++ = '"';
        run = at += 2;
        continue;
      }
      Break next = breakAt(at + 1);
      if (next == Break::More)
        return more(at, out);
      if (next == Break::None)
        return fail(quoteMisplaced, line_, columnOf(at));
      pass(next, at + 1);
      return {index(out) - valueStart_, next};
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
    case Break::More:
      return more(at, out);
    default: // a final carriage return, dropped
      return fileEndsInQuotedField(at);
    }
  }
}

// The field goes on from `at` once more bytes are read; a quoted value so far
// ends at `out`.
Field RecordReader::Parser::more(char* at, char* out) {
  p_ = at;
  if (out != nullptr)
    out_ = index(out);
  return {0, Break::More};
}

// Reported just past the last byte that counts, on that byte's line.
Field RecordReader::Parser::fileEndsInQuotedField(const char* pastLast) {
  if (filePosition(pastLast) == lineStart_)
    return fail(quoteMisplaced, line_ - 1, lastLineEndColumn_ + 1);
  return fail(quoteMisplaced, line_, columnOf(pastLast));
}

// A line ends at a line feed or a carriage return and line feed pair; any
// other carriage return is data, except the file's last byte, which is
// dropped.
Break RecordReader::Parser::breakAt(const char* at) const {
  if (at == end_)
    return fileEnds_ ? Break::FileEnd : Break::More;
  switch (*at) {
  case ',':
    return Break::Comma;
  case '\n':
    return Break::LineEnd;
  case '\r':
    if (at + 1 == end_)
      return fileEnds_ ? Break::FileEnd : Break::More;
    return at[1] == '\n' ? Break::LineEnd : Break::None;
  default:
    return Break::None;
  }
}

// Moves past the comma or line end at `at`; the end stays where it is.
void RecordReader::Parser::pass(Break kind, char* at) {
  if (kind == Break::LineEnd)
    pastLineEnd(at);
  else
    p_ = kind == Break::Comma ? at + 1 : at;
}

// A pair counts as one byte, at its carriage return.
void RecordReader::Parser::pastLineEnd(char* at) {
  lastLineEndColumn_ = columnOf(at);
  ++line_;
  p_ = at + (*at == '\r' ? 2 : 1);
  lineStart_ = filePosition(p_);
}

bool RecordReader::Parser::endRecord() {
  if (fieldsPerRecord_ == 0) {
    fieldsPerRecord_ = fieldCount_;
  } else if (fieldCount_ != fieldsPerRecord_) {
    failure_ = Failure{std::string(recordOnLine) + std::to_string(recordLine_) + ": " +
                       std::string(wrongFieldCount)};
    return false;
  }
  return true;
}

Field RecordReader::Parser::fail(std::string_view base, uint64_t line, uint64_t column) {
  std::string position = std::string(parseErrorOnLine) + std::to_string(line) +
                         std::string(atColumn) + std::to_string(column) + ": " + std::string(base);
  if (line != recordLine_)
    position = std::string(recordOnLine) + std::to_string(recordLine_) + "; " + position;
  failure_ = Failure{std::move(position)};
  return {0, Break::Failed};
}

// One read of sizes_.readSize bytes after the bytes read. When they do not fit,
// the current record's kept values and the bytes not yet looked at move to
// the window's front, and only when they still fill it does it grow. So a
// byte moves only while its record is still open, and the window grows only
// for a record whose kept values do not fit it.
Status RecordReader::Parser::readMore() {
  if (capacity_ - index(end_) < sizes_.readSize) {
    moveToFront();
    if (capacity_ - index(end_) < sizes_.readSize)
      if (Status grown =
              grow(std::max({sizes_.size, 2 * capacity_, index(end_) + sizes_.readSize}));
          !grown)
        return grown;
  }
  Result<size_t> count = source_.read(std::span(end_, sizes_.readSize));
  if (!count)
    return count.failure();
  end_ += count.value();
  fileEnds_ = count.value() == 0;
  stops_ = StopFinder(p_, end_);
  return {};
}

void RecordReader::Parser::moveToFront() {
  size_t keptBegin = recordStart_, keptEnd = recordStart_;
  bool keeping = fieldCount_ < fieldsKept_;
  if (state_ == State::BetweenRecords) {
    keptBegin = keptEnd = index(p_);
    fields_.clear(); // the last record's, given up by asking for the next
  } else if (keeping && state_ == State::Unquoted) {
    keptEnd = index(p_);
  } else if (keeping && state_ == State::Quoted) {
    keptEnd = out_;
  } else if (!fields_.empty()) {
    keptEnd = index(fields_.back().data() + fields_.back().size());
  }
  size_t keptSize = keptEnd - keptBegin;
  size_t unread = static_cast<size_t>(end_ - p_);
  uint64_t position = filePosition(p_);
  if (keptBegin != 0 && keptSize != 0)
    std::memmove(window_, window_ + keptBegin, keptSize);
  if (unread != 0)
    std::memmove(window_ + keptSize, p_, unread);
  for (std::string_view& value : fields_)
    value = std::string_view(value.data() - keptBegin, value.size());
  recordStart_ -= keptBegin;
  if (keeping) {
    valueStart_ -= keptBegin;
    out_ -= keptBegin;
  } else {
    valueStart_ = out_ = keptSize; // a value not kept is only read on
  }
  p_ = window_ + keptSize;
  end_ = p_ + unread;
  rawBase_ = position - keptSize;
}

Status RecordReader::Parser::grow(size_t capacity) {
  size_t at = index(p_), size = index(end_);
  std::vector<size_t> kept;
  for (std::string_view value : fields_)
    kept.push_back(index(value.data()));
  void* grown = std::realloc(window_, capacity + searchSlack);
  if (grown == nullptr)
    return Failure{std::string(reallocPrefix) + std::strerror(ENOMEM)};
  window_ = static_cast<char*>(grown);
  capacity_ = capacity;
  p_ = window_ + at;
  end_ = window_ + size;
  for (size_t i = 0; i < kept.size(); ++i)
    fields_[i] = std::string_view(window_ + kept[i], fields_[i].size());
  return {};
}

RecordReader::RecordReader(ByteSource& source, size_t fieldsKept, ReadWindow window)
    : parser_(std::make_unique<Parser>(source, fieldsKept, window)) {}

RecordReader::~RecordReader() = default;

Result<bool> RecordReader::next() {
  return parser_->next();
}

std::span<const std::string_view> RecordReader::fields() const {
  return parser_->fields();
}

size_t RecordReader::memoryBytes() const {
  return parser_->memoryBytes();
}
