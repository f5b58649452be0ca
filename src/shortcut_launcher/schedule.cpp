#include "shortcut_launcher/schedule.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/ascii_case.h"

namespace {

// Whose task, under which name.
struct Target {
  std::string name;
  TaskPrincipal principal;
};

Result<Target> target(TaskScheduler& scheduler) {
  if (scheduler.isAdministrator())
    return Target{std::string(allUsersTaskName), TaskPrincipal{}};
  Result<Account> account = scheduler.currentAccount();
  if (!account)
    return account.failure();
  return Target{userTaskName(account.value().name), TaskPrincipal{account.value().sid}};
}

// The line saying what was done.
Result<std::string> registerOwnTask(TaskScheduler& scheduler) {
  Result<Target> task = target(scheduler);
  if (!task)
    return task.failure();
  Result<std::string> launcher = scheduler.ownPath();
  if (!launcher)
    return launcher.failure();
  const std::string& name = task.value().name;
  std::string definition = taskDefinition(launcher.value(), task.value().principal);
  if (Status registered = scheduler.registerTask(name, definition, task.value().principal);
      !registered)
    return registered.failure();
  return taskRegisteredLine(name, launcher.value(), watchSwitch);
}

Result<std::string> removeOwnTask(TaskScheduler& scheduler) {
  Result<Target> task = target(scheduler);
  if (!task)
    return task.failure();
  const std::string& name = task.value().name;
  Result<bool> deleted = scheduler.deleteTask(name);
  if (!deleted)
    return deleted.failure();
  return deleted.value() ? taskRemovedLine(name) : noTaskLine(name);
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

uint32_t schedule(ScheduleAction action, TaskScheduler& scheduler) {
  bool registering = action == ScheduleAction::schedule;
  Result<std::string> done = registering ? registerOwnTask(scheduler) : removeOwnTask(scheduler);
  if (!done) {
    scheduler.writeLine(registering ? taskRegisterFailureLine(done.failure())
                                    : taskRemoveFailureLine(done.failure()));
    return registering ? exitScheduleFailed : exitUnscheduleFailed;
  }
  scheduler.writeLine(done.value());
  return 0;
}
