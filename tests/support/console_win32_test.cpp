#include "support/console.h"
#include "support/unique_handle_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Points standard output at `handle` for the life of the object.
class StandardOutputSwap {
public:
  explicit StandardOutputSwap(HANDLE handle) : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
  }
  ~StandardOutputSwap() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }

private:
  HANDLE saved_;
};

TEST(PrintLine, WritesUtf8BytesAndOneLineFeedToAFile) {
  TemporaryDirectory folder;
  UniqueHandle file(CreateFileW((folder / L"out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file.valid());
  {
    StandardOutputSwap swap(file.get());
    printLine("Cleaned up wifi_networks.csv");
    printLine("SSID=\xC3\xA9\xFF");
  }
  file.reset();
  EXPECT_EQ(readFileBytes(folder / L"out"), "Cleaned up wifi_networks.csv\nSSID=\xC3\xA9\xFF\n");
}

TEST(PrintLine, MissingStandardOutputLosesOnlyThatLine) {
  TemporaryDirectory folder;
  UniqueHandle file(CreateFileW((folder / L"out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file.valid());
  for (HANDLE missing : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
    StandardOutputSwap swap(missing);
    printLine("lost");
  }
  {
    StandardOutputSwap swap(file.get());
    printLine("kept");
  }
  file.reset();
  EXPECT_EQ(readFileBytes(folder / L"out"), "kept\n");
}

} // namespace
