#include "tool_driver/application_path.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using Extensions = std::vector<std::string>;

TEST(ExecutableExtensions, ReadsPathext) {
  EXPECT_EQ(executableExtensions(""), (Extensions{".com", ".exe", ".bat", ".cmd"}));
  EXPECT_EQ(executableExtensions(".com;.exe"), (Extensions{".com", ".exe"}));
  EXPECT_EQ(executableExtensions(";.exe;;bat;"), (Extensions{".exe", ".bat"}));
  EXPECT_EQ(executableExtensions(";;"), Extensions{});
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  return out;
}

// A file system holding `files`, which records what was asked of it.
struct FakeFiles {
  std::set<std::string> files;
  std::vector<std::string> asked;
  std::function<bool(const std::string&)> isFile() {
    return [this](const std::string& path) {
      asked.push_back(path);
      return files.count(path) > 0;
    };
  }
};

const std::string tool = R"(C:\Tools\wifiinfoview.exe)";

TEST(ApplicationPath, ListedExtensionIsUsedWithoutLookingAtFiles) {
  for (const char* pathext : {".COM;.EXE", ".exe", "exe"}) {
    FakeFiles files;
    Result<std::string> path = applicationPath(tool, executableExtensions(asciiLower(pathext)),
                                               asciiLower, files.isFile());
    ASSERT_TRUE(path) << pathext;
    EXPECT_EQ(path.value(), tool);
    EXPECT_TRUE(files.asked.empty()) << pathext;
  }
}

TEST(ApplicationPath, UnlistedExtensionTakesTheFirstFileInOrder) {
  Extensions extensions{".bat", ".com"};
  FakeFiles itself{{tool, tool + ".com"}, {}};
  EXPECT_EQ(applicationPath(tool, extensions, asciiLower, itself.isFile()).value(), tool);

  FakeFiles appended{{tool + ".com", tool + ".bat"}, {}};
  EXPECT_EQ(applicationPath(tool, extensions, asciiLower, appended.isFile()).value(),
            tool + ".bat");
  EXPECT_EQ(appended.asked, (Extensions{tool, tool + ".bat"}));
}

TEST(ApplicationPath, UnlistedExtensionWithoutAFileFails) {
  FakeFiles none;
  Result<std::string> path = applicationPath(tool, {".bat"}, asciiLower, none.isFile());
  ASSERT_FALSE(path);
  EXPECT_EQ(path.failure().text, R"(exec: "C:\\Tools\\wifiinfoview.exe": file does not exist)");
  EXPECT_EQ(none.asked, (Extensions{tool, tool + ".bat"}));
}

} // namespace
