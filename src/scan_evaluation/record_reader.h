// The record reader: comma-separated records from the scan file's bytes. Only
// line feed, carriage return, comma and double quote mean anything to it.
#pragma once

#include "scan_evaluation/records.h"
#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// Fed the file in pieces of any size, then told that it ended; the result does
// not depend on where the pieces split. Does no I/O of its own.
class RecordReader {
public:
  // Reads the next piece of the file. Gives false once reading has failed;
  // later pieces are then ignored.
  bool feed(std::string_view piece);

  // The file ended: all its records, or the first failure in it.
  Result<Records> finish();

private:
  enum class State { RecordStart, FieldStart, Unquoted, Quoted, QuoteInQuoted, Failed };

  void feedChunk(std::string_view chunk);
  const char* readRecordStart(const char* p, const char* end);
  const char* readFieldStart(const char* p, const char* end);
  const char* readUnquoted(const char* p, const char* end);
  const char* readQuoted(const char* p, const char* end);
  const char* readQuoteInQuoted(const char* p, const char* end);
  const char* readCarriageReturn(const char* p, const char* end);
  const char* readPlainFields(const char* p, const char* end);
  void appendValue(const char* p, const char* stop, const char* end);

  void lineEnd(uint64_t at, uint64_t nextLineStart);
  void dataCarriageReturn();
  void beginRecord();
  void endField();
  void endRecord();
  void fail(std::string_view base, uint64_t line, uint64_t column);
  void failQuote();

  uint64_t offsetOf(const char* p) const { return consumed_ + static_cast<uint64_t>(p - piece_); }
  uint64_t columnOf(uint64_t offset) const { return offset - lineStart_ + 1; }

  State state_ = State::RecordStart;
  Records records_;
  size_t fieldsInRecord_ = 0;
  uint64_t valueStart_ = 0; // of the field being read, in the records' bytes
  std::string failure_;

  const char* piece_ = nullptr;        // the piece being read
  uint64_t consumed_ = 0;              // file offset of piece_
  bool pendingCarriageReturn_ = false; // the last piece ended in one
  uint64_t line_ = 1;
  uint64_t lineStart_ = 0;         // file offset of the line's first byte
  uint64_t lastLineEndColumn_ = 0; // where the line before ended
  uint64_t recordLine_ = 0;
  uint64_t quoteOffset_ = 0; // a quote in a quoted field that may close it
};

// Reads `bytes` as a whole file.
Result<Records> readRecords(std::string_view bytes);
