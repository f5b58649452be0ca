/*
 * Both commands run the tool through runTool with a fixed switch as the first argument. A failure
 * comes back with the command's own prefix, and the success line is printed only after the tool
 * has ended with exit code 0.
 */
#include "tool_driver/tool_commands.h"

#include "support/scan_file_name.h"
#include "support/user_texts.h"
#include "tool_driver/tool_start.h"

Status runWifiInfoViewExport(SystemInterface& system, const WifiInfoView& tool) {
  Status ran = runTool(system, tool.path, {"/scomma", std::string(scanFileName)});
  if (!ran)
    return wrapFailure(exportFailedPrefix, ran.failure());
  system.printLine(exportedLine());
  return {};
}

Status connectToAP(SystemInterface& system, const WifiInfoView& tool, std::string_view ssid,
                   std::string_view bssid) {
  Status ran = runTool(system, tool.path, {"/ConnectAP", std::string(ssid), std::string(bssid)});
  if (!ran)
    return wrapFailure(connectFailedPrefix, ran.failure());
  system.printLine(connectedLine(ssid, bssid));
  return {};
}
