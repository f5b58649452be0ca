// Every text the launcher writes of its own.
//
// The rule for texts, in both programs: every text a person or a script
// reads (lines, prefixes, the operation words of failures) is a named
// constant, or a small function that only puts values into a fixed text, in
// one header per program: src/support/user_texts.h for the program and what
// both programs share, this one for the launcher's own. No other file spells
// such a text.
#pragma once

#include "scan_evaluation/row_fields.h"
#include "shortcut_launcher/arguments.h"
#include "shortcut_launcher/wifi_check.h"
#include "support/exit_status.h"
#include "support/number_format.h"
#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// The command line's switches, matched in any letter case.
inline constexpr std::string_view backgroundSwitch = "/background";
inline constexpr std::string_view scheduleSwitch = "/schedule";
inline constexpr std::string_view unscheduleSwitch = "/unschedule";
inline constexpr std::string_view logOnSwitch = "/logon";
inline constexpr std::string_view watchSwitch = "/watch";

// Operation words of the launcher's failures, as in "lock PATH: MESSAGE".
inline constexpr std::string_view mkdirOperation = "mkdir";
inline constexpr std::string_view renameOperation = "rename";
inline constexpr std::string_view writeOperation = "write";
inline constexpr std::string_view lockOperation = "lock";
inline constexpr std::string_view setOperation = "set";
inline constexpr std::string_view deleteOperation = "delete";
// The background task's failures name the system call that failed.
inline constexpr std::string_view comInitializeOperation = "CoInitializeEx";
inline constexpr std::string_view comCreateOperation = "CoCreateInstance";
inline constexpr std::string_view taskServiceConnectOperation = "ITaskService::Connect";
inline constexpr std::string_view taskFolderOperation = "ITaskService::GetFolder";
inline constexpr std::string_view openTokenOperation = "OpenProcessToken";
inline constexpr std::string_view tokenInformationOperation = "GetTokenInformation";
inline constexpr std::string_view sidTextOperation = "ConvertSidToStringSid";
inline constexpr std::string_view userNameOperation = "GetUserName";
inline constexpr std::string_view registerTaskOperation = "RegisterTask";
inline constexpr std::string_view deleteTaskOperation = "DeleteTask";
// The program's start: its job and the pipe of its output.
inline constexpr std::string_view createJobOperation = "CreateJobObject";
inline constexpr std::string_view setJobOperation = "SetInformationJobObject";
inline constexpr std::string_view createPipeOperation = "CreatePipe";
// The watcher's failures name the system call too.
inline constexpr std::string_view createEventOperation = "CreateEvent";
inline constexpr std::string_view loadLibraryOperation = "LoadLibraryEx";
inline constexpr std::string_view createWindowOperation = "CreateWindowEx";
inline constexpr std::string_view sessionNotificationOperation = "WTSRegisterSessionNotification";
inline constexpr std::string_view powerNotificationOperation = "RegisterPowerSettingNotification";
inline constexpr std::string_view wlanOpenOperation = "WlanOpenHandle";
inline constexpr std::string_view wlanNotificationOperation = "WlanRegisterNotification";
inline constexpr std::string_view wlanEnumOperation = "WlanEnumInterfaces";
inline constexpr std::string_view wlanQueryOperation = "WlanQueryInterface";
inline constexpr std::string_view wlanBssListOperation = "WlanGetNetworkBssList";
// The watcher's hidden window's class, by which tests and tools find it.
inline constexpr std::string_view watcherWindowClass = "eduroam5g watcher";
// The claim a watcher holds on its log-on session (Local\ is the session's).
inline constexpr std::string_view watcherClaimName = "Local\\eduroam5g watcher";
inline constexpr std::string_view getTaskOperation = "GetTask";
// Reading who may change the launcher and its folder.
inline constexpr std::string_view securityInfoOperation = "GetNamedSecurityInfo";
inline constexpr std::string_view securityOwnerOperation = "GetSecurityDescriptorOwner";
inline constexpr std::string_view securityDaclOperation = "GetSecurityDescriptorDacl";
inline constexpr std::string_view aceOperation = "GetAce";
inline constexpr std::string_view registerEventSourceOperation = "RegisterEventSource";
inline constexpr std::string_view reportEventOperation = "ReportEvent";

