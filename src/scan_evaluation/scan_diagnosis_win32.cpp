#include "scan_evaluation/scan_diagnosis.h"
#include "scan_evaluation/scan_file_win32.h"

Result<ScanDiagnosis> diagnoseScanFile(const std::string& path) {
  Result<UniqueHandle> file = openScanFile(path);
  if (!file)
    return file.failure();
  ScanFile source(file.value().get(), path);
  return diagnoseScan(source);
}
