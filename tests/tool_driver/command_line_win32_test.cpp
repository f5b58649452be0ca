/*
 * Feeds commandLine's output to CommandLineToArgvW and compares what comes back with the arguments
 * put in, first case by case, then all in one line.
 */
#include "argument_cases.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "tool_driver/command_line.h"

#include <gtest/gtest.h>

// shellapi.h builds on windows.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace {

// The system's own splitting of `line`.
std::vector<std::wstring> split(const std::string& line) {
  int count = 0;
  LocalMemory<wchar_t**> parts(CommandLineToArgvW(widen(line).c_str(), &count));
  // On failure the pointer is null and the range empty, so the comparison fails instead of reading
  // through null.
  return std::vector<std::wstring>(parts.get(), parts.get() + (parts.valid() ? count : 0));
}

const std::string program = R"(C:\My Tools\wifiinfoview.exe)";

TEST(CommandLineRoundTrip, EachArgumentComesBackFromCommandLineToArgvW) {
  for (const ArgumentCase& c : argumentCases()) {
    // The case comes second because CommandLineToArgvW reads the first word, the program's name,
    // by simpler rules without backslash escapes.
    std::vector<std::string> arguments{program, c.argument};
    EXPECT_EQ(split(commandLine(arguments)), (std::vector{widen(program), widen(c.argument)}))
        << c.name;
  }
}

TEST(CommandLineRoundTrip, AllArgumentsTogetherComeBack) {
  std::vector<std::string> arguments{program};
  for (const ArgumentCase& c : argumentCases())
    arguments.push_back(c.argument);
  std::vector<std::wstring> expected;
  for (const std::string& argument : arguments)
    expected.push_back(widen(argument));
  EXPECT_EQ(split(commandLine(arguments)), expected);
}

} // namespace
