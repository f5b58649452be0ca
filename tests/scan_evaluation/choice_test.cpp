/*
 * Runs small scans, built as text from a header and rows, through the choice and compares the
 * access point or the message that comes out. The table changes the name, signal, frequency or
 * layout from case to case, so a failing case points at the rule it broke. A second test turns
 * line feeds into pairs and expects the same choice.
 */
#include "scan_cases.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The frequency is judged after conversion to double. Near 5.0 the next lower double is about
// 8.9e-16 away, so 4.9999999999999996 rounds up to 5.0 and passes, while 4.9999999999999995 rounds
// down and is skipped.
TEST(Choice, WalksTheRowsWithTheSixTests) {
  // A row wins only by being strictly stronger than the best so far, with -100 as the starting
  // bar. In "strongest wins", -101 and -100 fail the bar, A3 takes the lead with -60, A4 only
  // equals it and A5 is weaker. The first record is taken as the header whatever it holds.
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
    // Names the case in a failure message, since the cases share one check.
    SCOPED_TRACE(c.name);
    expectChoice(chooseFrom(c.scan), c.expected);
  }
}

TEST(Choice, LineFeedAndCarriageReturnLineFeedFilesChooseAlike) {
  // A2 and A3 tie at -50, so the earlier one must win. A2's quoted name must come out without its
  // quotes.
  std::string scan = header + row("eduroam", "A1", "-70", "5.18") +
                     row("\"Eduroam\"", "A2", "-50", "5.745") + row("eduroam", "A3", "-50", "5.2");
  std::string crlf;
  // Puts a carriage return before each line feed and copies the other bytes as they are.
  for (char c : scan)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  expectChoice(chooseFrom(scan), Expected{"Eduroam", "A2", -50, 5.745});
  expectChoice(chooseFrom(crlf), Expected{"Eduroam", "A2", -50, 5.745});
}

} // namespace
