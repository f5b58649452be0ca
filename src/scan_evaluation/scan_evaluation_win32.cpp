#include "scan_evaluation/choice.h"
#include "scan_evaluation/scan_evaluation.h"
#include "scan_evaluation/scan_file_win32.h"
#include "support/scan_file_name.h"
#include "support/user_texts.h"

Result<AccessPoint> findBestEduroamAP() {
  Result<UniqueHandle> file = openScanFile(std::string(scanFileName));
  if (!file)
    return wrapFailure(scanOpenFailedPrefix, file.failure());
  ScanFile source(file.value().get(), std::string(scanFileName));
  // The file is closed as this returns, before the caller has the result.
  return chooseAccessPoint(source);
}
