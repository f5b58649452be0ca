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
                        std::string readerText = {}, size_t eduroamColumn = 0) {
  return {kind, rssi, frequency, std::move(readerText), eduroamColumn};
}

ScanDiagnosis unreadableInColumn(size_t column) {
  return diagnosis(ScanCase::eduroamUnreadable, 0, 0, {}, column);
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
      {"eduroam in no column at all", header + row("campus", "-40", "eduroam-5.5"),
       diagnosis(ScanCase::noEduroam)},
      {"eduroam rows whose signal or frequency cannot be read",
       header + row("eduroam", "-4_0", "5.5") + row("eduroam", "-40", "5 GHz"),
       unreadableInColumn(1)},
      {"frequencies written with a decimal comma",
       header + row("eduroam", "-40", "\"5,180\"") + row("eduroam", "-50", "\"2,412\""),
       unreadableInColumn(1)},
      {"an unreadable eduroam row outweighs a readable one below 5 GHz",
       header + row("eduroam", "-40", "2.412") + row("eduroam", "-50", "\"5,180\""),
       unreadableInColumn(1)},
      {"columns reordered: the name in another column",
       "MAC Address,SSID,PHY Type,RSSI,Signal Quality,Channel,Frequency\n"
       "AA:BB,campus,802.11ac,-40,80,36,5.18\n"
       "AA:CC,eduroam,802.11ac,-40,80,36,5.18\n",
       unreadableInColumn(2)},
      {"fewer than seven fields: eduroam's signal and frequency are not there",
       "a,b,c\neduroam,AA,-40\n", unreadableInColumn(1)},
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
    EXPECT_EQ(got.eduroamColumn, c.expected.eduroamColumn);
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
