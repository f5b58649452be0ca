/*
 * Checks what printLine writes by letting a real file stand in for standard output. A scoped
 * object swaps the process-wide standard handle and puts the old one back, so each swap has to end
 * before the file is closed and read. One test compares exact bytes, the other goes through
 * handles that cannot take a line.
 */
#include "support/console.h"
#include "support/unique_handle_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Points standard output at `handle` for the life of the object.
class StandardOutputSwap {
public:
  // The old handle is read in the initializer, before the body replaces it; the other order would
  // save the new one.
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
    // C3 A9 is one valid UTF-8 character and FF is never valid UTF-8, yet both must arrive
    // unchanged.
    printLine("SSID=\xC3\xA9\xFF");
  }
  file.reset();
  EXPECT_EQ(readFileBytes(folder / L"out"), "Cleaned up wifi_networks.csv\nSSID=\xC3\xA9\xFF\n");
}

// Missing, or failing the write (a handle open for reading only): that line
// is lost, and the next line still goes out.
TEST(PrintLine, LostLineLosesNothingElse) {
  TemporaryDirectory folder;
  UniqueHandle file(CreateFileW((folder / L"out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file.valid());
  // Sharing for writing is needed because `file` is still open for writing; without it this open
  // fails.
  UniqueHandle readOnly(CreateFileW((folder / L"out").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
  ASSERT_TRUE(readOnly.valid());
  for (HANDLE lost : {HANDLE(nullptr), INVALID_HANDLE_VALUE, readOnly.get()}) {
    {
      StandardOutputSwap swap(lost);
      printLine("lost");
    }
    StandardOutputSwap swap(file.get());
    // Each of the three rounds appends one line at the file's current position.
    printLine("kept");
  }
  file.reset();
  EXPECT_EQ(readFileBytes(folder / L"out"), "kept\nkept\nkept\n");
}

} // namespace
