// The definition is a format Task Scheduler reads, not a text for people:
// its element names and values live here. Its description, which the Task
// Scheduler window shows, and the switch it runs the launcher with are among
// the launcher's texts.
#include "shortcut_launcher/task_definition.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/windows_path.h"

namespace {

// The watcher runs from log-on to log-off: no time limit.
constexpr std::string_view executionTimeLimit = "PT0S";
// A watcher that crashed, or could not listen yet (the WLAN service still
// starting), is started again after a minute, a few times over.
constexpr std::string_view restartInterval = "PT1M";
constexpr std::string_view restartCount = "3";

std::string element(std::string_view name, std::string_view escapedContent) {
  std::string text;
  for (std::string_view piece : {std::string_view("<"), name, std::string_view(">"), escapedContent,
                                 std::string_view("</"), name, std::string_view(">")})
    text.append(piece);
  return text;
}

std::string textElement(std::string_view name, std::string_view text) {
  return element(name, escapeXmlText(text));
}

// A trigger that fires for one user carries the user's SID; for every user, none.
std::string userOf(const TaskPrincipal& principal) {
  return principal.userSid ? textElement("UserId", *principal.userSid) : "";
}

// Log-on alone: the watcher itself follows unlocks, wakes and the Wi-Fi.
std::string triggers(const TaskPrincipal& principal) {
  return element("Triggers",
                 element("LogonTrigger", element("Enabled", "true") + userOf(principal)));
}

std::string principals(const TaskPrincipal& principal) {
  std::string who = principal.userSid ? textElement("UserId", *principal.userSid)
                                      : textElement("GroupId", usersGroupSid);
  return element("Principals", "<Principal id=\"Author\">" + who +
                                   element("LogonType", "InteractiveToken") +
                                   element("RunLevel", "LeastPrivilege") + "</Principal>");
}

// Task Scheduler's defaults start nothing on battery; a laptop mostly is.
// StartWhenAvailable is off: a log-on missed is no log-on to catch up on.
// Parallel: IgnoreNew counts one user's watcher against every other user's
// log-on; the watcher itself keeps to one a session.
std::string settings() {
  return element(
      "Settings",
      element("MultipleInstancesPolicy", "Parallel") +
          element("DisallowStartIfOnBatteries", "false") +
          element("StopIfGoingOnBatteries", "false") + element("AllowHardTerminate", "true") +
          element("StartWhenAvailable", "false") + element("RunOnlyIfNetworkAvailable", "false") +
          element("IdleSettings",
                  element("StopOnIdleEnd", "false") + element("RestartOnIdle", "false")) +
          element("AllowStartOnDemand", "true") + element("Enabled", "true") +
          element("Hidden", "false") + element("RunOnlyIfIdle", "false") +
          element("WakeToRun", "false") + element("ExecutionTimeLimit", executionTimeLimit) +
          element("RestartOnFailure",
                  element("Interval", restartInterval) + element("Count", restartCount)));
}

std::string actions(std::string_view launcherPath) {
  return "<Actions Context=\"Author\">" +
         element("Exec", textElement("Command", launcherPath) +
                             textElement("Arguments", watchSwitch) +
                             textElement("WorkingDirectory", directoryPart(launcherPath))) +
         "</Actions>";
}

} // namespace

std::string escapeXmlText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

// Given to Windows as UTF-16, as the declaration says.
std::string taskDefinition(std::string_view launcherPath, const TaskPrincipal& principal) {
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
         "<Task version=\"1.2\" "
         "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">" +
         element("RegistrationInfo", textElement("Description", std::string(taskDescription))) +
         triggers(principal) + principals(principal) + settings() + actions(launcherPath) +
         "</Task>\n";
}
