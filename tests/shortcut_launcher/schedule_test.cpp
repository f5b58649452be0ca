#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/schedule.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using Arguments = std::vector<std::string>;
using Transcript = std::vector<std::string>;

const std::string launcher = "C:\\Program Files\\eduroam5g\\eduroam5g-launcher.exe";
const std::string sid = "S-1-5-21-1004336348-1177238915-682003330-1001";

// Answers as told, and writes down every call that acts, in order.
class FakeScheduler : public TaskScheduler {
public:
  bool administrator = true;
  Result<std::string> ownPathAnswer = launcher;
  Result<Account> accountAnswer = Account{"jdoe", sid};
  std::optional<Failure> registerFailure;
  Result<bool> deleteAnswer = true;
  Transcript transcript;
  std::string definition;
  std::optional<std::string> principalSid;

  Result<std::string> ownPath() override { return ownPathAnswer; }
  bool isAdministrator() override { return administrator; }
  Result<Account> currentAccount() override { return accountAnswer; }
  Status registerTask(const std::string& name, const std::string& xml,
                      const TaskPrincipal& principal) override {
    transcript.push_back("register " + name);
    definition = xml;
    principalSid = principal.userSid;
    if (registerFailure)
      return *registerFailure;
    return {};
  }
  Result<bool> deleteTask(const std::string& name) override {
    transcript.push_back("delete " + name);
    return deleteAnswer;
  }
  void writeLine(std::string_view line) override { transcript.push_back(std::string(line)); }
};

TEST(ScheduleRequest, EachSwitchAloneInAnyLetterCase) {
  const struct {
    Arguments arguments;
    std::optional<ScheduleAction> action;
  } cases[] = {
      {{"/schedule"}, ScheduleAction::schedule},
      {{"/SCHEDULE"}, ScheduleAction::schedule},
      {{"/UnSchedule"}, ScheduleAction::unschedule},
      {{}, std::nullopt},
      {{"/schedule", "now"}, std::nullopt},
      {{"schedule"}, std::nullopt},
      {{"/schedules"}, std::nullopt},
      {{"/schedul"}, std::nullopt},
      {{"/logon"}, std::nullopt},
      {{"/background"}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scheduleRequest(c.arguments), c.action) << testing::PrintToString(c.arguments);
}

// With administrator rights (the installer, as SYSTEM) the task is every
// user's; without, the user's own, under a name of its own.
TEST(Schedule, RegistersTheTaskForEveryUserOrForTheUserAlone) {
  const struct {
    bool administrator;
    std::string name;
    std::optional<std::string> principal;
  } cases[] = {
      {true, "eduroam5g", std::nullopt},
      {false, "eduroam5g (jdoe)", sid},
  };
  for (const auto& c : cases) {
    FakeScheduler scheduler;
    scheduler.administrator = c.administrator;
    EXPECT_EQ(schedule(ScheduleAction::schedule, scheduler), 0u);
    EXPECT_EQ(scheduler.transcript,
              (Transcript{"register " + c.name, "Registered the scheduled task \"" + c.name +
                                                    "\": \"" + launcher + "\" /watch"}));
    EXPECT_EQ(scheduler.principalSid, c.principal);
    EXPECT_EQ(scheduler.definition, taskDefinition(launcher, TaskPrincipal{c.principal}));
  }
}

TEST(Schedule, RemovesTheTaskAndTakesNoneThereForDone) {
  const struct {
    bool administrator;
    bool wasThere;
    Transcript transcript;
  } cases[] = {
      {true, true, {"delete eduroam5g", "Removed the scheduled task \"eduroam5g\""}},
      {true, false, {"delete eduroam5g", "No scheduled task \"eduroam5g\" to remove"}},
      {false, true, {"delete eduroam5g (jdoe)", "Removed the scheduled task \"eduroam5g (jdoe)\""}},
  };
  for (const auto& c : cases) {
    FakeScheduler scheduler;
    scheduler.administrator = c.administrator;
    scheduler.deleteAnswer = c.wasThere;
    EXPECT_EQ(schedule(ScheduleAction::unschedule, scheduler), 0u);
    EXPECT_EQ(scheduler.transcript, c.transcript);
  }
}

TEST(Schedule, EachFailureEndsWithItsLineAndStatus) {
  const Failure failure{"RegisterTask eduroam5g: Access is denied."};
  const struct {
    const char* what;
    void (*breakIt)(FakeScheduler&, const Failure&);
    ScheduleAction action;
    Transcript transcript;
    uint32_t status;
  } cases[] = {
      {"own path",
       [](FakeScheduler& s, const Failure& f) { s.ownPathAnswer = f; },
       ScheduleAction::schedule,
       {taskRegisterFailureLine(failure)},
       exitScheduleFailed},
      {"account",
       [](FakeScheduler& s, const Failure& f) {
         s.administrator = false;
         s.accountAnswer = f;
       },
       ScheduleAction::schedule,
       {taskRegisterFailureLine(failure)},
       exitScheduleFailed},
      {"register",
       [](FakeScheduler& s, const Failure& f) { s.registerFailure = f; },
       ScheduleAction::schedule,
       {"register eduroam5g", taskRegisterFailureLine(failure)},
       exitScheduleFailed},
      {"account",
       [](FakeScheduler& s, const Failure& f) {
         s.administrator = false;
         s.accountAnswer = f;
       },
       ScheduleAction::unschedule,
       {taskRemoveFailureLine(failure)},
       exitUnscheduleFailed},
      {"delete",
       [](FakeScheduler& s, const Failure& f) { s.deleteAnswer = f; },
       ScheduleAction::unschedule,
       {"delete eduroam5g", taskRemoveFailureLine(failure)},
       exitUnscheduleFailed},
  };
  for (const auto& c : cases) {
    FakeScheduler scheduler;
    c.breakIt(scheduler, failure);
    EXPECT_EQ(schedule(c.action, scheduler), c.status) << c.what;
    EXPECT_EQ(scheduler.transcript, c.transcript) << c.what;
  }
  EXPECT_EQ(taskRegisterFailureLine(failure),
            "error registering the scheduled task: RegisterTask eduroam5g: Access is denied.");
}

} // namespace
