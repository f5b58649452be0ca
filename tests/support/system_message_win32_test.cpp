#include "support/system_message.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Codes the program meets, whose texts are one line on Windows and under
// Wine. Wine's texts differ from Windows', so none is written down here.
const DWORD knownCodes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                            ERROR_DIR_NOT_EMPTY, ERROR_BAD_EXE_FORMAT};

TEST(SystemMessage, KnownCodeGivesOneLineOfTheSystemsText) {
  for (DWORD code : knownCodes) {
    std::string message = systemMessage(code);
    EXPECT_FALSE(message.empty()) << code;
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << code << ": " << message;
    EXPECT_NE(message.rfind("winapi error #", 0), 0u) << code << ": " << message;
  }
}

TEST(SystemMessage, TwoCodesGiveTwoTexts) {
  EXPECT_NE(systemMessage(ERROR_FILE_NOT_FOUND), systemMessage(ERROR_ACCESS_DENIED));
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
  std::string message = systemText(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platformFailure("open", "wifi_networks.csv", ERROR_FILE_NOT_FOUND).text,
            "open wifi_networks.csv: " + message);
  EXPECT_EQ(platformFailure("GetProcessTimes", ERROR_FILE_NOT_FOUND).text,
            "GetProcessTimes: " + message);
}

} // namespace
