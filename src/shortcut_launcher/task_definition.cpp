// The definition is a format Task Scheduler reads, not a text for people:
// its element names and values live here. Its description, which the Task
// Scheduler window shows, and the switch it runs the launcher with are among
// the launcher's texts.
#include "shortcut_launcher/task_definition.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/windows_path.h"

namespace {

// Wi-Fi connected (WLAN AutoConfig's 8001) and resumed from sleep or
// hibernation (Power-Troubleshooter's 1): one trigger for both.
constexpr std::string_view reconnectQuery =
    "<QueryList><Query Id=\"0\">"
    "<Select Path=\"Microsoft-Windows-WLAN-AutoConfig/Operational\">*[System[EventID=8001]]"
    "</Select>"
    "<Select Path=\"System\">*[System[Provider[@Name='Microsoft-Windows-Power-Troubleshooter']"
    " and EventID=1]]</Select>"
    "</Query></QueryList>";

// A run's retries end within about a minute and a half; anything longer is stuck.
constexpr std::string_view executionTimeLimit = "PT5M";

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

std::string triggers(const TaskPrincipal& principal) {
  std::string enabled = element("Enabled", "true");
  return element(
      "Triggers",
      element("LogonTrigger", enabled + userOf(principal)) +
          element("SessionStateChangeTrigger",
                  enabled + element("StateChange", "SessionUnlock") + userOf(principal)) +
          element("EventTrigger", enabled + textElement("Subscription", reconnectQuery)));
}

std::string principals(const TaskPrincipal& principal) {
  std::string who = principal.userSid ? textElement("UserId", *principal.userSid)
                                      : textElement("GroupId", usersGroupSid);
  return element("Principals", "<Principal id=\"Author\">" + who +
                                   element("LogonType", "InteractiveToken") +
                                   element("RunLevel", "LeastPrivilege") + "</Principal>");
}

// Task Scheduler's defaults start nothing on battery; a laptop mostly is.
// StartWhenAvailable is off: no trigger here is one a run could catch up on.
std::string settings() {
  return element(
      "Settings",
      element("MultipleInstancesPolicy", "IgnoreNew") +
          element("DisallowStartIfOnBatteries", "false") +
          element("StopIfGoingOnBatteries", "false") + element("AllowHardTerminate", "true") +
          element("StartWhenAvailable", "false") + element("RunOnlyIfNetworkAvailable", "false") +
          element("IdleSettings",
                  element("StopOnIdleEnd", "false") + element("RestartOnIdle", "false")) +
          element("AllowStartOnDemand", "true") + element("Enabled", "true") +
          element("Hidden", "false") + element("RunOnlyIfIdle", "false") +
          element("WakeToRun", "false") + element("ExecutionTimeLimit", executionTimeLimit));
}

std::string actions(std::string_view launcherPath) {
  return "<Actions Context=\"Author\">" +
         element("Exec", textElement("Command", launcherPath) +
                             textElement("Arguments", backgroundSwitch) +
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
