#include "scan_evaluation/choice.h"

#include "scan_evaluation/field_tests.h"

#include <optional>
#include <string>

Result<Records> readScan(ByteSource& scan) {
  Result<Records> records = readRecords(scan);
  if (!records)
    return wrapFailure("error reading CSV: ", records.failure());
  return records;
}

Result<AccessPoint> chooseAccessPoint(const Records& records) {
  constexpr size_t nameField = 0, hardwareAddressField = 1, signalField = 3, frequencyField = 6;
  constexpr size_t fieldsRead = 7;
  int64_t bestRSSI = -100;
  std::optional<AccessPoint> bestAP;
  // Every record has the header's field count: with fewer than seven, no row
  // is looked at.
  size_t fieldCount = records.fieldsPerRecord();
  Records::Cursor cursor(records);
  for (size_t i = 0; i < fieldCount; ++i)
    cursor.next(); // the header
  for (size_t row = 1; row < records.size() && fieldCount >= fieldsRead; ++row) {
    std::string_view fields[fieldsRead];
    for (std::string_view& field : fields)
      field = cursor.next();
    for (size_t i = fieldsRead; i < fieldCount; ++i)
      cursor.next();
    if (!isEduroamName(fields[nameField]))
      continue;
    std::optional<int64_t> rssi = parseSignal(fields[signalField]);
    // Checked before the frequency, which is dearer to read: the tests have
    // no effects, so their order does not change the choice.
    if (!rssi || *rssi <= bestRSSI)
      continue;
    std::optional<double> freq = parseFrequency(fields[frequencyField]);
    // Written so that NaN passes: it is not less than 5.
    if (!freq || *freq < 5.0)
      continue;
    bestAP = AccessPoint{std::string(fields[nameField]), std::string(fields[hardwareAddressField]),
                         *rssi, *freq};
    bestRSSI = *rssi;
  }
  if (!bestAP)
    return Failure{"no suitable 5G eduroam AP found"};
  return std::move(*bestAP);
}
