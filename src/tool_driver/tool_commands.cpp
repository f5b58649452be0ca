#include "tool_driver/tool_commands.h"

#include "support/console.h"
#include "support/scan_file_name.h"
#include "support/user_texts.h"
#include "tool_driver/tool_start.h"

Status runWifiInfoViewExport(const WifiInfoView& tool) {
  Status ran = runTool(tool.path, {"/scomma", std::string(scanFileName)});
  if (!ran)
    return wrapFailure(exportFailedPrefix, ran.failure());
  printLine(exportedLine());
  return {};
}

Status connectToAP(const WifiInfoView& tool, std::string_view ssid, std::string_view bssid) {
  Status ran = runTool(tool.path, {"/ConnectAP", std::string(ssid), std::string(bssid)});
  if (!ran)
    return wrapFailure(connectFailedPrefix, ran.failure());
  printLine(connectedLine(ssid, bssid));
  return {};
}
