// The record reader: comma-separated records from the scan file's bytes. Only
// line feed, carriage return, comma and double quote mean anything to it.
#pragma once

#include "scan_evaluation/records.h"
#include "support/result.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Where the scan's bytes come from: the scan file, or memory in tests.
class ByteSource {
public:
  virtual ~ByteSource() = default;

  // The number of bytes expected, 0 when not known; reading goes on until a
  // read gives 0 bytes all the same.
  virtual uint64_t sizeHint() { return 0; }

  // Reads up to buffer.size() bytes into `buffer`: the number read, 0 at the
  // end, or the failure of the read.
  virtual Result<size_t> read(std::span<char> buffer) = 0;
};

// The size of each read.
inline constexpr size_t scanReadSize = 4096;

// Reads the whole of `source` into memory, then splits it into records: the
// records, or the first failure in the bytes. When a read fails, or memory
// runs out, a failure in the bytes read before it still comes first.
Result<Records> readRecords(ByteSource& source);
