// What /schedule and /unschedule ask of the system: Windows answers in
// task_scheduler_win32.cpp, the tests with a fake of their own.
#pragma once

#include "shortcut_launcher/task_definition.h"
#include "shortcut_launcher/users_access.h"
#include "support/result.h"

#include <memory>
#include <string>
#include <string_view>

// The account the launcher runs as.
struct Account {
  std::string name; // the user name, without its domain
  std::string sid;  // "S-1-5-21-..."
};

class TaskScheduler {
public:
  virtual ~TaskScheduler() = default;

  // The launcher's own full path, as the system loaded it.
  virtual Result<std::string> ownPath() = 0;
  // Whether the launcher runs with administrator rights (elevated, or as
  // SYSTEM in the installer): only then may it register a task for every user.
  virtual bool isAdministrator() = 0;
  virtual Result<Account> currentAccount() = 0;
  // What users other than administrators may do with the file or folder
  // `path`; the account the launcher runs as counts as an administrator
  // when it runs with administrator rights.
  virtual Result<UsersAccess> usersAccess(const std::string& path) = 0;

  // Registers `definition` as the task `name` in the root folder, replacing
  // a task of that name.
  virtual Status registerTask(const std::string& name, const std::string& definition,
                              const TaskPrincipal& principal) = 0;
  // Removes the task `name`; false when there was none.
  virtual Result<bool> deleteTask(const std::string& name) = 0;
  // Whether the task `name` is there, also when the caller may not read it.
  virtual Result<bool> taskExists(const std::string& name) = 0;

  virtual void writeLine(std::string_view line) = 0;
};

// Windows' answers.
std::unique_ptr<TaskScheduler> windowsTaskScheduler();
