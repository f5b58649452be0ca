// Scans as the outside tool writes them, and how a test compares the choice
// made from one.
#pragma once

#include "memory_source.h"
#include "scan_evaluation/choice.h"

#include <bit>
#include <gtest/gtest.h>
#include <string>
#include <variant>

// The scan as the outside tool writes it: nine fields, the four read ones at
// 0, 1, 3 and 6.
inline const std::string header = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,"
                                  "Security,Company\n";

inline std::string row(std::string_view ssid, std::string_view bssid, std::string_view rssi,
                       std::string_view frequency) {
  return std::string(ssid) + "," + std::string(bssid) + ",802.11ac," + std::string(rssi) + ",80," +
         "36," + std::string(frequency) + ",WPA2-Enterprise,Vendor\n";
}

struct Expected {
  std::string SSID;
  std::string BSSID;
  int64_t RSSI = 0;
  double Frequency = 0;
};

// A failure text, or the access point; compared field by field, the
// frequency bit for bit.
inline void expectChoice(const Result<AccessPoint>& chosen,
                         const std::variant<Expected, std::string>& expected) {
  if (const std::string* failure = std::get_if<std::string>(&expected)) {
    ASSERT_FALSE(chosen.ok()) << "chose " << chosen.value().SSID << " " << chosen.value().BSSID;
    EXPECT_EQ(chosen.failure().text, *failure);
    return;
  }
  const Expected& ap = std::get<Expected>(expected);
  ASSERT_TRUE(chosen.ok()) << chosen.failure().text;
  EXPECT_EQ(chosen.value().SSID, ap.SSID);
  EXPECT_EQ(chosen.value().BSSID, ap.BSSID);
  EXPECT_EQ(chosen.value().RSSI, ap.RSSI);
  EXPECT_EQ(std::bit_cast<uint64_t>(chosen.value().Frequency),
            std::bit_cast<uint64_t>(ap.Frequency));
}

inline Result<AccessPoint> chooseFrom(std::string scan) {
  MemorySource source(std::move(scan));
  return chooseAccessPoint(source);
}

inline const std::string noneFound = "no suitable 5G eduroam AP found";

struct ChoiceCase {
  const char* name;
  std::string scan;
  std::variant<Expected, std::string> expected;
};