// Under HKCU\Software\eduroam5g, for fleet scripts: the last background
// run's time (REG_SZ, as its log line), status (REG_DWORD), outcome (REG_SZ,
// outcomeWord) and the log's problem (REG_SZ, a line; removed when there is
// none). Over time: the last connection's time (REG_SZ), and the last
// failure's outcome and time (REG_SZ, lastFailureText). For the bounds on
// automatic runs: what they remember of the last hour's runs (REG_SZ, as
// writeRunMemory gives it). LastProgramEnd, which earlier versions wrote, is
// no longer read.
inline constexpr std::string_view lastRunKeyName = "HKCU\\Software\\eduroam5g";
inline constexpr std::string_view lastRunValue = "LastRun";
inline constexpr std::string_view lastExitStatusValue = "LastExitStatus";
inline constexpr std::string_view lastOutcomeValue = "LastOutcome";
inline constexpr std::string_view logProblemValue = "LogProblem";
inline constexpr std::string_view runMemoryValue = "AutomaticRuns";
inline constexpr std::string_view lastConnectedValue = "LastConnected";
inline constexpr std::string_view lastFailureValue = "LastFailure";
// "tool-missing 2026-12-15T14:10:03+01:00": the word, a space, the time.
inline std::string lastFailureText(std::string_view outcome, std::string_view time) {
  return std::string(outcome) + " " + std::string(time);
}

// The Application log's source of the background runs' events.
inline constexpr std::string_view eventSourceName = "eduroam5g";

inline const std::string usageLine =
    "usage: eduroam5g-launcher.exe [/background | /watch | /logon [SECONDS] | /schedule | "
    "/unschedule | /automatic [on | off] | /copytool FILE] (SECONDS: a wait before the run, 0 "
    "to " +
    formatInteger(longestLogOnWaitSeconds) + ", 0 if left out)";

// The background task's names: one for every user (the installer's), one
// per user (a user's own, without administrator rights): "eduroam5g (jdoe)".
inline constexpr std::string_view allUsersTaskName = "eduroam5g";
inline std::string userTaskName(std::string_view userName) {
  return std::string(allUsersTaskName) + " (" + std::string(userName) + ")";
}
// What the Task Scheduler window shows for the task.
inline constexpr std::string_view taskDescription =
    "From log-on, follows this computer's Wi-Fi connection and puts it on the strongest 5 GHz "
    "eduroam access point when it is on eduroam below 5 GHz or weak.";

