#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/schedule.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

using Arguments = std::vector<std::string>;
using Transcript = std::vector<std::string>;

const std::string folder = "C:\\Program Files\\eduroam5g";
const std::string launcher = folder + "\\eduroam5g-launcher.exe";
const std::string sid = "S-1-5-21-1004336348-1177238915-682003330-1001";
const std::string ownTask = "eduroam5g (jdoe)";

// What users other than administrators may do with the folder or the launcher.
const UsersAccess onlyAdministratorsChange{false, true};
const UsersAccess usersChange{true, true};
const UsersAccess notEveryUserRuns{false, false};

// Answers as told, and writes down every call that acts, in order. Its tasks
// are the ones there: registering adds one, deleting takes it away.
class FakeScheduler : public TaskScheduler {
public:
  bool administrator = true;
  Result<std::string> ownPathAnswer = launcher;
  Result<Account> accountAnswer = Account{"jdoe", sid};
  Result<UsersAccess> folderAccess = onlyAdministratorsChange;
  Result<UsersAccess> launcherAccess = onlyAdministratorsChange;
  std::optional<Failure> registerFailure;
  std::optional<Failure> deleteFailure;
  std::optional<Failure> existsFailure;
  std::set<std::string> tasks;
  Transcript transcript;
  std::string definition;
  std::optional<std::string> principalSid;

  Result<std::string> ownPath() override { return ownPathAnswer; }
  bool isAdministrator() override { return administrator; }
  Result<Account> currentAccount() override { return accountAnswer; }
  Result<UsersAccess> usersAccess(const std::string& path) override {
    if (path == folder)
      return folderAccess;
    EXPECT_EQ(path, launcher);
    return launcherAccess;
  }
  Status registerTask(const std::string& name, const std::string& xml,
                      const TaskPrincipal& principal) override {
    transcript.push_back("register " + name);
    definition = xml;
    principalSid = principal.userSid;
    if (registerFailure)
      return *registerFailure;
    tasks.insert(name);
    return {};
  }
  Result<bool> deleteTask(const std::string& name) override {
    transcript.push_back("delete " + name);
    if (deleteFailure)
      return *deleteFailure;
    return tasks.erase(name) == 1;
  }
  Result<bool> taskExists(const std::string& name) override {
    if (existsFailure)
      return *existsFailure;
    return tasks.count(name) == 1;
  }
  void writeLine(std::string_view line) override { transcript.push_back(std::string(line)); }
};

std::string registered(const std::string& name) {
  return "Registered the scheduled task \"" + name + "\": \"" + launcher + "\" /watch";
}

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

// Where the launcher is, as users other than administrators find its folder
// and itself.
struct Place {
  const char* what;
  Result<UsersAccess> folder;
  Result<UsersAccess> launcher;
};
const Place installers{"the installer's folder", onlyAdministratorsChange,
                       onlyAdministratorsChange};
const Place changeableFolder{"a folder users change", usersChange, onlyAdministratorsChange};
const Place changeableLauncher{"a launcher users change", onlyAdministratorsChange, usersChange};
const Place privateFolder{"a folder not every user runs", notEveryUserRuns,
                          onlyAdministratorsChange};
const Place privateLauncher{"a launcher not every user runs", onlyAdministratorsChange,
                            notEveryUserRuns};
const Place unreadable{"permissions that cannot be read", Failure{"GetNamedSecurityInfo: denied"},
                       Failure{"GetNamedSecurityInfo: denied"}};

void put(FakeScheduler& scheduler, const Place& place, bool administrator) {
  scheduler.folderAccess = place.folder;
  scheduler.launcherAccess = place.launcher;
  scheduler.administrator = administrator;
}

