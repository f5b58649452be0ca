// Running the outside Wi-Fi tool, wifiinfoview.exe.
#pragma once

#include "support/result.h"

#include <string>
#include <string_view>

// The tool's full path, set once by locateWifiInfoView before the run begins.
extern std::string wifiInfoViewPath;

// Finds the tool beside the program, else in the working directory. Stops the
// program (exit status 2) when the working directory cannot be obtained.
void locateWifiInfoView();

// Has the tool export its scan into the scan file; prints its line on success.
Status runWifiInfoViewExport();

// Has the tool connect to the access point; prints its line on success.
Status connectToAP(std::string_view ssid, std::string_view bssid);
