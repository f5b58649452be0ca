#include "shortcut_launcher/automatic_switch.h"

#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/schedule.h"
#include "support/ascii_case.h"

namespace {

// Which tasks run the launcher for this user.
struct Tasks {
  bool allUsers = false;
  bool own = false;
};

Result<Tasks> tasksNow(TaskScheduler& scheduler) {
  Result<bool> allUsers = scheduler.taskExists(std::string(allUsersTaskName));
  if (!allUsers)
    return allUsers.failure();
  Result<Account> account = scheduler.currentAccount();
  if (!account)
    return account.failure();
  Result<bool> own = scheduler.taskExists(userTaskName(account.value().name));
  if (!own)
    return own.failure();
  return Tasks{allUsers.value(), own.value()};
}

std::string stateLine(bool on) {
  return std::string(on ? switchedOnLine : switchedOffLine);
}

// The change itself: the choice, then the user's own task where no task
// for every user serves; the status, with the lines saying what was done.
uint32_t change(bool on, const Tasks& tasks, LauncherPlatform& platform, TaskScheduler& scheduler,
                std::vector<std::string>& lines) {
  if (Status recorded = platform.recordUserChoice(on); !recorded) {
    lines.push_back(choiceFailureLine(recorded.failure()));
    return exitSwitchFailed;
  }
  if (!tasks.allUsers) {
    Result<std::string> done =
        scheduleUserTask(on ? ScheduleAction::schedule : ScheduleAction::unschedule, scheduler);
    if (!done) {
      lines.push_back(on ? taskRegisterFailureLine(done.failure())
                         : taskRemoveFailureLine(done.failure()));
      return on ? exitScheduleFailed : exitUnscheduleFailed;
    }
    lines.push_back(done.value());
  }
  lines.push_back(stateLine(on));
  return 0;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += (text.empty() ? "" : "\n\n") + line;
  return text;
}

} // namespace

std::optional<SwitchRequest> switchRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.size() > 2 ||
      !equalsIgnoringAsciiCase(arguments[0], automaticSwitch))
    return std::nullopt;
  if (arguments.size() == 1)
    return SwitchRequest::ask;
  if (equalsIgnoringAsciiCase(arguments[1], onWord))
    return SwitchRequest::on;
  if (equalsIgnoringAsciiCase(arguments[1], offWord))
    return SwitchRequest::off;
  return std::nullopt;
}

uint32_t switchAutomatic(SwitchRequest request, LauncherPlatform& platform,
                         TaskScheduler& scheduler) {
  std::vector<std::string> lines;
  uint32_t status = 0;
  if (std::optional<bool> decided = platform.policy().connectAutomatically) {
    lines.push_back(policyDecidesLine(*decided));
  } else if (Result<Tasks> tasks = tasksNow(scheduler); !tasks) {
    lines.push_back(tasksReadFailureLine(tasks.failure()));
    status = exitSwitchFailed;
  } else {
    // A choice never made leaves on whatever task someone registered.
    bool on = platform.userChoice().value_or(true) && (tasks.value().allUsers || tasks.value().own);
    if (request == SwitchRequest::ask) {
      if (platform.ask(stateLine(on) + "\n\n" +
                       std::string(on ? switchOffQuestion : switchOnQuestion)))
        status = change(!on, tasks.value(), platform, scheduler, lines);
      else
        return 0;
    } else {
      status = change(request == SwitchRequest::on, tasks.value(), platform, scheduler, lines);
    }
  }
  if (request == SwitchRequest::ask) {
    platform.tell(joined(lines));
  } else {
    for (const std::string& line : lines)
      scheduler.writeLine(line);
  }
  return status;
}
