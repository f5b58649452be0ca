/*
 * Checks how a PATHEXT value becomes a list of extensions and how that list decides which file a
 * tool path means. FakeSystem stands in for the file system and logs each path whose status is
 * asked, so the tests check the lookups as well as the result.
 */
#include "fake_system.h"
#include "tool_driver/application_path.h"

#include <gtest/gtest.h>

namespace {

using Extensions = std::vector<std::string>;

TEST(ExecutableExtensions, ReadsPathext) {
  EXPECT_EQ(executableExtensions(""), (Extensions{".com", ".exe", ".bat", ".cmd"}));
  EXPECT_EQ(executableExtensions(".com;.exe"), (Extensions{".com", ".exe"}));
  // Empty parts are dropped and a missing dot is added. Only a wholly empty value gives the
  // default list; separators alone give none.
  EXPECT_EQ(executableExtensions(";.exe;;bat;"), (Extensions{".exe", ".bat"}));
  EXPECT_EQ(executableExtensions(";;"), Extensions{});
}

const std::string tool = R"(C:\Tools\wifiinfoview.exe)";

TEST(ApplicationPath, ListedExtensionIsUsedWithoutLookingAtFiles) {
  for (const char* pathext : {".COM;.EXE", ".exe", "exe"}) {
    FakeSystem system;
    // No entries are set, so a result here cannot come from finding a file.
    Result<std::string> path =
        applicationPath(system, tool, executableExtensions(system.lowerCase(pathext)));
    ASSERT_TRUE(path) << pathext;
    EXPECT_EQ(path.value(), tool);
    EXPECT_TRUE(system.statusAsked.empty()) << pathext;
  }
}

TEST(ApplicationPath, UnlistedExtensionTakesTheFirstFileInOrder) {
  Extensions extensions{".bat", ".com"};
  FakeSystem itself;
  // Both files exist, and the path as given wins over one with an extension added.
  itself.entries = {{tool, false}, {tool + ".com", false}};
  EXPECT_EQ(applicationPath(itself, tool, extensions).value(), tool);

  // A directory is no file.
  FakeSystem appended;
  appended.entries = {{tool, true}, {tool + ".com", false}, {tool + ".bat", false}};
  EXPECT_EQ(applicationPath(appended, tool, extensions).value(), tool + ".bat");
  // The search follows the extension list, not the order of the entries, and stops at .bat without
  // asking for .com.
  EXPECT_EQ(appended.statusAsked, (Extensions{tool, tool + ".bat"}));
}

TEST(ApplicationPath, UnlistedExtensionWithoutAFileFails) {
  FakeSystem none;
  Result<std::string> path = applicationPath(none, tool, {".bat"});
  ASSERT_FALSE(path);
  // The path appears quoted with its backslashes doubled; the raw literal shows them exactly as in
  // the message.
  EXPECT_EQ(path.failure().text, R"(exec: "C:\\Tools\\wifiinfoview.exe": file does not exist)");
  EXPECT_EQ(none.statusAsked, (Extensions{tool, tool + ".bat"}));
}

} // namespace
