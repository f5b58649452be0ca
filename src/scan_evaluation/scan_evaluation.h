// Reading the scan file and choosing the access point to connect to.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>

struct AccessPoint {
  std::string SSID;  // exactly as read, letter case kept
  std::string BSSID; // exactly as read, never validated
  int64_t RSSI;      // dBm
  double Frequency;  // GHz
};

// Opens the scan file in the working directory, reads all its records, closes
// it, and gives back the strongest eduroam access point at 5 GHz or above with
// a signal above -100 dBm.
Result<AccessPoint> findBestEduroamAP();
