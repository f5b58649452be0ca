#include "run_sequence/removal.h"
#include "support/scan_file_name.h"
#include "support/unique_handle_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// What lies at the scan file's name when the removal runs.
enum class Layout { nothing, file, emptyDirectory, directoryWithContent, fileHeldOpen };

// Each case in a fresh working directory, as the program runs in its own.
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

  // Lays `layout` out; a file gets `attributes`. A file held open stays so,
  // without delete sharing, until the returned handle goes.
  UniqueHandle lay(Layout layout, DWORD attributes) const {
    if (layout == Layout::nothing)
      return {};
    if (layout == Layout::emptyDirectory || layout == Layout::directoryWithContent) {
      EXPECT_TRUE(CreateDirectoryW(scanFile().c_str(), nullptr));
      if (layout == Layout::directoryWithContent)
        writeFileBytes(scanFile() / L"inside", "x");
      return {};
    }
    writeFileBytes(scanFile(), "SSID\n");
    EXPECT_TRUE(SetFileAttributesW(scanFile().c_str(), attributes));
    if (layout != Layout::fileHeldOpen)
      return {};
    return UniqueHandle(CreateFileW(scanFile().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
  }

  void clear() const {
    SetFileAttributesW(scanFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(scanFile());
  }

  TemporaryDirectory folder_;
  std::filesystem::path saved_;
};

constexpr DWORD normal = FILE_ATTRIBUTE_NORMAL;
constexpr DWORD readOnly = FILE_ATTRIBUTE_READONLY;

// What lies there -> removed, or the code of the failure and whether it stays.
TEST_F(Removal, RemovesAFileOrAnEmptyDirectoryAndNamesWhyNot) {
  const struct {
    const char* name;
    Layout layout;
    DWORD attributes;
    DWORD failure; // 0: removed
  } cases[] = {
      {"file", Layout::file, normal, 0},
      {"read-only file", Layout::file, readOnly, 0},
      {"read-only hidden file", Layout::file, readOnly | FILE_ATTRIBUTE_HIDDEN, 0},
      {"empty directory", Layout::emptyDirectory, 0, 0},
      {"nothing", Layout::nothing, 0, ERROR_FILE_NOT_FOUND},
      // The directory's code, not the file's.
      {"directory with content", Layout::directoryWithContent, 0, ERROR_DIR_NOT_EMPTY},
      // The first DeleteFileW's code.
      {"file held open", Layout::fileHeldOpen, normal, ERROR_SHARING_VIOLATION},
      {"read-only file held open", Layout::fileHeldOpen, readOnly, ERROR_SHARING_VIOLATION},
  };
  for (const auto& c : cases) {
    UniqueHandle held = lay(c.layout, c.attributes);
    Status removed = removeFileOrEmptyDirectory(scanFileName);
    if (c.failure == 0) {
      EXPECT_TRUE(removed.ok()) << c.name << ": " << removed.failure().text;
    } else {
      ASSERT_FALSE(removed.ok()) << c.name;
      EXPECT_EQ(removed.failure().text, "remove wifi_networks.csv: " + systemText(c.failure))
          << c.name;
    }
    EXPECT_EQ(scanFileExists(), c.failure != 0 && c.layout != Layout::nothing) << c.name;
    // A read-only file loses the attribute on the way, even when it stays.
    if (c.layout == Layout::fileHeldOpen) {
      EXPECT_EQ(GetFileAttributesW(scanFile().c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << c.name;
    }
    held.reset();
    clear();
  }
}

} // namespace
