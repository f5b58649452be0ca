#include "scan_evaluation/choice.h"

#include "scan_evaluation/field_tests.h"
#include "scan_evaluation/record_reader.h"

#include <optional>
#include <string>

Result<Records> readScan(ByteSource& scan) {
  RecordReader reader;
  char buffer[scanReadSize];
  for (;;) {
    Result<size_t> count = scan.read(buffer);
    if (!count)
      return wrapFailure("error reading CSV: ", count.failure());
    // Reading stops at the first failure, whether in the bytes or of the read.
    if (count.value() == 0 || !reader.feed({buffer, count.value()}))
      break;
  }
  Result<Records> records = reader.finish();
  if (!records)
    return wrapFailure("error reading CSV: ", records.failure());
  return records;
}

Result<AccessPoint> chooseAccessPoint(const Records& records) {
  constexpr size_t nameField = 0, hardwareAddressField = 1, signalField = 3, frequencyField = 6;
  int64_t bestRSSI = -100;
  std::optional<AccessPoint> bestAP;
  for (size_t row = 1; row < records.size(); ++row) {
    if (records.fieldCount(row) < 7 || !isEduroamName(records.field(row, nameField)))
      continue;
    std::optional<int64_t> rssi = parseSignal(records.field(row, signalField));
    if (!rssi)
      continue;
    std::optional<double> freq = parseFrequency(records.field(row, frequencyField));
    // Written so that NaN passes: it is not less than 5.
    if (!freq || *freq < 5.0)
      continue;
    if (*rssi <= bestRSSI)
      continue;
    bestAP = AccessPoint{std::string(records.field(row, nameField)),
                         std::string(records.field(row, hardwareAddressField)), *rssi, *freq};
    bestRSSI = *rssi;
  }
  if (!bestAP)
    return Failure{"no suitable 5G eduroam AP found"};
  return std::move(*bestAP);
}
