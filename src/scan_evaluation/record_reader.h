// The record reader: comma-separated records from the scan file's bytes. Only
// line feed, carriage return, comma and double quote mean anything to it.
#pragma once

#include "support/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// Where the scan's bytes come from: the scan file, or memory in tests.
class ByteSource {
public:
  virtual ~ByteSource() = default;

  // Reads up to buffer.size() bytes into `buffer`: the number read, 0 at the
  // end, or the failure of the read.
  virtual Result<size_t> read(std::span<char> buffer) = 0;
};

// The size of each read.
inline constexpr size_t scanReadSize = 4096;

// The size of the window the bytes are read into at first. A record whose
// kept fields do not fit grows it.
inline constexpr size_t scanWindowSize = 64 * 1024;

// The window's size at first and the size of each read into it, both one
// byte at least. The program reads the scan with the sizes above; tests take
// tiny ones, so that the window's edge falls all through a small scan.
struct ReadWindow {
  size_t size = scanWindowSize;
  size_t readSize = scanReadSize;
};

// Reads the records one at a time, each handed over as soon as it is
// complete. It holds the window and the current record's kept fields, never
// the file: its memory does not grow with the file's size.
class RecordReader {
public:
  // Keeps the values of each record's first `fieldsKept` fields; the others
  // are read and checked, then dropped.
  explicit RecordReader(ByteSource& source, size_t fieldsKept = SIZE_MAX, ReadWindow window = {});
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Reads on to the end of the next record: true with its fields in fields(),
  // false at the end of the file, or the first failure in the bytes. A read
  // failure is passed on unchanged, unless the bytes before it already decide
  // a failure of their own. After a failure there is nothing more to read.
  Result<bool> next();

  // The kept fields of the record that next() gave, valid until it is called
  // again. Every record has the first record's field count; fewer are here
  // only when fewer are kept.
  std::span<const std::string_view> fields() const;

  // The memory held, slack included.
  size_t memoryBytes() const;

private:
  class Parser;
  std::unique_ptr<Parser> parser_;
};
