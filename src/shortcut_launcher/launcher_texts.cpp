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

std::string exitStatusLine(uint32_t status) {
  return exitStatusText(status);
}
