#include "shortcut_launcher/automatic_switch.h"

#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/schedule.h"
#include "support/ascii_case.h"

namespace {

// Keeps what /schedule writes, so that the switch says it in one place.
class KeptLines final : public TaskScheduler {
public:
  explicit KeptLines(TaskScheduler& scheduler) : scheduler_(scheduler) {}

  Result<std::string> ownPath() override { return scheduler_.ownPath(); }
  bool isAdministrator() override { return scheduler_.isAdministrator(); }
  Result<Account> currentAccount() override { return scheduler_.currentAccount(); }
  Status registerTask(const std::string& name, const std::string& definition,
                      const TaskPrincipal& principal) override {
    return scheduler_.registerTask(name, definition, principal);
  }
  Result<bool> hasTask(const std::string& name) override { return scheduler_.hasTask(name); }
  Result<bool> deleteTask(const std::string& name) override { return scheduler_.deleteTask(name); }
  void writeLine(std::string_view line) override { lines.emplace_back(line); }

  std::vector<std::string> lines;

private:
  TaskScheduler& scheduler_;
};

// Which tasks run the launcher for this user.
struct Tasks {
  bool allUsers = false;
  bool own = false;
};

Result<Tasks> tasksNow(TaskScheduler& scheduler) {
  Result<bool> allUsers = scheduler.hasTask(std::string(allUsersTaskName));
  if (!allUsers)
    return allUsers.failure();
  Result<Account> account = scheduler.currentAccount();
  if (!account)
    return account.failure();
  Result<bool> own = scheduler.hasTask(userTaskName(account.value().name));
  if (!own)
    return own.failure();
  return Tasks{allUsers.value(), own.value()};
}

std::string stateLine(bool on) {
  return std::string(on ? automaticOnLine : automaticOffLine);
}

// The change itself: the choice, then the user's own task where no task
// for every user serves; the status, with its lines kept.
uint32_t change(bool on, const Tasks& tasks, LauncherPlatform& platform, KeptLines& kept) {
  if (Status recorded = platform.recordUserChoice(on); !recorded) {
    kept.lines.push_back(choiceFailureLine(recorded.failure()));
    return exitSwitchFailed;
  }
  if (!tasks.allUsers) {
    uint32_t status = schedule(on ? ScheduleAction::schedule : ScheduleAction::unschedule, kept);
    if (status != 0)
      return status;
  }
  kept.lines.push_back(stateLine(on));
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
  KeptLines kept(scheduler);
  uint32_t status = 0;
  if (std::optional<bool> decided = platform.policy().connectAutomatically) {
    kept.lines.push_back(policyDecidesLine(*decided));
  } else if (Result<Tasks> tasks = tasksNow(scheduler); !tasks) {
    kept.lines.push_back(tasksReadFailureLine(tasks.failure()));
    status = exitSwitchFailed;
  } else {
    // A choice never made leaves on whatever task someone registered.
    bool on = platform.userChoice().value_or(true) && (tasks.value().allUsers || tasks.value().own);
    if (request == SwitchRequest::ask) {
      if (platform.ask(stateLine(on) + "\n\n" +
                       std::string(on ? switchOffQuestion : switchOnQuestion)))
        status = change(!on, tasks.value(), platform, kept);
      else
        return 0;
    } else {
      status = change(request == SwitchRequest::on, tasks.value(), platform, kept);
    }
  }
  if (request == SwitchRequest::ask) {
    platform.tell(joined(kept.lines));
  } else {
    for (const std::string& line : kept.lines)
      scheduler.writeLine(line);
  }
  return status;
}
