/*
 * Drives the choice through a source that controls how bytes arrive and when reading fails, and
 * through scans with broken or oversized content. A scan ends in one access point, the "none
 * found" text or a failure behind the "error reading CSV: " prefix. A failure anywhere discards
 * the rows already judged.
 */
#include "scan_cases.h"

namespace {

// However the file's bytes arrive, over more than one window.
TEST(ReadScan, ReadsTheBytesHoweverTheyArrive) {
  std::string scan = header;
  for (int i = 0; i < 1500; ++i) {
    std::string bssid = "B";
    bssid += std::to_string(i);
    // The signals climb from -99 to -50 and start again every 50 rows. Row 49 is the first at -50
    // and later ones only equal it, so B49 is expected.
    scan += row("eduroam", bssid, std::to_string(-99 + (i % 50)), "5.18");
  }
  // A scan that fitted one window would not test refilling it.
  ASSERT_GT(scan.size(), scanWindowSize);
  for (size_t pieceSize : {size_t{1}, size_t{7}, scanReadSize}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << pieceSize);
    // Made anew for each size, because reading uses a source up.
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
    // The source serves the whole text in pieces of at most 5 bytes and fails only when none are
    // left, so the end of each text is where the failure strikes.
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
  // 100000 commas make 100001 fields. The row below has six commas of its own and adds 99994, so
  // the counts agree.
  std::string manyEmptyFields(100000, ',');
  std::string invalidUtf8 = "\xFF\xFE,\xC0\xAF,\xED\xA0\x80,x,x,x,x,x,x\n";
  // Strings with NUL bytes are given their length, or they would end at the first one. "A\0" and
  // "2" are separate literals because \02 would be read as a single octal escape. The unclosed
  // quote fails at column 1048578: one quote, 1048576 letters, then one on.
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
