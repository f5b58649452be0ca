/*
 * Runs fileStatus against a real temporary folder: a file and a folder succeed and are told apart,
 * a missing path fails.
 */
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"
#include "tool_driver/file_status.h"

#include <gtest/gtest.h>

namespace {

TEST(FileStatus, ExistingEntriesPassMissingOnesAndNulsFail) {
  TemporaryDirectory folder;
  writeFileBytes(folder / L"file", "x");
  std::string file = narrow((folder / L"file").wstring());
  std::string directory = narrow(folder.path().wstring());

  Result<FileStatus> fileResult = fileStatus(file);
  // Stops here on failure, as value() is read next.
  ASSERT_TRUE(fileResult);
  EXPECT_FALSE(fileResult.value().directory);
  Result<FileStatus> directoryResult = fileStatus(directory);
  ASSERT_TRUE(directoryResult);
  EXPECT_TRUE(directoryResult.value().directory);

  // The same path without the suffix exists, so the whole name must be looked up.
  EXPECT_FALSE(fileStatus(file + ".missing"));
  // The system would see only the part before the NUL, which exists.
  EXPECT_FALSE(fileStatus(directory + std::string(1, '\0') + "x"));
}

} // namespace
