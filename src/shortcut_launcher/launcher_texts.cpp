#include "shortcut_launcher/launcher_texts.h"

#include "run_sequence/line_format.h"
#include "support/exit_status.h"

std::string usageLine() {
  return "usage: eduroam5g-launcher.exe [/background | /logon [SECONDS]] (SECONDS: a wait "
         "before the run, 0 to 3600, 0 if left out)";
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

std::string lockFailureLine(const Failure& failure) {
  return wrapFailure("error locking the working folder: ", failure).text;
}

std::string logFailureLine(const Failure& failure) {
  return wrapFailure("error opening the log: ", failure).text;
}

std::string logCutFailureLine(const Failure& failure) {
  return wrapFailure("error moving the older log aside, the log starts afresh: ", failure).text;
}

std::string earlierScanFailureLine(const Failure& failure) {
  return wrapFailure("error moving the earlier scan aside: ", failure).text;
}

std::string programFailureLine(const Failure& failure) {
  return wrapFailure("error running eduroam5g: ", failure).text;
}

std::string lastRunFailureLine(const Failure& failure) {
  return wrapFailure("error recording the last run: ", failure).text;
}

std::string startMenuRunLine() {
  return "Started from the Start menu; the program's lines are in its window.";
}

std::string waitingForOtherRunLine() {
  return "Another run of eduroam5g is in progress; this one starts when it ends.";
}

std::string skippedBusyLine() {
  return "Skipped: another run of eduroam5g is in progress.";
}

std::string skippedRecentLine(int64_t secondsSinceLastRun) {
  return "Skipped: eduroam5g ran " + formatInteger(secondsSinceLastRun) +
         " s ago (at most one automatic run in 2 minutes).";
}

std::string exitStatusLine(uint32_t status) {
  return exitStatusText(status);
}

std::string toolMissingLine(std::string_view installFolder) {
  return "Why: wifiinfoview.exe is missing. It belongs in " + std::string(installFolder) +
         ", beside eduroam5g.exe; ask IT to reinstall eduroam5g.";
}

std::string exportFailedLine() {
  return "Why: WifiInfoView made no scan. Check that Wi-Fi is on, and that wifiinfoview.exe is "
         "allowed to run on this computer.";
}

std::string noAccessPointsLine() {
  return "Why: no Wi-Fi networks in the scan. Check that Wi-Fi is on; on Windows 11 24H2, allow "
         "desktop apps to use your location (Settings > Privacy & security > Location).";
}

std::string noEduroamLine() {
  return "Why: no eduroam network in range.";
}

std::string eduroamBelow5GHzLine(int64_t rssi, double frequency) {
  return "Why: eduroam is in range only below 5 GHz (strongest: RSSI=" + formatInteger(rssi) +
         " dBm, Frequency=" + formatFixed3(frequency) + " GHz).";
}

std::string eduroamTooWeakLine() {
  return "Why: eduroam is in range at 5 GHz, but no access point is stronger than -100 dBm.";
}

std::string scanUnreadableLine(std::string_view readerText) {
  return "Why: the scan could not be read: " + std::string(readerText);
}

std::string connectFailedLine() {
  return "Why: connecting to the chosen eduroam access point failed. Check that this computer "
         "has connected to eduroam before, then try again.";
}

std::string programFailedLine(uint32_t status) {
  return "Why: eduroam5g did not finish its run (" + exitStatusText(status) + ").";
}

std::string_view outcomeWord(Outcome outcome) {
  switch (outcome) {
  case Outcome::connected:
    return "connected";
  case Outcome::toolMissing:
    return "tool-missing";
  case Outcome::exportFailed:
    return "export-failed";
  case Outcome::noAccessPoints:
    return "no-access-points";
  case Outcome::noEduroam:
    return "no-eduroam";
  case Outcome::eduroamBelow5GHz:
    return "eduroam-below-5ghz";
  case Outcome::eduroamTooWeak:
    return "eduroam-too-weak";
  case Outcome::scanUnreadable:
    return "scan-unreadable";
  case Outcome::connectFailed:
    return "connect-failed";
  case Outcome::programFailed:
    return "program-failed";
  case Outcome::usage:
    return "usage";
  case Outcome::setupFailed:
    return "setup-failed";
  }
  return "unknown";
}
