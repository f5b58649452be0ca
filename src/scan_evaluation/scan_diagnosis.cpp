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

// The column, from 1, of the first field that names eduroam; 0 for none.
size_t eduroamColumn(std::span<const std::string_view> fields) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (isEduroamName(fields[i]))
      return i + 1;
  return 0;
}

} // namespace

ScanDiagnosis diagnoseScan(ByteSource& scan) {
  // Every field is kept: eduroam may be named in a column the choice never reads.
  RecordReader reader(scan);
  bool anyRow = false, suitable = false, eduroamAtFiveGHz = false;
  size_t unreadableColumn = 0;
  std::optional<ScanDiagnosis> strongestBelow;
  for (bool header = true;; header = false) {
    Result<bool> read = reader.next();
    // As in the choice, a failure anywhere outweighs every row.
    if (!read)
      return {ScanCase::unreadable, 0, 0, read.failure().text, 0};
    if (!read.value())
      break;
    if (header)
      continue;
    anyRow = true;
    std::span<const std::string_view> fields = reader.fields();
    size_t column = eduroamColumn(fields);
    if (column == 0)
      continue;
    std::optional<int64_t> rssi;
    std::optional<double> freq;
    if (column == nameField + 1 && fields.size() >= fieldsRead) {
      rssi = parseSignal(fields[signalField]);
      freq = parseFrequency(fields[frequencyField]);
    }
    if (!rssi || !freq) {
      if (unreadableColumn == 0)
        unreadableColumn = column;
      continue;
    }
    if (isFiveGHz(*freq)) {
      eduroamAtFiveGHz = true;
      suitable = suitable || *rssi > signalFloor;
    } else if (!strongestBelow || *rssi > strongestBelow->RSSI) {
      strongestBelow = ScanDiagnosis{ScanCase::eduroamBelow5GHz, *rssi, *freq, {}, 0};
    }
  }
  if (!anyRow)
    return only(ScanCase::noAccessPoints);
  if (suitable)
    return only(ScanCase::suitable);
  if (unreadableColumn != 0) {
    ScanDiagnosis diagnosis = only(ScanCase::eduroamUnreadable);
    diagnosis.eduroamColumn = unreadableColumn;
    return diagnosis;
  }
  if (eduroamAtFiveGHz)
    return only(ScanCase::eduroamTooWeak);
  if (strongestBelow)
    return *strongestBelow;
  return only(ScanCase::noEduroam);
}
