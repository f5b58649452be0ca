// From the scan's bytes to the access point: reading the records, then one
// walk over them.
#pragma once

#include "scan_evaluation/record_reader.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/result.h"

// Reads all records from `scan`. A read failure is passed on unchanged, after
// the prefix "error reading CSV: " that every failure here gets.
Result<Records> readScan(ByteSource& scan);

// The eduroam row at 5 GHz or above with the strongest signal above -100 dBm,
// the first one of equals; the first record is the header and never chosen.
Result<AccessPoint> chooseAccessPoint(const Records& records);
