// The program's entry: locate the tool, then export, choose, connect and
// clean up, stopping at the first stage that fails. Arguments are ignored.
#include "run_sequence/line_format.h"
#include "run_sequence/removal.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/console.h"
#include "support/scan_file_name.h"
#include "support/user_texts.h"
#include "tool_driver/locate.h"
#include "tool_driver/system_interface.h"
#include "tool_driver/tool_commands.h"

namespace {

// A script or scheduled task must be able to tell a connection from a failed
// stage, and both from a run that never began. A failed clean-up still counts
// as connected.
constexpr int exitConnected = 0;
constexpr int exitStageFailed = 1;
constexpr int exitStartupStop = 2;

int stageFailed(const Failure& failure) {
  printLine(failure.text);
  return exitStageFailed;
}

int runSequence(SystemInterface& system, const WifiInfoView& tool) {
  if (Status exported = runWifiInfoViewExport(system, tool); !exported)
    return stageFailed(exported.failure());

  Result<AccessPoint> bestAP = findBestEduroamAP();
  if (!bestAP)
    return stageFailed(bestAP.failure());
  printLine(bestAPLine(bestAP.value()));

  if (Status connected = connectToAP(system, tool, bestAP.value().SSID, bestAP.value().BSSID);
      !connected)
    return stageFailed(connected.failure());

  if (Status removed = removeFileOrEmptyDirectory(scanFileName); removed)
    printLine(cleanedUpLine());
  else
    printLine(cleanUpFailedLine(removed.failure().text));
  return exitConnected;
}

} // namespace

int main() {
  WindowsSystem system;
  // Fixed here, once, before the run begins.
  Result<WifiInfoView> tool = locateWifiInfoView(system);
  if (!tool) {
    writeStandardError(tool.failure().text);
    return exitStartupStop;
  }
  return runSequence(system, tool.value());
}
