// From the scan's bytes to the access point: reading the records through one
// read buffer, then one walk over them.
#pragma once

#include "scan_evaluation/records.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/result.h"

#include <cstddef>
#include <span>

// Where the scan's bytes come from: the scan file, or memory in tests.
class ByteSource {
public:
  virtual ~ByteSource() = default;

  // Reads up to buffer.size() bytes into `buffer`: the number read, 0 at the
  // end, or the failure of the read.
  virtual Result<size_t> read(std::span<char> buffer) = 0;
};

// The size of the one read buffer that the scan is read through.
inline constexpr size_t scanReadSize = 4096;

// Reads all records from `scan`. A read failure is passed on unchanged, after
// the prefix "error reading CSV: " that every failure here gets.
Result<Records> readScan(ByteSource& scan);

// The eduroam row at 5 GHz or above with the strongest signal above -100 dBm,
// the first one of equals; the first record is the header and never chosen.
Result<AccessPoint> chooseAccessPoint(const Records& records);