// What /schedule and /unschedule write, as in
// "Registered the scheduled task "eduroam5g": "C:\...\eduroam5g-launcher.exe" /watch".
inline std::string taskRegisteredLine(std::string_view taskName, std::string_view command,
                                      std::string_view arguments) {
  return "Registered the scheduled task \"" + std::string(taskName) + "\": \"" +
         std::string(command) + "\" " + std::string(arguments);
}
inline std::string taskRemovedLine(std::string_view taskName) {
  return "Removed the scheduled task \"" + std::string(taskName) + "\"";
}
inline std::string noTaskLine(std::string_view taskName) {
  return "No scheduled task \"" + std::string(taskName) + "\" to remove";
}
inline std::string taskRegisterFailureLine(const Failure& failure) {
  return wrapFailure("error registering the scheduled task: ", failure).text;
}
inline std::string taskRemoveFailureLine(const Failure& failure) {
  return wrapFailure("error removing the scheduled task: ", failure).text;
}
// Why /schedule with administrator rights registered the account's own task,
// as in "Not for every user: users other than administrators can change C:\...".
inline std::string usersCanChangeReason(std::string_view path) {
  return "users other than administrators can change " + std::string(path);
}
inline std::string notEveryUserRunsReason(std::string_view path) {
  return "not every user can run " + std::string(path);
}
inline std::string notForEveryUserLine(std::string_view reason) {
  return "Not for every user: " + std::string(reason) +
         " (the task for every user runs only a launcher that only administrators can change "
         "and every user can run, as the installer's)";
}
// SYSTEM, as the installer runs the launcher, never logs on: no task of its own.
inline Failure noTaskForSystemFailure(std::string_view reason) {
  return Failure{"not for every user, as " + std::string(reason) +
                 ", and SYSTEM has no task of its own"};
}
// /unschedule without administrator rights, when the task for every user is there.
inline std::string everyUsersTaskLeftLine() {
  return "The scheduled task \"" + std::string(allUsersTaskName) +
         "\" for every user is left: an administrator removes it with eduroam5g-launcher.exe " +
         std::string(unscheduleSwitch) + " from an administrator's Command Prompt";
}

// Shown when the run is over and the window would otherwise close.
inline constexpr std::string_view keyPrompt = "Press any key to close this window.";

inline constexpr std::string_view localAppDataUnsetLine =
    "error finding the working folder: LOCALAPPDATA is not set";
inline std::string localAppDataNotFullLine(std::string_view value) {
  return "error finding the working folder: LOCALAPPDATA is not a full path: " + std::string(value);
}

// Each wraps the failure of one step, as in
// "error opening the log: open C:\...\eduroam5g.log: Access is denied."
inline std::string folderFailureLine(const Failure& failure) {
  return wrapFailure("error making the working folder: ", failure).text;
}
inline std::string lockFailureLine(const Failure& failure) {
  return wrapFailure("error locking the working folder: ", failure).text;
}
inline std::string logFailureLine(const Failure& failure) {
  return wrapFailure("error opening the log: ", failure).text;
}
inline std::string logCutFailureLine(const Failure& failure) {
  return wrapFailure("error moving the older log aside, the log starts afresh: ", failure).text;
}
inline std::string earlierScanFailureLine(const Failure& failure) {
  return wrapFailure("error removing the earlier scan: ", failure).text;
}
// The earlier scan could not be kept (the kept one is open in another
// program, say): it is removed instead, and the run goes on.
inline std::string earlierScanRemovedLine(const Failure& failure) {
  return wrapFailure("The earlier scan is removed, not kept: ", failure).text;
}
inline std::string keptScanRemoveFailureLine(const Failure& failure) {
  return wrapFailure("error removing the kept scan, a day old: ", failure).text;
}
// A full log whose older one cannot be replaced grows on, and is retried at
// the next run; past twice the limit it starts afresh.
inline std::string logMoveFailureLine(const Failure& failure) {
  return wrapFailure("error moving the older log aside, the log grows on: ", failure).text;
}
inline std::string logPruneFailureLine(const Failure& failure) {
  return wrapFailure("error removing the log's old lines: ", failure).text;
}
inline std::string programFailureLine(const Failure& failure) {
  return wrapFailure("error running eduroam5g: ", failure).text;
}
inline std::string lastRunFailureLine(const Failure& failure) {
  return wrapFailure("error recording the last run: ", failure).text;
}
inline std::string eventLogFailureLine(const Failure& failure) {
  return wrapFailure("error writing to the Event Log: ", failure).text;
}

// The log's first line of a Start-menu run, after its time: the program's
// own lines went to its window.
inline constexpr std::string_view startMenuRunLine =
    "Started from the Start menu; the program's lines are in its window.";
// The Start-menu run's window, while another run holds the folder.
inline constexpr std::string_view waitingForOtherRunLine =
    "Another run of eduroam5g is in progress; this one starts when it ends.";