// With administrator rights (the installer, as SYSTEM) the task is every
// user's where only administrators can change the launcher and its folder,
// and every user can run them; otherwise, and without those rights, the
// user's own, under a name of its own, with the reason when an administrator
// asked. Without them the permissions are not even read.
TEST(Schedule, RegistersTheTaskForEveryUserOnlyWhereOnlyAdministratorsCanChangeIt) {
  const Account system{"SYSTEM", "S-1-5-18"};
  const struct {
    const Place& place;
    bool administrator;
    Transcript transcript;
    std::optional<std::string> principal;
    uint32_t status = 0;
    Account account = Account{"jdoe", sid};
  } cases[] = {
      {installers, true, {"register eduroam5g", registered("eduroam5g")}, std::nullopt},
      {installers, false, {"register " + ownTask, registered(ownTask)}, sid},
      {changeableFolder,
       true,
       {"register " + ownTask, registered(ownTask),
        "Not for every user: users other than administrators can change C:\\Program "
        "Files\\eduroam5g (the task for every user runs only a launcher that only "
        "administrators can change and every user can run, as the installer's)"},
       sid},
      {changeableFolder, false, {"register " + ownTask, registered(ownTask)}, sid},
      {changeableLauncher,
       true,
       {"register " + ownTask, registered(ownTask),
        notForEveryUserLine(usersCanChangeReason(launcher))},
       sid},
      {changeableLauncher, false, {"register " + ownTask, registered(ownTask)}, sid},
      {privateFolder,
       true,
       {"register " + ownTask, registered(ownTask),
        "Not for every user: not every user can run C:\\Program Files\\eduroam5g (the task for "
        "every user runs only a launcher that only administrators can change and every user "
        "can run, as the installer's)"},
       sid},
      {privateFolder, false, {"register " + ownTask, registered(ownTask)}, sid},
      {privateLauncher,
       true,
       {"register " + ownTask, registered(ownTask),
        notForEveryUserLine(notEveryUserRunsReason(launcher))},
       sid},
      {unreadable,
       true,
       {"error registering the scheduled task: GetNamedSecurityInfo: denied"},
       std::nullopt,
       exitScheduleFailed},
      {unreadable, false, {"register " + ownTask, registered(ownTask)}, sid},
      // The installer's custom action: SYSTEM never logs on, so a folder
      // users change gets no task at all.
      {installers, true, {"register eduroam5g", registered("eduroam5g")}, std::nullopt, 0, system},
      {changeableFolder,
       true,
       {"error registering the scheduled task: not for every user, as users other than "
        "administrators can change C:\\Program Files\\eduroam5g, and SYSTEM has no task of its "
        "own"},
       std::nullopt,
       exitScheduleFailed,
       system},
  };
  for (const auto& c : cases) {
    FakeScheduler scheduler;
    put(scheduler, c.place, c.administrator);
    scheduler.accountAnswer = c.account;
    std::string what = std::string(c.place.what) + (c.administrator ? ", administrator" : "") +
                       ", " + c.account.name;
    EXPECT_EQ(schedule(ScheduleAction::schedule, scheduler), c.status) << what;
    EXPECT_EQ(scheduler.transcript, c.transcript) << what;
    if (c.status != 0)
      continue;
    EXPECT_EQ(scheduler.principalSid, c.principal) << what;
    EXPECT_EQ(scheduler.definition, taskDefinition(launcher, TaskPrincipal{c.principal})) << what;
  }
}

