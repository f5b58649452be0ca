/*
 * Checks where locateWifiInfoView looks for the tool, with FakeSystem giving the paths, the
 * existing entries and the failures, so that no real file is touched. The folder of the running
 * program comes first, and an entry of the tool's name there is taken; otherwise the working
 * directory's path is the answer, whether or not anything lies there. A needed working directory
 * that cannot be read makes locating fail.
 */
#include "fake_system.h"
#include "support/utf.h"
#include "tool_driver/locate.h"

#include <gtest/gtest.h>

namespace {

// No Windows header is included here, so ERROR_ACCESS_DENIED is written as its number.
constexpr uint32_t accessDenied = 5;

// A path of 60 folders, over 1 500 units: far past the first buffer size.
std::string deepFolder(const char* root) {
  std::string path = root;
  // Each turn adds 28 units up to folder 9 and 29 from folder 10 on: 280 + 1 450 = 1 730, plus the
  // root's own length.
  for (int i = 0; i < 60; ++i)
    path += "\\a-rather-long-folder-name-" + std::to_string(i);
  return path;
}

const std::string deepProgramFolder = deepFolder("C:\\program");
const std::string deepWorkingDirectory = deepFolder("D:\\work");

TEST(LocateWifiInfoView, TakesTheToolBesideTheProgramElseTheWorkingDirectorys) {
  const struct {
    const char* name;
    std::string program;
    std::string directory;
    uint32_t programFailure;
    std::map<std::string, bool> entries; // what lies where; true for a directory
    std::string located;
    bool directoryAsked;
  } cases[] = {
      {"tool beside the program",
       "C:\\Tools\\prog.exe",
       "D:\\work",
       0,
       {{"C:\\Tools\\wifiinfoview.exe", false}, {"D:\\work\\wifiinfoview.exe", false}},
       "C:\\Tools\\wifiinfoview.exe",
       false},
      {"a directory of that name beside the program passes",
       "C:\\Tools\\prog.exe",
       "D:\\work",
       0,
       {{"C:\\Tools\\wifiinfoview.exe", true}},
       "C:\\Tools\\wifiinfoview.exe",
       false},
      {"tool in the working directory only",
       "C:\\Tools\\prog.exe",
       "D:\\work",
       0,
       {{"D:\\work\\wifiinfoview.exe", false}},
       "D:\\work\\wifiinfoview.exe",
       true},
      {"tool nowhere: the working directory's, untested",
       "C:\\Tools\\prog.exe",
       "D:\\work",
       0,
       {},
       "D:\\work\\wifiinfoview.exe",
       true},
      {"program in a drive's root",
       "C:\\prog.exe",
       "D:\\",
       0,
       {{"C:\\wifiinfoview.exe", false}},
       "C:\\wifiinfoview.exe",
       false},
      {"program path beyond ASCII",
       "C:\\Caf\xC3\xA9 \xF0\x9F\x93\xB6\\prog.exe",
       "D:\\work",
       0,
       {{"C:\\Caf\xC3\xA9 \xF0\x9F\x93\xB6\\wifiinfoview.exe", false}},
       "C:\\Caf\xC3\xA9 \xF0\x9F\x93\xB6\\wifiinfoview.exe",
       false},
      {"program path unknown",
       "",
       "D:\\work",
       accessDenied,
       {{"C:\\Tools\\wifiinfoview.exe", false}},
       "D:\\work\\wifiinfoview.exe",
       true},
      // Cut short, the program's path would lead to another folder, where
      // nothing lies: the working directory would be asked.
      {"program path far longer than the first buffer",
       deepProgramFolder + "\\prog.exe",
       "D:\\work",
       0,
       {{deepProgramFolder + "\\wifiinfoview.exe", false}, {"D:\\work\\wifiinfoview.exe", false}},
       deepProgramFolder + "\\wifiinfoview.exe",
       false},
      {"working directory far longer than the first buffer",
       "C:\\Tools\\prog.exe",
       deepWorkingDirectory,
       0,
       {},
       deepWorkingDirectory + "\\wifiinfoview.exe",
       true},
  };
  for (const auto& c : cases) {
    // A new fake for each row keeps its count of working-directory calls at 0 before the call
    // under test.
    FakeSystem system;
    // The fake hands out UTF-16 as Windows does, while its entries are keyed by UTF-8 paths, so
    // the row beyond ASCII depends on the conversion back.
    system.program = utf8ToUtf16(c.program);
    system.directory = utf8ToUtf16(c.directory);
    system.programFailure = c.programFailure;
    system.entries = c.entries;
    Result<WifiInfoView> tool = locateWifiInfoView(system);
    ASSERT_TRUE(tool) << c.name << ": " << tool.failure().text;
    EXPECT_EQ(tool.value().path, c.located) << c.name;
    // Compared with 0 and not counted exactly, because a long directory takes more than one call:
    // the fake first answers with the size needed.
    EXPECT_EQ(system.directoryCalls > 0, c.directoryAsked) << c.name;
  }
}

// The working directory is needed and cannot be had: the start-up stop, with
// why the tool was not taken from beside the program.
TEST(LocateWifiInfoView, WorkingDirectoryFailureGivesTheStartupStop) {
  FakeSystem system;
  system.program = u"C:\\Tools\\prog.exe";
  system.directoryFailure = accessDenied;
  Result<WifiInfoView> tool = locateWifiInfoView(system);
  ASSERT_FALSE(tool);
  const std::string& text = tool.failure().text;
  // The fake's error text ends in a carriage return and line feed; the head expects a single line
  // feed after the full stop, so the system's line end must be trimmed.
  std::string head = "panic: \xE7\x84\xA1\xE6\xB3\x95\xE5\x8F\x96\xE5\xBE\x97\xE5\xB7\xA5\xE4\xBD"
                     "\x9C\xE7\x9B\xAE\xE9\x8C\x84: getwd: text of error 5.\n";
  // substr stops at the text's end, so a shorter text fails the comparison without throwing.
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("\n\ncalls in progress, innermost first:\n"), std::string::npos) << text;
  EXPECT_NE(text.find("the tool is not beside the program: no entry C:\\Tools\\wifiinfoview.exe\n"),
            std::string::npos)
      << text;
}

} // namespace
