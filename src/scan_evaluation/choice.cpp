#include "scan_evaluation/choice.h"

#include "scan_evaluation/row_fields.h"
#include "support/user_texts.h"

#include <optional>
#include <span>
#include <string_view>

Result<AccessPoint> chooseAccessPoint(ByteSource& scan) {
  RecordReader reader(scan, fieldsRead);
  int64_t bestRSSI = signalFloor;
  std::optional<AccessPoint> bestAP;
  for (bool header = true;; header = false) {
    Result<bool> read = reader.next();
    if (!read)
      return wrapFailure(scanReadFailedPrefix, read.failure());
    if (!read.value())
      break;
    std::span<const std::string_view> fields = reader.fields();
    // Every record has the header's field count: with fewer than seven, no
    // row is looked at.
    if (header || fields.size() < fieldsRead)
      continue;
    if (!isEduroamName(fields[nameField]))
      continue;
    std::optional<int64_t> rssi = parseSignal(fields[signalField]);
    // Checked before the frequency, which is dearer to read: the tests have
    // no effects, so their order does not change the choice.
    if (!rssi || *rssi <= bestRSSI)
      continue;
    std::optional<double> freq = parseFrequency(fields[frequencyField]);
    if (!freq || !isFiveGHz(*freq))
      continue;
    // Copied out: the fields last only until the next record.
    bestAP = AccessPoint{std::string(fields[nameField]), std::string(fields[hardwareAddressField]),
                         *rssi, *freq};
    bestRSSI = *rssi;
  }
  if (!bestAP)
    return Failure{std::string(noSuitableAccessPoint)};
  return std::move(*bestAP);
}
