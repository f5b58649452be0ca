// The Task Scheduler task that starts the launcher's watcher at log-on: its
// XML definition, built from the launcher's path and whom it runs for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The built-in Users group: every user who logs on interactively.
inline constexpr std::string_view usersGroupSid = "S-1-5-32-545";

// Whom the task runs for: every user (the Users group), or one user, given by
// the SID that Windows names the account with.
struct TaskPrincipal {
  std::optional<std::string> userSid; // none: every user
};

// The task's definition as Task Scheduler 2.0 takes it (ITaskFolder::RegisterTask,
// schtasks /create /xml): runs `launcherPath` with watchSwitch, from its
// folder, at log-on, as the user with no elevation, on battery too, one
// instance a user, with no time limit, started again if it fails.
std::string taskDefinition(std::string_view launcherPath, const TaskPrincipal& principal);

// `text` with &, < and > written as XML entities, so that it reads back as
// itself from an element's text.
std::string escapeXmlText(std::string_view text);
