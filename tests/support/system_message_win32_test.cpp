#include "support/system_message.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(SystemMessage, IsThePlatformTextWithoutItsLineEnd) {
  std::string message = systemMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(message, platformMessage(ERROR_FILE_NOT_FOUND));
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message.back(), '\n');
  EXPECT_NE(message.back(), '\r');
}

// Texts with inserts come as they stand: filling them in would need
// arguments that a failure does not have.
// Windows and Wine both word it around "%1".
TEST(SystemMessage, KeepsInsertsOfTheText) {
  std::string message = systemMessage(ERROR_BAD_EXE_FORMAT);
  EXPECT_NE(message.find("%1"), std::string::npos) << message;
}

TEST(SystemMessage, CodeZeroIsInvalidArgument) {
  EXPECT_EQ(systemMessage(0), "invalid argument");
}

TEST(SystemMessage, UnknownCodeIsNamedByNumber) {
  EXPECT_EQ(systemMessage(0x2000FFFF), "winapi error #536936447");
}

TEST(PlatformFailure, JoinsOperationNameAndMessage) {
  std::string message = platformMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platformFailure("open", "wifi_networks.csv", ERROR_FILE_NOT_FOUND).text,
            "open wifi_networks.csv: " + message);
  EXPECT_EQ(platformFailure("GetProcessTimes", ERROR_FILE_NOT_FOUND).text,
            "GetProcessTimes: " + message);
}

} // namespace
