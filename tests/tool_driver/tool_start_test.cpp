/*
 * Runs runTool against a FakeSystem, so no real process starts. Each test sets up the fake's
 * variables, entries, environment or start answer, calls runTool, then checks the returned Status
 * and, where it matters, what the fake recorded about the start.
 */
#include "fake_system.h"
#include "tool_driver/tool_start.h"

#include <gtest/gtest.h>

namespace {

using Transcript = std::vector<std::string>;

// The space in the path makes the expected command lines need quotes around the tool.
const std::string tool = R"(C:\My Tools\wifiinfoview.exe)";

// PATHEXT, read as the system has it now and compared in lower case, decides
// which file starts; the command line names the tool as it was given.
TEST(RunTool, StartsTheFileThatPathextFinds) {
  // In the second case .Bat is first in PATHEXT but has no entry, so the search moves on to .com.
  const struct {
    const char* name;
    const char* pathext;
    std::map<std::string, bool> entries;
    std::string outcome; // "" when started
    Transcript transcript;
  } cases[] = {
      {"listed in any case: started untested",
       ".COM;.Exe",
       {},
       "",
       {"start " + tool + " \"" + tool + "\" /scomma x.csv"}},
      {"unlisted: the first file with an extension appended",
       ".Bat;.COM",
       {{tool + ".com", false}},
       "",
       {"start " + tool + ".com \"" + tool + "\" /scomma x.csv"}},
      {"unlisted and no file",
       ".BAT",
       {},
       R"(exec: "C:\\My Tools\\wifiinfoview.exe": file does not exist)",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake for each case keeps one transcript from running into the next.
    FakeSystem system;
    system.variables["PATHEXT"] = c.pathext;
    system.entries = c.entries;
    Status ran = runTool(system, tool, {"/scomma", "x.csv"});
    EXPECT_EQ(ran ? "" : ran.failure().text, c.outcome);
    EXPECT_EQ(system.transcript, c.transcript);
  }
}

TEST(RunTool, ArgumentThatWouldNotArriveIntactStartsNothing) {
  FakeSystem system;
  // The explicit length 3 keeps the NUL inside the argument; without it the string would end at
  // "a".
  Status ran = runTool(system, tool, {"/ConnectAP", std::string("a\0b", 3), "b"});
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.failure().text, "fork/exec " + tool + ": invalid argument");
  EXPECT_TRUE(system.transcript.empty());
}

TEST(RunTool, GetsTheProgramsEnvironmentAsABlock) {
  FakeSystem system;
  system.environment = {u"B=1", u"A=2", u"b=3"};
  ASSERT_TRUE(runTool(system, tool, {}));
  // b=3 replaces B=1 because names match in any case, entries are sorted, and SYSTEMROOT is added.
  // The length 21 counts the embedded NULs and the extra one that closes the block.
  EXPECT_EQ(system.startEnvironment, std::u16string(u"A=2\0b=3\0SYSTEMROOT=\0\0", 21));
}

TEST(RunTool, OnlyExitCodeZeroSucceeds) {
  const struct {
    Result<uint32_t> answer;
    std::string outcome;
  } cases[] = {
      {uint32_t{0}, ""},
      {uint32_t{1}, "exit status 1"},
      {uint32_t{0xC0000005}, "exit status 0xc0000005"},
      {Failure{"fork/exec " + tool + ": denied"}, "fork/exec " + tool + ": denied"},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    system.startAnswer = c.answer;
    Status ran = runTool(system, tool, {});
    EXPECT_EQ(ran ? "" : ran.failure().text, c.outcome);
  }
}

} // namespace
