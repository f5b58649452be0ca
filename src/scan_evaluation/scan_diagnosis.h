// Why a scan offered nothing to connect to: the scan read again, by the
// choice's own rules, for the launcher's explanation of a failed run.
#pragma once

#include "scan_evaluation/record_reader.h"
#include "support/result.h"

#include <cstdint>
#include <string>

enum class ScanCase {
  unreadable,        // the reader refused the file
  noAccessPoints,    // no row after the header
  suitable,          // a row the choice would take
  eduroamUnreadable, // rows name eduroam, but not where the program reads the name,
                     // or their signal or frequency cannot be read
  eduroamTooWeak,    // eduroam at 5 GHz or above, none stronger than the floor
  eduroamBelow5GHz,  // eduroam only below 5 GHz
  noEduroam,         // no row names eduroam in any column
};

struct ScanDiagnosis {
  ScanCase kind = ScanCase::noAccessPoints;
  // For eduroamBelow5GHz: the strongest such row's signal and frequency.
  int64_t RSSI = 0;
  double Frequency = 0;
  // For unreadable: the reader's failure text.
  std::string readerText;
  // For eduroamUnreadable: the column, from 1, in which the first such row
  // names eduroam.
  size_t eduroamColumn = 0;
};

// The first case in the order above that the scan shows.
ScanDiagnosis diagnoseScan(ByteSource& scan);

// The same for the file at `path`, opened as the choice opens the scan file;
// fails only when it cannot be opened.
Result<ScanDiagnosis> diagnoseScanFile(const std::string& path);
