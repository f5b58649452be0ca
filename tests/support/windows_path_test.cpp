/*
 * Pins, in tables of input and expected text, how paths are split, cleaned and joined for drives,
 * shares and prefixed forms. Only text goes in, so ".." is resolved by spelling and no file is
 * needed. The last test feeds the result of directoryPart to joinPath, where a root that already
 * ends in a backslash must not get a second one.
 */
#include "support/windows_path.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char* path;
  const char* expected;
};

TEST(DirectoryPart, KeepsTheVolumeAndCleansTheRest) {
  const PathCase cases[] = {
      {R"(C:\Tools\prog.exe)", R"(C:\Tools)"},
      {R"(C:\prog.exe)", R"(C:\)"},
      {R"(\\server\share\prog.exe)", R"(\\server\share\)"},
      {R"(\\server\share\dir\prog.exe)", R"(\\server\share\dir)"},
      {R"(\\server\share)", R"(\\server\share)"},
      {R"(c:/Tools\sub//prog.exe)", R"(c:\Tools\sub)"},
      {R"(//server/share/prog.exe)", R"(\\server\share\)"},
      {R"(\\?\C:\Tools\prog.exe)", R"(\\?\C:\Tools)"},
      {R"(\\?\C:\prog.exe)", R"(\\?\C:\)"},
      {R"(//?/c:/prog.exe)", R"(\\?\c:\)"},
      {R"(\??\C:\Tools\prog.exe)", R"(\??\C:\Tools)"},
      {R"(\\.\C:\a\prog.exe)", R"(\\.\C:\a)"},
      {R"(\\?\UNC\server\share\prog.exe)", R"(\\?\UNC\server\share)"},
      {R"(C:\a\.\b\..\..\..\prog.exe)", R"(C:\)"},
      {R"(C:\My Tools\v1.2.\Prog.EXE)", R"(C:\My Tools\v1.2.)"},
      {"prog.exe", "."},
      {"C:prog.exe", "C:."},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(directoryPart(c.path), c.expected) << c.path;
}

TEST(CleanPath, CollapsesSeparatorsDotsAndParents) {
  // A ".." with nothing left to remove is dropped at a root but kept in a relative path: a\..\..\b
  // becomes ..\b. A trailing separator stays only where it marks the root.
  const PathCase cases[] = {
      {R"(C:\a\..\..\b)", R"(C:\b)"},
      {R"(a\..\..\b)", R"(..\b)"},
      {R"(C:\a\\b\\)", R"(C:\a\b)"},
      {R"(C:\)", R"(C:\)"},
      {"C:/", R"(C:\)"},
      {R"(\\server\share\..)", R"(\\server\share\)"},
      {R"(\\?\c:\A\.\B)", R"(\\?\c:\A\B)"},
      {R"(\a\..)", R"(\)"},
      {"", "."},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(cleanPath(c.path), c.expected) << c.path;
}

TEST(JoinPath, AddsOneBackslashAndCleans) {
  // "C:." and the empty directory get no backslash, as one would turn a relative path into one
  // from the root.
  const struct {
    const char* directory;
    const char* expected;
  } cases[] = {
      {R"(C:\Tools)", R"(C:\Tools\wifiinfoview.exe)"},
      {R"(C:\Tools\)", R"(C:\Tools\wifiinfoview.exe)"},
      {"C:/Tools//", R"(C:\Tools\wifiinfoview.exe)"},
      {R"(C:\)", R"(C:\wifiinfoview.exe)"},
      {R"(\\server\share)", R"(\\server\share\wifiinfoview.exe)"},
      {R"(\\?\C:\Tools)", R"(\\?\C:\Tools\wifiinfoview.exe)"},
      {"C:.", "C:wifiinfoview.exe"},
      {"", "wifiinfoview.exe"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joinPath(c.directory, "wifiinfoview.exe"), c.expected) << c.directory;
}

// The tool beside the program, as locating builds it.
TEST(ToolBesideProgram, FollowsTheProgramsDirectory) {
  const PathCase cases[] = {
      {R"(C:\Tools\prog.exe)", R"(C:\Tools\wifiinfoview.exe)"},
      {R"(C:\prog.exe)", R"(C:\wifiinfoview.exe)"},
      {R"(\\server\share\prog.exe)", R"(\\server\share\wifiinfoview.exe)"},
      {R"(\\?\C:\Tools\prog.exe)", R"(\\?\C:\Tools\wifiinfoview.exe)"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(joinPath(directoryPart(c.path), "wifiinfoview.exe"), c.expected) << c.path;
}

} // namespace
