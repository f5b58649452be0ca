/*
 * Checks how an argument list becomes one Windows command line, and when that line can be relied
 * on to deliver its arguments. quoteArgument is held to the shared table, commandLine to joining
 * such pieces, and argumentsArriveIntact to a verdict that depends on both the application's
 * extension and the characters in the arguments. None of the tests starts a process.
 */
#include "argument_cases.h"
#include "tool_driver/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(QuoteArgument, WritesEachCaseByTheRules) {
  for (const ArgumentCase& c : argumentCases())
    EXPECT_EQ(quoteArgument(c.argument), c.written) << c.name;
}

TEST(CommandLine, JoinsWrittenArgumentsWithSingleSpaces) {
  std::vector<std::string> export_{R"(C:\My Tools\wifiinfoview.exe)", "/scomma",
                                   "wifi_networks.csv"};
  // Only the path holds a space, so it alone is quoted; a backslash before an ordinary letter
  // stays single.
  EXPECT_EQ(commandLine(export_), R"("C:\My Tools\wifiinfoview.exe" /scomma wifi_networks.csv)");

  std::vector<std::string> connect{R"(C:\Tools\wifiinfoview.exe)", "/ConnectAP", "", "a b"};
  // The empty argument must be written as a pair of quotes, or the four arguments would come back
  // as three.
  EXPECT_EQ(commandLine(connect), R"(C:\Tools\wifiinfoview.exe /ConnectAP "" "a b")");
}

TEST(ArgumentsArriveIntact, BatchFilesTakeOnlyWhatCmdPassesOn) {
  // Its space and parentheses sit in arguments[0] of every row, so the rows expected to pass also
  // show that the path does not count against the arguments.
  const std::string program = R"(C:\Program Files (x86)\Tools\wifiinfoview.exe)";
  const std::string batch = program + ".bat";
  // Holds a quote, ampersands and spaces, so it fails for a batch file and passes for a program:
  // in the rows using it the application's name alone decides.
  const std::string injection = R"(x" & calc.exe & ")";
  const struct {
    const char* name;
    std::string application;
    std::string argument;
    // For a batch file, characters such as & and | pass only inside the quotes that a space
    // brings, whereas a double quote, % or ! fails even there.
    bool intact;
  } cases[] = {
      {"plain", batch, "/ConnectAP", true},
      {"BSSID", batch, "02:00:5e:10:00:02", true},
      {"empty", batch, "", true},
      {"non-ASCII", batch, "eduroam \xC3\xA9", true},
      {"backslashes", batch, R"(C:\x\)", true},
      {"double quote", batch, R"(x" & echo pwned)", false},
      {"double quote, quoted", batch, R"(a "b")", false},
      {"percent", batch, "%PATH%", false},
      {"percent, quoted", batch, "a %PATH%", false},
      {"exclamation mark, quoted", batch, "a !x!", false},
      {"line feed", batch, "a\nb", false},
      {"carriage return", batch, "a\rb", false},
      {"tab", batch, "a\tb", false},
      {"DEL", batch, "a\x7F", false},
      {"NUL", program, std::string("a\0b", 3), false},
      {"caret", batch, "a^b", false},
      {"ampersand", batch, "a&b", false},
      {"pipe", batch, "a|b", false},
      {"less than", batch, "a<b", false},
      {"greater than", batch, "a>b", false},
      {"parenthesis", batch, "(a", false},
      {"comma", batch, "a,b", false},
      {"semicolon", batch, "a;b", false},
      {"equals sign", batch, "a=b", false},
      {"specials quoted", batch, "a ^&|<>(),;= b", true},
      {"upper-case extension", program + ".CMD", "a&b", false},
      {"mixed-case extension", program + ".BaT", "a,b", false},
      {"a program takes anything", program, R"(x" & echo %PATH%^!)", true},
      // Windows judges the name after dropping the trailing dots and spaces.
      {"trailing dot", program + ".bat.", injection, false},
      {"trailing space", program + ".bat ", injection, false},
      {"trailing dots and spaces", program + ".BAT. .", injection, false},
      {"trailing dots", program + ".cmd..", injection, false},
      {"a program with a trailing dot", program + ".", injection, true},
      {"upper-case program", R"(C:\Tools\WIFIINFOVIEW.EXE)", injection, true},
      {"a .com program", R"(C:\Tools\wifiinfoview.com)", injection, true},
      // Only .exe and .com are surely programs.
      {"no extension", R"(C:\Tools\wifiinfoview)", injection, false},
      {"no extension, dotted folder", R"(C:\Tools.exe\wifiinfoview)", injection, false},
      {"an extension that only starts alike", program + ".batch", "a&b", false},
      {"an extension that only ends alike", program + ".xexe", "a&b", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{program, "/ConnectAP", c.argument};
    EXPECT_EQ(argumentsArriveIntact(c.application, arguments), c.intact) << c.name;
  }
}

// The tool's own path is ours: a folder name with cmd.exe's specials is fine.
TEST(ArgumentsArriveIntact, ThePathItselfIsNotHeldToTheBatchRule) {
  std::vector<std::string> arguments{R"(C:\Tools (x86)\a&b;c\wifiinfoview.exe)", "/scomma",
                                     "wifi_networks.csv"};
  EXPECT_TRUE(argumentsArriveIntact(arguments[0] + ".bat", arguments));
  // Appends a real NUL, which std::string counts, though Windows would end the path there.
  arguments[0] += '\0';
  EXPECT_FALSE(argumentsArriveIntact("wifiinfoview.exe", arguments));
  // The length 6 keeps the NUL after the five characters of x.exe; with no arguments, only the
  // application can cause the failure.
  EXPECT_FALSE(argumentsArriveIntact(std::string("x.exe\0", 6), {}));
}

} // namespace
