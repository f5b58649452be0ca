#include "shortcut_launcher/task_definition.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <vector>

namespace {

// The document's markup, text left out: each tag and its attributes.
std::vector<std::string> markup(const std::string& document) {
  std::vector<std::string> tags;
  static const std::regex tag("<[^>]*>");
  for (std::sregex_iterator i(document.begin(), document.end(), tag), end; i != end; ++i)
    tags.push_back(i->str());
  return tags;
}

std::string unescaped(std::string text) {
  for (auto [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string_view(entity).size(), character);
  }
  return text;
}

// The text of each element `name`, as an XML reader gives it.
std::vector<std::string> texts(const std::string& document, const std::string& name) {
  std::vector<std::string> found;
  const std::regex element("<" + name + ">([^<]*)</" + name + ">");
  for (std::sregex_iterator i(document.begin(), document.end(), element), end; i != end; ++i)
    found.push_back(unescaped((*i)[1]));
  return found;
}

const std::string plainFolder = "C:\\Program Files\\eduroam5g";

TEST(TaskDefinition, TheLaunchersPathIsTextWhateverItHolds) {
  const std::string reference = taskDefinition(plainFolder + "\\eduroam5g-launcher.exe", {});
  for (std::string folder :
       {plainFolder, std::string("C:\\R&D\\<x>"), std::string("C:\\a \"b\" 'c' ]]> &amp; x"),
        std::string("D:\\J\xC3\xBCrgen 100%!^ (x86)"), std::string("\\\\server\\share\\&lt;")}) {
    std::string launcher = folder + "\\eduroam5g-launcher.exe";
    std::string document = taskDefinition(launcher, {});
    EXPECT_EQ(markup(document), markup(reference)) << launcher;
    EXPECT_EQ(texts(document, "Command"), std::vector{launcher});
    EXPECT_EQ(texts(document, "Arguments"), std::vector<std::string>{"/watch"});
    EXPECT_EQ(texts(document, "WorkingDirectory"), std::vector{folder});
  }
}

// The watcher starts at log-on and follows the rest itself: one instance a
// user (the watcher keeps one a session), for as long as the session
// lasts, started again if it fails.
TEST(TaskDefinition, StartsTheWatcherAtLogOnForEachUserWithNoLimit) {
  std::string document = taskDefinition(plainFolder + "\\eduroam5g-launcher.exe", {});
  std::vector<std::string> tags = markup(document);
  size_t from =
      static_cast<size_t>(std::find(tags.begin(), tags.end(), "<Triggers>") - tags.begin());
  ASSERT_LT(from, tags.size());
  EXPECT_EQ(std::vector<std::string>(tags.begin() + static_cast<long>(from),
                                     tags.begin() + static_cast<long>(from) + 6),
            (std::vector<std::string>{"<Triggers>", "<LogonTrigger>", "<Enabled>", "</Enabled>",
                                      "</LogonTrigger>", "</Triggers>"}));
  EXPECT_EQ(texts(document, "MultipleInstancesPolicy"), std::vector<std::string>{"Parallel"});
  EXPECT_EQ(texts(document, "ExecutionTimeLimit"), std::vector<std::string>{"PT0S"});
  EXPECT_EQ(texts(document, "Interval"), std::vector<std::string>{"PT1M"});
  EXPECT_EQ(texts(document, "Count"), std::vector<std::string>{"3"});
  EXPECT_EQ(texts(document, "DisallowStartIfOnBatteries"), std::vector<std::string>{"false"});
  EXPECT_EQ(texts(document, "StopIfGoingOnBatteries"), std::vector<std::string>{"false"});
}

// Every user: the Users group, and triggers for anyone. One user: that user
// on the principal and on the triggers that belong to a session.
TEST(TaskDefinition, RunsForEveryUserOrForOneWithoutElevation) {
  const std::string sid = "S-1-5-21-1004336348-1177238915-682003330-1001";
  const struct {
    TaskPrincipal principal;
    std::vector<std::string> groups, users;
  } cases[] = {
      {{}, {"S-1-5-32-545"}, {}}, {{sid}, {}, {sid, sid}}, // the log-on trigger, the principal
  };
  for (const auto& c : cases) {
    std::string document = taskDefinition(plainFolder + "\\eduroam5g-launcher.exe", c.principal);
    EXPECT_EQ(texts(document, "GroupId"), c.groups);
    EXPECT_EQ(texts(document, "UserId"), c.users);
    EXPECT_EQ(texts(document, "LogonType"), std::vector<std::string>{"InteractiveToken"});
    EXPECT_EQ(texts(document, "RunLevel"), std::vector<std::string>{"LeastPrivilege"});
  }
}

} // namespace
