#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/launcher_texts.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(ParseArguments, NoneIsTheStartMenuRunAndTheSwitchesTheBackgroundRunOrTheWatcher) {
  const struct {
    Arguments arguments;
    RunKind kind;
    unsigned waitSeconds;
  } cases[] = {
      {{}, RunKind::startMenu, 0},
      {{"/background"}, RunKind::background, 0},
      {{"/BACKGROUND"}, RunKind::background, 0},
      {{"/logon"}, RunKind::background, 0},
      {{"/LogOn"}, RunKind::background, 0},
      {{"/logon", "0"}, RunKind::background, 0},
      {{"/logon", "90"}, RunKind::background, 90},
      {{"/LOGON", "3600"}, RunKind::background, 3600},
      {{"/logon", "007"}, RunKind::background, 7},
      {{"/watch"}, RunKind::watch, 0},
      {{"/Watch"}, RunKind::watch, 0},
  };
  for (const auto& c : cases) {
    Result<LaunchRequest> request = parseArguments(c.arguments);
    ASSERT_TRUE(request.ok()) << testing::PrintToString(c.arguments);
    EXPECT_EQ(request.value().kind, c.kind) << testing::PrintToString(c.arguments);
    EXPECT_EQ(request.value().waitSeconds, c.waitSeconds) << testing::PrintToString(c.arguments);
  }
}

TEST(ParseArguments, AnythingElseGivesTheUsageLine) {
  const Arguments cases[] = {
      {"logon"},
      {"/logon:30"},
      {"/logonx"},
      {"/?"},
      {"background"},
      {"/background", "5"},
      {"/background", "/logon"},
      {"/watch", "/background"},
      {"/watch", "30"},
      {"watch"},
      {"/logon", ""},
      {"/logon", "3601"},
      {"/logon", "-1"},
      {"/logon", "+5"},
      {"/logon", " 5"},
      {"/logon", "90s"},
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
