/*
 * Passes fixed texts to systemMessage and platformFailure, so their rules are checked without
 * asking the system. Line ends go from the end of a text but stay inside it, and code 0 overrides
 * whatever text was found.
 */
#include "support/platform_failure.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemMessage, FollowsTheRuleForEveryCode) {
  const struct {
    uint32_t code;
    const char* found;
    const char* message;
  } cases[] = {
      {5, "Access is denied.\r\n", "Access is denied."},
      {5, "Two\r\nlines\r\n\r\n", "Two\r\nlines"},
      {5, "no line end", "no line end"},
      {0, "The operation completed successfully.\r\n", "invalid argument"},
      {0x2000FFFF, "", "winapi error #536936447"},
      {7, "\r\n", "winapi error #7"},
  };
  // A text of nothing but a line end counts as no text, so code 7 is then named by its number.
  for (const auto& c : cases)
    EXPECT_EQ(systemMessage(c.code, c.found), c.message) << c.code << " " << c.found;
}

TEST(PlatformFailure, JoinsOperationNameAndMessage) {
  EXPECT_EQ(platformFailure("open", "wifi_networks.csv", 2, "Not found.\r\n").text,
            "open wifi_networks.csv: Not found.");
  EXPECT_EQ(platformFailure("GetProcessTimes", 2, "Not found.\r\n").text,
            "GetProcessTimes: Not found.");
  EXPECT_EQ(platformFailure("fork/exec", "C:\\x y.exe", 0, "").text,
            "fork/exec C:\\x y.exe: invalid argument");
}

} // namespace
