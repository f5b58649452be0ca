#include "support/system_message.h"
#include "support/wide_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The platform's own text for `code`, asked the same way; Wine's texts differ
// from Windows', so none is written down here.
std::string expectedMessage(DWORD code) {
  wchar_t buffer[300];
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags, nullptr, code, 0x0409, buffer, 300, nullptr);
  if (length == 0)
    length = FormatMessageW(flags, nullptr, code, 0, buffer, 300, nullptr);
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n'))
    text.pop_back();
  return narrow(text);
}

TEST(SystemMessage, IsThePlatformTextWithoutItsLineEnd) {
  std::string message = systemMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(message, expectedMessage(ERROR_FILE_NOT_FOUND));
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
  std::string message = expectedMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platformFailure("open", "wifi_networks.csv", ERROR_FILE_NOT_FOUND).text,
            "open wifi_networks.csv: " + message);
  EXPECT_EQ(platformFailure("GetProcessTimes", ERROR_FILE_NOT_FOUND).text,
            "GetProcessTimes: " + message);
}

} // namespace
