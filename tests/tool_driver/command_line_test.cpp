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
  EXPECT_EQ(commandLine(export_), R"("C:\My Tools\wifiinfoview.exe" /scomma wifi_networks.csv)");

  std::vector<std::string> connect{R"(C:\Tools\wifiinfoview.exe)", "/ConnectAP", "", "a b"};
  EXPECT_EQ(commandLine(connect), R"(C:\Tools\wifiinfoview.exe /ConnectAP "" "a b")");
}

} // namespace
