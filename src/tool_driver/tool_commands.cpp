#include "support/console.h"
#include "support/scan_file.h"
#include "tool_driver/launcher.h"
#include "tool_driver/tool_driver.h"

Status runWifiInfoViewExport() {
  Status ran = runTool(wifiInfoViewPath, {"/scomma", std::string(scanFileName)});
  if (!ran)
    return wrapFailure("error running WifiInfoView: ", ran.failure());
  printLine("Exported Wi-Fi data to " + std::string(scanFileName));
  return {};
}

Status connectToAP(std::string_view ssid, std::string_view bssid) {
  Status ran = runTool(wifiInfoViewPath, {"/ConnectAP", std::string(ssid), std::string(bssid)});
  if (!ran)
    return wrapFailure("error connecting to AP: ", ran.failure());
  printLine("Connected to SSID: " + std::string(ssid) + ", BSSID: " + std::string(bssid));
  return {};
}