// The log's line of a background run that did not run the program.
inline constexpr std::string_view skippedBusyLine =
    "Skipped: another run of eduroam5g is in progress.";

// The log's line before an automatic run, saying what called for it.
inline std::string frequencyText(uint32_t centerFrequencyKHz) {
  return formatFixed3(centerFrequencyKHz / 1e6) + " GHz";
}
inline std::string belowFiveGHzRunLine(uint32_t centerFrequencyKHz, int64_t rssi) {
  return "On eduroam at " + frequencyText(centerFrequencyKHz) + " (RSSI=" + formatInteger(rssi) +
         " dBm): looking for a 5 GHz access point.";
}
inline std::string weakSignalRunLine(uint32_t centerFrequencyKHz, int64_t rssi) {
  return "On eduroam at " + frequencyText(centerFrequencyKHz) +
         " with a weak signal (RSSI=" + formatInteger(rssi) + " dBm, weaker than " +
         formatInteger(weakSignalDBm) + " dBm): looking for a stronger access point.";
}
// The log's lines of an automatic run that the rules or the bounds held back.
inline std::string minutesText(int64_t seconds) {
  return formatInteger(seconds / 60) + " minutes";
}
inline std::string automaticOffLine(bool byPolicy) {
  return std::string("Skipped: automatic connection is switched off") +
         (byPolicy ? " by IT's policy." : ".");
}
inline std::string accessPointHeldLine(int64_t secondsSinceRun) {
  return "Skipped: a run for this access point did not connect " + formatInteger(secondsSinceRun) +
         " s ago (at most one in " + minutesText(accessPointHoldSeconds) + " for an access point).";
}
inline std::string weakTooSoonLine(int64_t secondsSinceRun) {
  return "Skipped: a run for a weak signal came " + formatInteger(secondsSinceRun) +
         " s ago (at most one in " + minutesText(weakRunSpacingSeconds) + ").";
}
inline std::string runLimitLine() {
  return "Skipped: " + formatInteger(static_cast<int64_t>(runLimit)) +
         " automatic runs in the last " + minutesText(runLimitSeconds) + " already (at most " +
         formatInteger(static_cast<int64_t>(runLimit)) + ").";
}
inline std::string wifiReadFailureLine(const Failure& failure) {
  return wrapFailure("error reading the Wi-Fi connection: ", failure).text;
}

// The log's closing line of a run, as the program words a tool's status:
// "exit status 1", "exit status 0xc0000005".
inline std::string exitStatusLine(uint32_t status) {
  return exitStatusText(status);
}

// The one line after the program's, saying why a run did not connect.
inline std::string toolMissingLine(std::string_view installFolder) {
  return "Why: wifiinfoview.exe is missing. Put it in " + std::string(installFolder) +
         ", beside eduroam5g.exe.";
}
inline constexpr std::string_view exportFailedLine =
    "Why: WifiInfoView made no scan. Check that Wi-Fi is on, and that wifiinfoview.exe is "
    "allowed to run on this computer.";
// Where Windows 11 24H2 lets desktop apps see Wi-Fi: named once for both lines.
inline constexpr std::string_view locationSettings = "Settings > Privacy & security > Location";
inline const std::string noAccessPointsLine =
    "Why: no Wi-Fi networks in the scan. Check that Wi-Fi is on; on Windows 11 24H2, allow "
    "desktop apps to use your location (" +
    std::string(locationSettings) + ").";
inline constexpr std::string_view noEduroamLine = "Why: no eduroam network in range.";
inline std::string eduroamBelow5GHzLine(int64_t rssi, double frequency) {
  return "Why: eduroam is in range only below 5 GHz (strongest: RSSI=" + formatInteger(rssi) +
         " dBm, Frequency=" + formatFixed3(frequency) + " GHz).";
}
inline const std::string eduroamTooWeakLine =
    "Why: eduroam is in range at 5 GHz, but no access point is stronger than " +
    formatInteger(signalFloor) + " dBm.";