// /unschedule removes what /schedule would register from there; with
// administrator rights every user's task too, and without them it says that
// one is left.
TEST(Schedule, RemovesTheTaskScheduleWouldRegisterAndSaysWhatIsLeft) {
  using Tasks = std::set<std::string>;
  const std::string left = "The scheduled task \"eduroam5g\" for every user is left: an "
                           "administrator removes it with eduroam5g-launcher.exe /unschedule "
                           "from an administrator's Command Prompt";
  const struct {
    const Place& place;
    bool administrator;
    Tasks before;
    Transcript transcript;
    Tasks after;
  } cases[] = {
      {installers,
       true,
       {"eduroam5g", ownTask},
       {"delete eduroam5g", "Removed the scheduled task \"eduroam5g\""},
       {ownTask}},
      {installers, true, {}, {"delete eduroam5g", "No scheduled task \"eduroam5g\" to remove"}, {}},
      {changeableFolder,
       true,
       {"eduroam5g", ownTask},
       {"delete " + ownTask, "Removed the scheduled task \"eduroam5g (jdoe)\"", "delete eduroam5g",
        "Removed the scheduled task \"eduroam5g\""},
       {}},
      {changeableLauncher,
       true,
       {ownTask},
       {"delete " + ownTask, "Removed the scheduled task \"eduroam5g (jdoe)\"", "delete eduroam5g"},
       {}},
      {privateFolder,
       true,
       {"eduroam5g"},
       {"delete " + ownTask, "No scheduled task \"eduroam5g (jdoe)\" to remove", "delete eduroam5g",
        "Removed the scheduled task \"eduroam5g\""},
       {}},
      {installers,
       false,
       {"eduroam5g", ownTask},
       {"delete " + ownTask, "Removed the scheduled task \"eduroam5g (jdoe)\"", left},
       {"eduroam5g"}},
      {installers,
       false,
       {ownTask},
       {"delete " + ownTask, "Removed the scheduled task \"eduroam5g (jdoe)\""},
       {}},
      {changeableFolder,
       false,
       {"eduroam5g"},
       {"delete " + ownTask, "No scheduled task \"eduroam5g (jdoe)\" to remove", left},
       {"eduroam5g"}},
      {unreadable, false, {}, {"delete " + ownTask, noTaskLine(ownTask)}, {}},
  };
  for (const auto& c : cases) {
    FakeScheduler scheduler;
    put(scheduler, c.place, c.administrator);
    scheduler.tasks = c.before;
    std::string what = std::string(c.place.what) + (c.administrator ? ", administrator" : "");
    EXPECT_EQ(schedule(ScheduleAction::unschedule, scheduler), 0u) << what;
    EXPECT_EQ(scheduler.transcript, c.transcript) << what;
    EXPECT_EQ(scheduler.tasks, c.after) << what;
  }
}

// What a Start-menu switch asks for: the user's own task, also with
// administrator rights, its line given back and nothing written.
TEST(Schedule, TheUsersOwnTaskAloneGivesItsLine) {
  FakeScheduler scheduler;
  scheduler.tasks = {"eduroam5g"};
  Result<std::string> added = scheduleUserTask(ScheduleAction::schedule, scheduler);
  ASSERT_TRUE(added) << added.failure().text;
  EXPECT_EQ(added.value(), registered(ownTask));
  EXPECT_EQ(scheduler.principalSid, sid);
  Result<std::string> removed = scheduleUserTask(ScheduleAction::unschedule, scheduler);
  ASSERT_TRUE(removed) << removed.failure().text;
  EXPECT_EQ(removed.value(), taskRemovedLine(ownTask));
  EXPECT_EQ(scheduler.transcript, (Transcript{"register " + ownTask, "delete " + ownTask}));
  EXPECT_EQ(scheduler.tasks, std::set<std::string>{"eduroam5g"});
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
       [](FakeScheduler& s, const Failure& f) { s.deleteFailure = f; },
       ScheduleAction::unschedule,
       {"delete eduroam5g", taskRemoveFailureLine(failure)},
       exitUnscheduleFailed},
      {"permissions",
       [](FakeScheduler& s, const Failure& f) { s.launcherAccess = f; },
       ScheduleAction::unschedule,
       {taskRemoveFailureLine(failure)},
       exitUnscheduleFailed},
      {"account, for a folder users change",
       [](FakeScheduler& s, const Failure& f) {
         s.folderAccess = usersChange;
         s.accountAnswer = f;
       },
       ScheduleAction::schedule,
       {taskRegisterFailureLine(failure)},
       exitScheduleFailed},
      // Asked before anything is removed.
      {"every user's task there",
       [](FakeScheduler& s, const Failure& f) {
         s.administrator = false;
         s.tasks = {ownTask};
         s.existsFailure = f;
       },
       ScheduleAction::unschedule,
       {taskRemoveFailureLine(failure)},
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
