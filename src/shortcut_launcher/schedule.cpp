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

uint32_t registerOwnTask(TaskScheduler& scheduler) {
  Result<Target> task = target(scheduler);
  if (!task) {
    scheduler.writeLine(taskRegisterFailureLine(task.failure()));
    return exitScheduleFailed;
  }
  const std::string& name = task.value().name;
  Result<std::string> launcher = scheduler.ownPath();
  if (!launcher) {
    scheduler.writeLine(taskRegisterFailureLine(launcher.failure()));
    return exitScheduleFailed;
  }
  std::string definition = taskDefinition(launcher.value(), task.value().principal);
  if (Status registered = scheduler.registerTask(name, definition, task.value().principal);
      !registered) {
    scheduler.writeLine(taskRegisterFailureLine(registered.failure()));
    return exitScheduleFailed;
  }
  scheduler.writeLine(taskRegisteredLine(name, launcher.value(), backgroundSwitch));
  return 0;
}

uint32_t removeOwnTask(TaskScheduler& scheduler) {
  Result<Target> task = target(scheduler);
  if (!task) {
    scheduler.writeLine(taskRemoveFailureLine(task.failure()));
    return exitUnscheduleFailed;
  }
  const std::string& name = task.value().name;
  Result<bool> deleted = scheduler.deleteTask(name);
  if (!deleted) {
    scheduler.writeLine(taskRemoveFailureLine(deleted.failure()));
    return exitUnscheduleFailed;
  }
  scheduler.writeLine(deleted.value() ? taskRemovedLine(name) : noTaskLine(name));
  return 0;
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
  return action == ScheduleAction::schedule ? registerOwnTask(scheduler) : removeOwnTask(scheduler);
}
