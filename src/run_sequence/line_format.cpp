#include "run_sequence/line_format.h"

#include "support/number_format.h"
#include "support/user_texts.h"

std::string bestAPLine(const AccessPoint& accessPoint) {
  return bestAPFoundLine(accessPoint.SSID, accessPoint.BSSID, formatInteger(accessPoint.RSSI),
                         formatFixed3(accessPoint.Frequency));
}
