// The program's entry: locate the tool, then export, choose, connect and
// clean up, stopping at the first stage that fails.
#include "run_sequence/line_format.h"
#include "run_sequence/removal.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/console.h"
#include "support/scan_file.h"
#include "tool_driver/tool_driver.h"

namespace {

// A script or scheduled task must be able to tell a connection from a failed
// stage. A failed clean-up still counts as connected.
constexpr int exitConnected = 0;
constexpr int exitStageFailed = 1;

int stageFailed(const Failure& failure) {
  printLine(failure.text);
  return exitStageFailed;
}

int runSequence() {
  if (Status exported = runWifiInfoViewExport(); !exported)
    return stageFailed(exported.failure());

  Result<AccessPoint> bestAP = findBestEduroamAP();
  if (!bestAP)
    return stageFailed(bestAP.failure());
  printLine(bestAPLine(bestAP.value()));

  if (Status connected = connectToAP(bestAP.value().SSID, bestAP.value().BSSID); !connected)
    return stageFailed(connected.failure());

  if (Status removed = removeFileOrEmptyDirectory(scanFileName); removed)
    printLine(cleanedUpLine());
  else
    printLine(cleanUpFailedLine(removed.failure()));
  return exitConnected;
}

} // namespace

int main() {
  locateWifiInfoView();
  return runSequence();
}
