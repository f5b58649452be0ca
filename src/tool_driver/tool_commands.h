// The tool's two commands, which the run sequence calls in turn.
#pragma once

#include "support/result.h"
#include "tool_driver/locate.h"
#include "tool_driver/system_interface.h"

#include <string_view>

// Has the tool export its scan into the scan file; prints its line on success.
Status runWifiInfoViewExport(SystemInterface& system, const WifiInfoView& tool);

// Has the tool connect to the access point; prints its line on success.
Status connectToAP(SystemInterface& system, const WifiInfoView& tool, std::string_view ssid,
                   std::string_view bssid);
