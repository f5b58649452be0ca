#include "run_sequence/line_format.h"
#include "support/user_texts.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace std::string_literals;

TEST(BestAPLine, PutsTheTextsInByteForByte) {
  // Percent signs, bytes that are not UTF-8, a NUL and spaces pass unchanged.
  AccessPoint accessPoint{"Edu%sroam \xFF\0x"s, " 00:1A:%d:\xC3\xA9 ", -42, 5.18};
  EXPECT_EQ(bestAPLine(accessPoint),
            "Best AP found: SSID=Edu%sroam \xFF\0x, BSSID= 00:1A:%d:\xC3\xA9 , "
            "RSSI=-42 dBm, Frequency=5.180 GHz"s);
}

TEST(BestAPLine, ShowsSpecialFrequencies) {
  AccessPoint accessPoint{"eduroam", "b", -60, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(bestAPLine(accessPoint),
            "Best AP found: SSID=eduroam, BSSID=b, RSSI=-60 dBm, Frequency=NaN GHz");
  accessPoint.Frequency = std::numeric_limits<double>::infinity();
  EXPECT_EQ(bestAPLine(accessPoint),
            "Best AP found: SSID=eduroam, BSSID=b, RSSI=-60 dBm, Frequency=+Inf GHz");
}

TEST(CleanUpLines, NameTheScanFile) {
  EXPECT_EQ(cleanedUpLine(), "Cleaned up wifi_networks.csv");
  EXPECT_EQ(cleanUpFailedLine("remove wifi_networks.csv: gone"),
            "Error cleaning up wifi_networks.csv: remove wifi_networks.csv: gone");
}

} // namespace
