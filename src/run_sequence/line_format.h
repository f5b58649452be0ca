// The line of the chosen access point.
#pragma once

#include "scan_evaluation/scan_evaluation.h"

#include <string>

// "Best AP found: SSID=..., BSSID=..., RSSI=... dBm, Frequency=... GHz"
std::string bestAPLine(const AccessPoint& accessPoint);