inline std::string scanUnreadableLine(std::string_view readerText) {
  return "Why: the scan could not be read: " + std::string(readerText);
}
// Rows name eduroam, but in another column than the name's, or without a
// signal or frequency the program reads: the tool's format has changed.
inline std::string eduroamUnreadableLine(size_t column) {
  if (column != nameField + 1)
    return scanUnreadableLine("eduroam is named in column " + formatInteger(int64_t(column)) +
                              ", but eduroam5g reads the network's name in column " +
                              formatInteger(int64_t{nameField + 1}) + ".");
  return scanUnreadableLine(
      "eduroam's rows have no signal in column " + formatInteger(int64_t{signalField + 1}) +
      " or no frequency in column " + formatInteger(int64_t{frequencyField + 1}) +
      " that eduroam5g can read.");
}
inline constexpr std::string_view connectFailedLine =
    "Why: connecting to the chosen eduroam access point failed. Check that this computer "
    "has connected to eduroam before, then try again.";
inline const std::string locationOffLine =
    "Why: Windows keeps the Wi-Fi connection's details from eduroam5g while location access is "
    "off. Switch on " +
    std::string(locationSettings) + " > \"Let desktop apps access your location\".";
inline std::string programFailedLine(uint32_t status) {
  return "Why: eduroam5g did not finish its run (" + exitStatusText(status) + ").";
}

// HKCU\Software\eduroam5g\LastOutcome: one word for how the last background
// run ended, for fleet scripts. The list is fixed; scripts match the words.
enum class Outcome {
  connected,        // the program connected (exit status 0)
  toolMissing,      // wifiinfoview.exe is not beside the program; it was not run
  exportFailed,     // the tool wrote no scan
  noAccessPoints,   // the scan holds no networks at all (Wi-Fi off, location access)
  noEduroam,        // networks, but no eduroam among them
  eduroamBelow5GHz, // eduroam only below 5 GHz
  eduroamTooWeak,   // eduroam at 5 GHz, none stronger than the signal floor
  scanUnreadable,   // the reader refused the scan file, or eduroam's rows in it
  connectFailed,    // a suitable access point was chosen; the connect failed
  programFailed,    // the program could not be run or ended abnormally
  usage,            // a command line the launcher does not take
  setupFailed,      // the launcher's folder, its lock or the earlier scan's removal failed
  locationOff,      // Windows withheld the Wi-Fi connection (location access off); not run
  automaticOff,     // a run was called for, but automatic connection is off; not run
  wifiUnreadable,   // the Wi-Fi connection could not be read; not run
};
inline std::string_view outcomeWord(Outcome outcome) {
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
  case Outcome::locationOff:
    return "location-access-off";
  case Outcome::automaticOff:
    return "automatic-connection-off";
  case Outcome::wifiUnreadable:
    return "wifi-unreadable";
  }
  return "unknown";
}

// The Start menu's second entry, and its switch for scripts: "/automatic"
// asks in a message box, "/automatic on" and "/automatic off" do it.
inline constexpr std::string_view automaticSwitch = "/automatic";
inline constexpr std::string_view onWord = "on";
inline constexpr std::string_view offWord = "off";
// What the launcher runs itself with, with administrator rights, to copy
// the tool the student chose into its folder: "/copytool FILE".
inline constexpr std::string_view copyToolSwitch = "/copytool";

// The message boxes' title.
inline constexpr std::string_view dialogTitle = "eduroam5g";

// The state of automatic connection, as the switch says it.
inline constexpr std::string_view switchedOnLine =
    "Automatic connection is on: while you are logged on, eduroam5g moves this computer to the "
    "strongest 5 GHz eduroam access point by itself whenever Windows puts it on a slower or weak "
    "one.";
inline constexpr std::string_view switchedOffLine =
    "Automatic connection is off: eduroam5g connects only when you choose \"eduroam5g\" in the "
    "Start menu.";
