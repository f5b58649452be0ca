#include "scan_evaluation/scan_diagnosis.h"

#include "scan_evaluation/row_fields.h"

#include <optional>
#include <span>
#include <string_view>

namespace {

ScanDiagnosis only(ScanCase kind) {
  ScanDiagnosis diagnosis;
  diagnosis.kind = kind;
  return diagnosis;
}

} // namespace

ScanDiagnosis diagnoseScan(ByteSource& scan) {
  RecordReader reader(scan, fieldsRead);
  bool anyRow = false, suitable = false, eduroamAtFiveGHz = false;
  std::optional<ScanDiagnosis> strongestBelow;
  for (bool header = true;; header = false) {
    Result<bool> read = reader.next();
    // As in the choice, a failure anywhere outweighs every row.
    if (!read)
      return {ScanCase::unreadable, 0, 0, read.failure().text};
    if (!read.value())
      break;
    if (header)
      continue;
    anyRow = true;
    std::span<const std::string_view> fields = reader.fields();
    if (fields.size() < fieldsRead || !isEduroamName(fields[nameField]))
      continue;
    std::optional<int64_t> rssi = parseSignal(fields[signalField]);
    std::optional<double> freq = parseFrequency(fields[frequencyField]);
    if (!rssi || !freq)
      continue;
    if (isFiveGHz(*freq)) {
      eduroamAtFiveGHz = true;
      suitable = suitable || *rssi > signalFloor;
    } else if (!strongestBelow || *rssi > strongestBelow->RSSI) {
      strongestBelow = ScanDiagnosis{ScanCase::eduroamBelow5GHz, *rssi, *freq, {}};
    }
  }
  if (!anyRow)
    return only(ScanCase::noAccessPoints);
  if (suitable)
    return only(ScanCase::suitable);
  if (eduroamAtFiveGHz)
    return only(ScanCase::eduroamTooWeak);
  if (strongestBelow)
    return *strongestBelow;
  return only(ScanCase::noEduroam);
}
