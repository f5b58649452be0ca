/*
 * Runs locateWifiInfoView on table rows of wide-string paths, with FakeSystem in the system's
 * place, and then fileStatus on real entries of a temporary folder. The rows set which entries
 * exist and which calls fail, and compare the located path and whether the working directory was
 * consulted. The file status test needs the real file system, since its results come from Windows
 * itself.
 */
#include "fake_system.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"
#include "tool_driver/file_status.h"
#include "tool_driver/locate.h"

#include <gtest/gtest.h>

namespace {

// A path of 60 folders, over 1 500 units: far past the first buffer size.
std::wstring deepFolder(const wchar_t* root) {
  std::wstring path = root;
  // The index is part of each name: one digit for the first 10 folders, two for the other 50,
  // which makes 10 x 28 + 50 x 29 = 1 730 units after the root.
  for (int i = 0; i < 60; ++i)
    path += L"\\a-rather-long-folder-name-" + std::to_wstring(i);
  return path;
}

// Serves both as the program's folder and, narrowed, in the paths expected back.
const std::wstring deepProgramFolder = deepFolder(L"C:\\program");
const std::wstring deepWorkingDirectory = deepFolder(L"D:\\work");

TEST(LocateWifiInfoView, TakesTheToolBesideTheProgramElseTheWorkingDirectorys) {
  const struct {
    const char* name;
    std::wstring program;
    std::wstring directory;
    // A code other than 0 makes the program's path unavailable; the row that does so lays a tool
    // under C:\Tools, which must not be found.
    uint32_t programFailure;
    std::map<std::string, bool> entries; // what lies where; true for a directory
    std::string located;
    // False also proves that a tool beside the program ends the search, since the working
    // directory is not even read then.
    bool directoryAsked;
  } cases[] = {
      {"tool beside the program",
       L"C:\\Tools\\prog.exe",
       L"D:\\work",
       0,
       {{"C:\\Tools\\wifiinfoview.exe", false}, {"D:\\work\\wifiinfoview.exe", false}},
       "C:\\Tools\\wifiinfoview.exe",
       false},
      {"a directory of that name beside the program passes",
       L"C:\\Tools\\prog.exe",
       L"D:\\work",
       0,
       {{"C:\\Tools\\wifiinfoview.exe", true}},
       "C:\\Tools\\wifiinfoview.exe",
       false},
      {"tool in the working directory only",
       L"C:\\Tools\\prog.exe",
       L"D:\\work",
       0,
       {{"D:\\work\\wifiinfoview.exe", false}},
       "D:\\work\\wifiinfoview.exe",
       true},
      {"tool nowhere: the working directory's, untested",
       L"C:\\Tools\\prog.exe",
       L"D:\\work",
       0,
       {},
       "D:\\work\\wifiinfoview.exe",
       true},
      {"program in a drive's root",
       L"C:\\prog.exe",
       L"D:\\",
       0,
       {{"C:\\wifiinfoview.exe", false}},
       "C:\\wifiinfoview.exe",
       false},
      {"program path unknown",
       L"",
       L"D:\\work",
       ERROR_ACCESS_DENIED,
       {{"C:\\Tools\\wifiinfoview.exe", false}},
       "D:\\work\\wifiinfoview.exe",
       true},
      // Cut short, the program's path would lead to another folder, where
      // nothing lies: the working directory would be asked.
      {"program path far longer than the first buffer",
       deepProgramFolder + L"\\prog.exe",
       L"D:\\work",
       0,
       {{narrow(deepProgramFolder) + "\\wifiinfoview.exe", false},
        {"D:\\work\\wifiinfoview.exe", false}},
       narrow(deepProgramFolder) + "\\wifiinfoview.exe",
       false},
      {"working directory far longer than the first buffer",
       L"C:\\Tools\\prog.exe",
       deepWorkingDirectory,
       0,
       {},
       narrow(deepWorkingDirectory) + "\\wifiinfoview.exe",
       true},
  };
  for (const auto& c : cases) {
    // Counters and entries start afresh, so no row can pass on what an earlier one left.
    FakeSystem system;
    system.program = c.program;
    system.directory = c.directory;
    system.programFailure = c.programFailure;
    system.entries = c.entries;
    Result<WifiInfoView> tool = locateWifiInfoView(system);
    // ASSERT ends the test at the first row that fails, since value() is read on the next line.
    ASSERT_TRUE(tool) << c.name << ": " << tool.failure().text;
    EXPECT_EQ(tool.value().path, c.located) << c.name;
    // More than one call is normal when the directory outgrows the buffer, hence the test for any
    // call at all.
    EXPECT_EQ(system.directoryCalls > 0, c.directoryAsked) << c.name;
  }
}

// The working directory is needed and cannot be had: the start-up stop, with
// why the tool was not taken from beside the program.
TEST(LocateWifiInfoView, WorkingDirectoryFailureGivesTheStartupStop) {
  FakeSystem system;
  system.program = L"C:\\Tools\\prog.exe";
  system.directoryFailure = ERROR_ACCESS_DENIED;
  Result<WifiInfoView> tool = locateWifiInfoView(system);
  ASSERT_FALSE(tool);
  const std::string& text = tool.failure().text;
  std::string head = "panic: \xE7\x84\xA1\xE6\xB3\x95\xE5\x8F\x96\xE5\xBE\x97\xE5\xB7\xA5\xE4\xBD"
                     "\x9C\xE7\x9B\xAE\xE9\x8C\x84: getwd: " +
                     systemText(ERROR_ACCESS_DENIED);
  EXPECT_EQ(text.substr(0, head.size()), head);
  // The empty line sets the message apart from the list of calls, of which the next check requires
  // one line.
  EXPECT_NE(text.find("\n\ncalls in progress, innermost first:\n"), std::string::npos) << text;
  EXPECT_NE(text.find("the tool is not beside the program: no entry C:\\Tools\\wifiinfoview.exe\n"),
            std::string::npos)
      << text;
}

TEST(FileStatus, ExistingEntriesPassMissingOnesAndNulsFail) {
  TemporaryDirectory folder;
  writeFileBytes(folder / L"file", "x");
  std::string file = narrow((folder / L"file").wstring());
  std::string directory = narrow(folder.path().wstring());

  Result<FileStatus> fileResult = fileStatus(file);
  ASSERT_TRUE(fileResult);
  EXPECT_FALSE(fileResult.value().directory);
  Result<FileStatus> directoryResult = fileStatus(directory);
  ASSERT_TRUE(directoryResult);
  EXPECT_TRUE(directoryResult.value().directory);

  // Only the suffix differs from a path that has just passed, so the failure comes from the
  // missing name.
  EXPECT_FALSE(fileStatus(file + ".missing"));
  // The system would see only the part before the NUL, which exists.
  EXPECT_FALSE(fileStatus(directory + std::string(1, '\0') + "x"));
}

} // namespace
