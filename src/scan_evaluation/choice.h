// From the scan's bytes to the access point, in one pass: each row is
// weighed as soon as the reader has it, and only the best so far is kept.
#pragma once

#include "scan_evaluation/record_reader.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/result.h"

// The eduroam row at 5 GHz or above with the strongest signal above -100 dBm,
// the first one of equals; the first record is the header and never chosen.
// A reader failure anywhere in `scan` wins over every row, after the prefix
// "error reading CSV: "; a read failure is passed on unchanged after it.
Result<AccessPoint> chooseAccessPoint(ByteSource& scan);
