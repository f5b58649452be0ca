#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/launcher_texts.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(ParseArguments, NoneIsTheStartMenuRunAndLogOnWaitsThirtySecondsUnlessTold) {
  const struct {
    Arguments arguments;
    bool logOn;
    unsigned waitSeconds;
  } cases[] = {
      {{}, false, 0},
      {{"/logon"}, true, 30},
      {{"/LogOn"}, true, 30},
      {{"/logon", "0"}, true, 0},
      {{"/logon", "90"}, true, 90},
      {{"/LOGON", "3600"}, true, 3600},
      {{"/logon", "007"}, true, 7},
  };
  for (const auto& c : cases) {
    Result<LaunchRequest> request = parseArguments(c.arguments);
    ASSERT_TRUE(request.ok()) << testing::PrintToString(c.arguments);
    EXPECT_EQ(request.value().logOn, c.logOn) << testing::PrintToString(c.arguments);
    EXPECT_EQ(request.value().waitSeconds, c.waitSeconds) << testing::PrintToString(c.arguments);
  }
}

TEST(ParseArguments, AnythingElseGivesTheUsageLine) {
  const Arguments cases[] = {
      {"logon"},
      {"/logon:30"},
      {"/logonx"},
      {"/?"},
      {"/logon", ""},
      {"/logon", "3601"},
      {"/logon", "-1"},
      {"/logon", "+5"},
      {"/logon", " 5"},
      {"/logon", "5s"},
      {"/logon", "0x10"},
      {"/logon", "99999"},
      {"/logon", "1", "2"},
      {"30", "/logon"},
  };
  for (const Arguments& arguments : cases) {
    Result<LaunchRequest> request = parseArguments(arguments);
    ASSERT_FALSE(request.ok()) << testing::PrintToString(arguments);
    EXPECT_EQ(request.failure().text, usageLine);
  }
}

} // namespace