inline constexpr std::string_view switchOffQuestion = "Switch automatic connection off?";
inline constexpr std::string_view switchOnQuestion = "Switch automatic connection on?";
inline std::string policyDecidesLine(bool on) {
  return std::string("Your IT department has switched automatic connection ") +
         (on ? "on" : "off") + " for everyone on this computer; it cannot be changed here.";
}
inline std::string tasksReadFailureLine(const Failure& failure) {
  return wrapFailure("error reading the scheduled tasks: ", failure).text;
}
inline std::string choiceFailureLine(const Failure& failure) {
  return wrapFailure("error recording your choice: ", failure).text;
}
// Operation words of the switch's and the copy's failures.
inline constexpr std::string_view hashOperation = "BCrypt";
inline constexpr std::string_view elevateOperation = "ShellExecuteEx";
inline constexpr std::string_view openDialogOperation = "IFileOpenDialog";

// The Start-menu run's offer when the tool is missing, and the Open dialog's title.
inline std::string toolOfferQuestion(std::string_view installFolder) {
  return "wifiinfoview.exe is missing. eduroam5g needs it in " + std::string(installFolder) +
         ".\n\nFind it now? Choose wifiinfoview.exe in the unzipped 64-bit WifiInfoView, and "
         "eduroam5g copies it there.";
}
inline constexpr std::string_view chooseToolTitle = "Choose wifiinfoview.exe (64-bit WifiInfoView)";
inline constexpr std::string_view programFilesFilter = "Programs";
// What the copy says: in the window, and in the log.
inline std::string notToolNameLine(std::string_view path) {
  return "Not copied: " + std::string(path) +
         " is not wifiinfoview.exe. Choose the wifiinfoview.exe of the unzipped WifiInfoView.";
}
inline std::string notProgramLine(std::string_view path) {
  return "Not copied: " + std::string(path) + " is not a Windows program.";
}
inline std::string not64BitLine(std::string_view path) {
  return "Not copied: " + std::string(path) +
         " is not the 64-bit WifiInfoView. Download its 64-bit (x64) zip and choose the "
         "wifiinfoview.exe in it.";
}
inline std::string copyNeedsRightsLine(std::string_view folder) {
  return "Not copied: only administrators may write to " + std::string(folder) + ".";
}
inline std::string tooLargeText(uint64_t limit) {
  return "larger than " + formatInteger(static_cast<int64_t>(limit >> 20)) + " MiB";
}
inline std::string toolCopiedLine(std::string_view destination, std::string_view sha256) {
  return "Copied wifiinfoview.exe to " + std::string(destination) + " (SHA-256 " +
         std::string(sha256) + ").";
}
inline std::string toolCopyFailureLine(const Failure& failure) {
  return wrapFailure("error copying wifiinfoview.exe: ", failure).text;
}
inline std::string elevatedCopyFailureLine(uint32_t status) {
  return "error copying wifiinfoview.exe with administrator rights: " + exitStatusText(status);
}
inline std::string chooseFailureLine(const Failure& failure) {
  return wrapFailure("error showing the Open dialog: ", failure).text;
}
inline std::string elevationFailureLine(const Failure& failure) {
  return wrapFailure("error asking for administrator rights: ", failure).text;
}

// The notification of a background run that ended with what the student
// can put right: the Why line's own words, below this title.
inline constexpr std::string_view noticeTitle = "eduroam5g did not connect";
// Under HKCU\Software\eduroam5g, when the notice of each cause was last
// shown (REG_QWORD, seconds since 1970 UTC), as in "LastNotice tool-missing".
inline std::string lastNoticeValue(std::string_view outcomeWord) {
  return "LastNotice " + std::string(outcomeWord);
}
inline std::string noticeShownLine(std::string_view why) {
  return "Notified: " + std::string(why);
}
