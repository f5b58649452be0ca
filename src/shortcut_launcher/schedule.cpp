#include "shortcut_launcher/schedule.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/ascii_case.h"
#include "support/windows_path.h"

namespace {

// Whose task, under which name.
struct Target {
  std::string name;
  TaskPrincipal principal;
};

const Target everyUsersTask{std::string(allUsersTaskName), TaskPrincipal{}};

Result<Target> userTask(TaskScheduler& scheduler) {
  Result<Account> account = scheduler.currentAccount();
  if (!account)
    return account.failure();
  return Target{userTaskName(account.value().name), TaskPrincipal{account.value().sid}};
}

// Why the launcher at `launcher` may not run for every user, none when it
// may: only administrators can change it and its folder, and every user can
// run both. A user who could change either could make it run as anyone.
Result<std::optional<std::string>> notForEveryUser(TaskScheduler& scheduler,
                                                   const std::string& launcher) {
  for (const std::string& path : {directoryPart(launcher), launcher}) {
    Result<UsersAccess> access = scheduler.usersAccess(path);
    if (!access)
      return access.failure();
    if (access.value().change)
      return std::optional(usersCanChangeReason(path));
    if (!access.value().run)
      return std::optional(notEveryUserRunsReason(path));
  }
  return std::optional<std::string>();
}

// The task /schedule registers from the launcher's folder, and why it is not
// every user's when an administrator asked.
struct Choice {
  Target task;
  std::optional<std::string> reason;
};

Result<Choice> choose(TaskScheduler& scheduler, const std::string& launcher) {
  std::optional<std::string> reason;
  if (scheduler.isAdministrator()) {
    Result<std::optional<std::string>> found = notForEveryUser(scheduler, launcher);
    if (!found)
      return found.failure();
    if (!found.value())
      return Choice{everyUsersTask, std::nullopt};
    reason = found.value();
  }
  Result<Target> own = userTask(scheduler);
  if (!own)
    return own.failure();
  return Choice{own.value(), reason};
}

Result<std::string> registerTask(TaskScheduler& scheduler, const Target& task,
                                 const std::string& launcher) {
  std::string definition = taskDefinition(launcher, task.principal);
  if (Status registered = scheduler.registerTask(task.name, definition, task.principal);
      !registered)
    return registered.failure();
  return taskRegisteredLine(task.name, launcher, watchSwitch);
}

Result<std::string> removeTask(TaskScheduler& scheduler, const std::string& name) {
  Result<bool> deleted = scheduler.deleteTask(name);
  if (!deleted)
    return deleted.failure();
  return deleted.value() ? taskRemovedLine(name) : noTaskLine(name);
}

// Each writes a line for what it did as it goes, so that a failure after a
// step follows that step's line.
Status registerChosenTask(TaskScheduler& scheduler) {
  Result<std::string> launcher = scheduler.ownPath();
  if (!launcher)
    return launcher.failure();
  Result<Choice> choice = choose(scheduler, launcher.value());
  if (!choice)
    return choice.failure();
  const std::optional<std::string>& reason = choice.value().reason;
  if (reason && choice.value().task.principal.userSid == localSystemSid)
    return noTaskForSystemFailure(*reason);
  Result<std::string> registered = registerTask(scheduler, choice.value().task, launcher.value());
  if (!registered)
    return registered.failure();
  scheduler.writeLine(registered.value());
  if (reason)
    scheduler.writeLine(notForEveryUserLine(*reason));
  return {};
}

// Without administrator rights every user's task cannot go: it is looked for
// before anything is removed, and said to be left after.
Status removeUsersTask(TaskScheduler& scheduler) {
  Result<bool> everyUsersThere = scheduler.taskExists(everyUsersTask.name);
  if (!everyUsersThere)
    return everyUsersThere.failure();
  Result<std::string> removed = scheduleUserTask(ScheduleAction::unschedule, scheduler);
  if (!removed)
    return removed.failure();
  scheduler.writeLine(removed.value());
  if (everyUsersThere.value())
    scheduler.writeLine(everyUsersTaskLeftLine());
  return {};
}

// With administrator rights: the task /schedule would register from here,
// and every user's too.
Status removeChosenTask(TaskScheduler& scheduler) {
  if (!scheduler.isAdministrator())
    return removeUsersTask(scheduler);
  Result<std::string> launcher = scheduler.ownPath();
  if (!launcher)
    return launcher.failure();
  Result<Choice> choice = choose(scheduler, launcher.value());
  if (!choice)
    return choice.failure();
  Result<std::string> removed = removeTask(scheduler, choice.value().task.name);
  if (!removed)
    return removed.failure();
  scheduler.writeLine(removed.value());
  if (choice.value().task.name == everyUsersTask.name)
    return {};
  Result<bool> deleted = scheduler.deleteTask(everyUsersTask.name);
  if (!deleted)
    return deleted.failure();
  if (deleted.value())
    scheduler.writeLine(taskRemovedLine(everyUsersTask.name));
  return {};
}

} // namespace

std::optional<ScheduleAction> scheduleRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1)
    return std::nullopt;
  if (equalsIgnoringAsciiCase(arguments[0], scheduleSwitch))
    return ScheduleAction::schedule;
  if (equalsIgnoringAsciiCase(arguments[0], unscheduleSwitch))
    return ScheduleAction::unschedule;
  return std::nullopt;
}

Result<std::string> scheduleUserTask(ScheduleAction action, TaskScheduler& scheduler) {
  Result<Target> task = userTask(scheduler);
  if (!task)
    return task.failure();
  if (action == ScheduleAction::unschedule)
    return removeTask(scheduler, task.value().name);
  Result<std::string> launcher = scheduler.ownPath();
  if (!launcher)
    return launcher.failure();
  return registerTask(scheduler, task.value(), launcher.value());
}

uint32_t schedule(ScheduleAction action, TaskScheduler& scheduler) {
  bool registering = action == ScheduleAction::schedule;
  Status done = registering ? registerChosenTask(scheduler) : removeChosenTask(scheduler);
  if (done)
    return 0;
  scheduler.writeLine(registering ? taskRegisterFailureLine(done.failure())
                                  : taskRemoveFailureLine(done.failure()));
  return registering ? exitScheduleFailed : exitUnscheduleFailed;
}
