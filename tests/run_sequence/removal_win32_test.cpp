#include "run_sequence/removal.h"
#include "support/scan_file_name.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Runs each test in a fresh working directory, as the program runs in its own.
class Removal : public testing::Test {
protected:
  Removal() : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.path());
  }
  ~Removal() override { std::filesystem::current_path(saved_); }

  std::filesystem::path scanFile() const { return folder_ / std::wstring(L"wifi_networks.csv"); }
  bool scanFileExists() const {
    return GetFileAttributesW(scanFile().c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  std::string failureFor(DWORD code) const {
    return "remove wifi_networks.csv: " + systemMessage(code);
  }

  TemporaryDirectory folder_;
  std::filesystem::path saved_;
};

TEST_F(Removal, RemovesAFileWhateverItsAttributes) {
  for (DWORD attributes : {DWORD(FILE_ATTRIBUTE_NORMAL), DWORD(FILE_ATTRIBUTE_READONLY),
                           DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)}) {
    writeFileBytes(scanFile(), "SSID\n");
    ASSERT_TRUE(SetFileAttributesW(scanFile().c_str(), attributes));
    Status removed = removeFileOrEmptyDirectory(scanFileName);
    EXPECT_TRUE(removed.ok()) << attributes << ": " << removed.failure().text;
    EXPECT_FALSE(scanFileExists()) << attributes;
  }
}

TEST_F(Removal, RemovesAnEmptyDirectory) {
  ASSERT_TRUE(CreateDirectoryW(scanFile().c_str(), nullptr));
  EXPECT_TRUE(removeFileOrEmptyDirectory(scanFileName).ok());
  EXPECT_FALSE(scanFileExists());
}

TEST_F(Removal, MissingNameFailsWithFileNotFound) {
  Status removed = removeFileOrEmptyDirectory(scanFileName);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.failure().text, failureFor(ERROR_FILE_NOT_FOUND));
}

TEST_F(Removal, DirectoryWithContentFailsWithTheDirectoryCode) {
  ASSERT_TRUE(CreateDirectoryW(scanFile().c_str(), nullptr));
  writeFileBytes(scanFile() / L"inside", "x");
  Status removed = removeFileOrEmptyDirectory(scanFileName);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.failure().text, failureFor(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(scanFileExists());
}

// A file held open without delete sharing cannot go: the first DeleteFileW's
// code is reported. A read-only one loses the attribute on the way.
TEST_F(Removal, FileInUseFailsWithTheDeleteCode) {
  for (DWORD attributes : {DWORD(FILE_ATTRIBUTE_NORMAL), DWORD(FILE_ATTRIBUTE_READONLY)}) {
    writeFileBytes(scanFile(), "SSID\n");
    ASSERT_TRUE(SetFileAttributesW(scanFile().c_str(), attributes));
    UniqueHandle open(CreateFileW(scanFile().c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
    ASSERT_TRUE(open.valid());
    Status removed = removeFileOrEmptyDirectory(scanFileName);
    ASSERT_FALSE(removed.ok()) << attributes;
    EXPECT_EQ(removed.failure().text, failureFor(ERROR_SHARING_VIOLATION)) << attributes;
    EXPECT_EQ(GetFileAttributesW(scanFile().c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << attributes;
    open.reset();
    ASSERT_TRUE(removeFileOrEmptyDirectory(scanFileName).ok());
  }
}

} // namespace
