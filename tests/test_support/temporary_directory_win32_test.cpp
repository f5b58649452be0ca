/*
 * Checks both ends of a scratch folder's life: it goes together with its contents, and a base that
 * cannot hold it ends the process.
 */
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>

namespace {

TEST(TemporaryDirectory, IsMadeAndRemovedWithWhatItHolds) {
  std::filesystem::path made;
  {
    TemporaryDirectory folder;
    made = folder.path();
    writeFileBytes(folder / L"file", "x");
    // Windows refuses to delete a read-only file, so the destructor has to clear the attribute
    // first.
    ASSERT_TRUE(SetFileAttributesW((folder / L"file").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(std::filesystem::is_directory(made));
  }
  EXPECT_FALSE(std::filesystem::exists(made));
}

// A base that cannot hold a folder ends the program, not loops.
TEST(TemporaryDirectoryDeathTest, GivesUpWhenNoFolderCanBeMade) {
  TemporaryDirectory folder;
  writeFileBytes(folder / L"file", "x");
  // One base is a file and the other does not exist.
  for (const wchar_t* base : {L"file", L"missing"})
    EXPECT_EXIT(TemporaryDirectory(folder / base), testing::ExitedWithCode(1),
                "cannot make a temporary folder under .*: ")
        << base;
}

} // namespace
