#include "memory_source.h"
#include "scan_evaluation/choice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The scan as the outside tool writes it: nine fields, the four read ones at
// 0, 1, 3 and 6.
const std::string header = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,"
                           "Security,Company\n";

std::string row(std::string_view ssid, std::string_view bssid, std::string_view rssi,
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
void expectChoice(const Result<AccessPoint>& chosen,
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

Result<AccessPoint> chooseFrom(std::string scan) {
  MemorySource source(std::move(scan));
  return chooseAccessPoint(source);
}

const std::string noneFound = "no suitable 5G eduroam AP found";

struct ChoiceCase {
  const char* name;
  std::string scan;
  std::variant<Expected, std::string> expected;
};

TEST(Choice, WalksTheRowsWithTheSixTests) {
  const ChoiceCase cases[] = {
      {"empty file", "", noneFound},
      {"blank lines only", "\n\r\n\n", noneFound},
      {"header only", header, noneFound},
      {"header that would be the best is skipped",
       row("eduroam", "AA", "-30", "5.5") + row("eduroam", "BB", "-70", "5.2"),
       Expected{"eduroam", "BB", -70, 5.2}},
      {"fewer than seven fields", "a,b,c,d,e,f\neduroam,AA,x,-50,x,5.5\n", noneFound},
      {"strongest wins, the first of equals",
       header + row("eduroam", "A1", "-101", "5.18") + row("eduroam", "A2", "-100", "5.18") +
           row("eduroam", "A3", "-60", "5.5") + row("eduroam", "A4", "-60", "5.18") +
           row("eduroam", "A5", "-61", "5.18"),
       Expected{"eduroam", "A3", -60, 5.5}},
      {"-100 or weaker is never chosen",
       header + row("eduroam", "A1", "-100", "5.18") + row("eduroam", "A2", "-9000", "5.18"),
       noneFound},
      {"2.4 GHz passed over for a weaker 5 GHz row",
       header + row("eduroam", "A1", "-40", "2.412") + row("eduroam", "A2", "-80", "5.18"),
       Expected{"eduroam", "A2", -80, 5.18}},
      {"exactly 5.0 passes", header + row("eduroam", "A1", "-80", "5"),
       Expected{"eduroam", "A1", -80, 5.0}},
      {"text rounding to 5.0 passes", header + row("eduroam", "A1", "-80", "4.9999999999999996"),
       Expected{"eduroam", "A1", -80, 5.0}},
      {"text rounding below 5.0 is skipped",
       header + row("eduroam", "A1", "-80", "4.9999999999999995"), noneFound},
      {"NaN passes and competes on its signal",
       header + row("eduroam", "A1", "-70", "5.18") + row("eduroam", "A2", "-60", "NaN"),
       Expected{"eduroam", "A2", -60, std::numeric_limits<double>::quiet_NaN()}},
      {"infinity passes", header + row("eduroam", "A1", "-60", "Infinity"),
       Expected{"eduroam", "A1", -60, std::numeric_limits<double>::infinity()}},
      {"minus infinity is skipped", header + row("eduroam", "A1", "-60", "-inf"), noneFound},
      {"too large a frequency is skipped", header + row("eduroam", "A1", "-60", "1e309"),
       noneFound},
      {"invalid fields skip the row and the walk goes on",
       header + row("eduroam", "A1", "-4_0", "5.5") + row("eduroam", "A2", " -40", "5.5") +
           row("eduroam", "A3", "", "5.5") + row("eduroam", "A4", "-40", "5.5 GHz") +
           row("eduroam", "A5", "-40", "\"5,5\"") +
           row("eduroam", "A6", "9223372036854775808", "5.5") +
           row("eduroam", "A7", "-050", "0x1.4p2"),
       Expected{"eduroam", "A7", -50, 5.0}},
      {"other networks are passed over",
       header + row("eduroam-guest", "A1", "-40", "5.5") + row(" eduroam", "A2", "-40", "5.5") +
           row("eduroam\xC2\xA0", "A3", "-40", "5.5") + row("EDUROAM", "A4", "-70", "5.5"),
       Expected{"EDUROAM", "A4", -70, 5.5}},
      {"name and address kept exactly as read",
       header + row("EduRoam", "\"00:11,\"\"x\"\"\"", "+65", "5_180e-3"),
       Expected{"EduRoam", "00:11,\"x\"", 65, 5.18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectChoice(chooseFrom(c.scan), c.expected);
  }
}

TEST(Choice, LineFeedAndCarriageReturnLineFeedFilesChooseAlike) {
  std::string scan = header + row("eduroam", "A1", "-70", "5.18") +
                     row("\"Eduroam\"", "A2", "-50", "5.745") + row("eduroam", "A3", "-50", "5.2");
  std::string crlf;
  for (char c : scan)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  expectChoice(chooseFrom(scan), Expected{"Eduroam", "A2", -50, 5.745});
  expectChoice(chooseFrom(crlf), Expected{"Eduroam", "A2", -50, 5.745});
}

// However the file's bytes arrive, over more than one window.
TEST(ReadScan, ReadsTheBytesHoweverTheyArrive) {
  std::string scan = header;
  for (int i = 0; i < 1500; ++i) {
    std::string bssid = "B";
    bssid += std::to_string(i);
    scan += row("eduroam", bssid, std::to_string(-99 + (i % 50)), "5.18");
  }
  ASSERT_GT(scan.size(), scanWindowSize);
  for (size_t pieceSize : {size_t{1}, size_t{7}, scanReadSize}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << pieceSize);
    MemorySource source(scan, pieceSize);
    expectChoice(chooseAccessPoint(source), Expected{"eduroam", "B49", -50, 5.18});
  }
}

TEST(ReadScan, FailuresComeWithTheReadingPrefix) {
  const std::string readFailure = "read wifi_networks.csv: The device is not ready.";
  const ChoiceCase cases[] = {
      {"a read failure is passed on unchanged", header + "eduroam,A",
       "error reading CSV: " + readFailure},
      {"a read failure within a quoted field", header + "\"eduroam",
       "error reading CSV: " + readFailure},
      {"a read failure after a carriage return", header + "eduroam\r",
       "error reading CSV: " + readFailure},
      {"a failure in the bytes comes first", header + "ab\"c",
       "error reading CSV: parse error on line 2, column 3: bare \" in non-quoted-field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.scan, 5, readFailure);
    expectChoice(chooseAccessPoint(source), c.expected);
  }
}

TEST(ReadScan, AFieldCountFailureFailsTheWholeRead) {
  std::string scan = header + row("eduroam", "A1", "-40", "5.5") + "eduroam,A2\n" +
                     row("eduroam", "A3", "-30", "5.5");
  expectChoice(chooseFrom(scan), "error reading CSV: record on line 3: wrong number of fields");
}

// Hostile bytes end in an access point, a reader failure or "none found".
TEST(ReadScan, BadInputNeverCrashes) {
  std::string manyEmptyFields(100000, ',');
  std::string invalidUtf8 = "\xFF\xFE,\xC0\xAF,\xED\xA0\x80,x,x,x,x,x,x\n";
  const ChoiceCase cases[] = {
      {"NUL bytes", std::string(20000, '\0'), noneFound},
      {"NUL bytes in rows",
       header + row(std::string("eduroam\0", 8), "A1", "-40", "5.5") +
           row("eduroam",
               std::string("A\0"
                           "2",
                           3),
               "-50", "5.5"),
       Expected{"eduroam",
                std::string("A\0"
                            "2",
                            3),
                -50, 5.5}},
      {"invalid UTF-8", invalidUtf8 + row("eduroam", "\xFF\xC3(", "-50", "5.5") + invalidUtf8,
       Expected{"eduroam", "\xFF\xC3(", -50, 5.5}},
      {"a long single field", std::string(1 << 20, 'x'), noneFound},
      {"a long quote that never closes", "\"" + std::string(1 << 20, 'x'),
       "error reading CSV: parse error on line 1, column 1048578: extraneous or missing \" in "
       "quoted-field"},
      {"many empty fields",
       manyEmptyFields + "\n" + "eduroam,A1,,-50,,,5.5" + manyEmptyFields.substr(6) + "\n",
       Expected{"eduroam", "A1", -50, 5.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectChoice(chooseFrom(c.scan), c.expected);
  }
}

} // namespace
