/*
 * Builds the launcher's messages and task names as strings. Some are fixed texts; others put a
 * value, such as a path, task name or status, into a fixed sentence. The failure lines go through
 * wrapFailure, which sets the step that failed before the failure's own text. No line ends in a
 * newline, so whoever writes one adds it.
 */
#include "shortcut_launcher/launcher_texts.h"

#include "support/exit_status.h"

std::string usageLine() {
  return "usage: eduroam5g-launcher.exe [/logon [SECONDS]] (SECONDS: the wait before the run, "
         "0 to 3600, 30 if left out)";
}

std::string keyPrompt() {
  return "Press any key to close this window.";
}

std::string localAppDataUnsetLine() {
  return "error finding the working folder: LOCALAPPDATA is not set";
}

// Shows the rejected value as it was found, so the reader can see what to correct.
std::string localAppDataNotFullLine(std::string_view value) {
  return "error finding the working folder: LOCALAPPDATA is not a full path: " + std::string(value);
}

std::string folderFailureLine(const Failure& failure) {
  return wrapFailure("error making the working folder: ", failure).text;
}

std::string logFailureLine(const Failure& failure) {
  return wrapFailure("error opening the log: ", failure).text;
}

std::string logCutFailureLine(const Failure& failure) {
  return wrapFailure("error moving the older log aside: ", failure).text;
}

std::string programFailureLine(const Failure& failure) {
  return wrapFailure("error running eduroam5g: ", failure).text;
}

std::string lastRunFailureLine(const Failure& failure) {
  return wrapFailure("error recording the last run: ", failure).text;
}

// userTaskName starts with this name too, so a change here renames both kinds of task.
std::string allUsersTaskName() {
  return "eduroam5g";
}

// The brackets are added even for an empty user name, so the result never equals the name of the
// all-users task.
std::string userTaskName(std::string_view userName) {
  return allUsersTaskName() + " (" + std::string(userName) + ")";
}

std::string taskDescription() {
  return "Puts this computer on the strongest 5 GHz eduroam access point at log-on, at unlock, "
         "when Wi-Fi connects and after sleep.";
}

// Only the command is put in quotes, as its path may hold spaces; the arguments follow as given,
// and empty ones leave a space at the end.
std::string taskRegisteredLine(std::string_view taskName, std::string_view command,
                               std::string_view arguments) {
  return "Registered the scheduled task \"" + std::string(taskName) + "\": \"" +
         std::string(command) + "\" " + std::string(arguments);
}

std::string taskRemovedLine(std::string_view taskName) {
  return "Removed the scheduled task \"" + std::string(taskName) + "\"";
}

std::string noTaskLine(std::string_view taskName) {
  return "No scheduled task \"" + std::string(taskName) + "\" to remove";
}

std::string taskRegisterFailureLine(const Failure& failure) {
  return wrapFailure("error registering the scheduled task: ", failure).text;
}

std::string taskRemoveFailureLine(const Failure& failure) {
  return wrapFailure("error removing the scheduled task: ", failure).text;
}

std::string exitStatusLine(uint32_t status) {
  return exitStatusText(status);
}
