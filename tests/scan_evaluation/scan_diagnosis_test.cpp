#include "memory_source.h"
#include "scan_evaluation/scan_diagnosis.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string header = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,"
                           "Security,Company\n";

std::string row(std::string_view ssid, std::string_view rssi, std::string_view frequency) {
  return std::string(ssid) + ",AA:BB,802.11ac," + std::string(rssi) + ",80,36," +
         std::string(frequency) + ",WPA2-Enterprise,Vendor\n";
}

ScanDiagnosis diagnosis(ScanCase kind, int64_t rssi = 0, double frequency = 0,
                        std::string readerText = {}) {
  return {kind, rssi, frequency, std::move(readerText)};
}

struct DiagnosisCase {
  const char* name;
  std::string scan;
  ScanDiagnosis expected;
};

TEST(ScanDiagnosis, NamesTheFirstCaseTheScanShows) {
  const DiagnosisCase cases[] = {
      {"empty file", "", diagnosis(ScanCase::noAccessPoints)},
      {"header only", header, diagnosis(ScanCase::noAccessPoints)},
      {"other networks only", header + row("campus", "-40", "5.5"), diagnosis(ScanCase::noEduroam)},
      {"eduroam rows with unreadable fields count as none",
       header + row("eduroam", "-4_0", "5.5") + row("eduroam", "-40", "5 GHz"),
       diagnosis(ScanCase::noEduroam)},
      {"fewer than seven fields: no row is looked at", "a,b,c\neduroam,AA,-40\n",
       diagnosis(ScanCase::noEduroam)},
      {"eduroam below 5 GHz: the strongest such row",
       header + row("eduroam", "-70", "2.412") + row("EDUROAM", "-45", "2.437") +
           row("eduroam", "-45", "2.462") + row("campus", "-30", "5.5"),
       diagnosis(ScanCase::eduroamBelow5GHz, -45, 2.437)},
      {"eduroam at 5 GHz too weak wins over eduroam below 5 GHz",
       header + row("eduroam", "-40", "2.412") + row("eduroam", "-100", "5.18"),
       diagnosis(ScanCase::eduroamTooWeak)},
      {"a row the choice takes, NaN included",
       header + row("eduroam", "-40", "2.412") + row("Eduroam", "-99", "NaN"),
       diagnosis(ScanCase::suitable)},
      {"a reader failure after a suitable row",
       header + row("eduroam", "-50", "5.18") + "eduroam,AA\n",
       diagnosis(ScanCase::unreadable, 0, 0, "record on line 3: wrong number of fields")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.scan, 3);
    ScanDiagnosis got = diagnoseScan(source);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.RSSI, c.expected.RSSI);
    EXPECT_EQ(got.Frequency, c.expected.Frequency);
    EXPECT_EQ(got.readerText, c.expected.readerText);
  }
}

TEST(ScanDiagnosis, AReadFailureIsPassedOnUnchanged) {
  MemorySource source(header + row("eduroam", "-50", "5.18"), 5,
                      "read x: The device is not ready.");
  ScanDiagnosis got = diagnoseScan(source);
  EXPECT_EQ(got.kind, ScanCase::unreadable);
  EXPECT_EQ(got.readerText, "read x: The device is not ready.");
}

} // namespace
