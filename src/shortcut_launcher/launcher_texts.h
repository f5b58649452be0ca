// Every line and word the launcher writes of its own, in one place.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// The command line's switches, matched in any letter case.
inline constexpr std::string_view backgroundSwitch = "/background";
inline constexpr std::string_view logOnSwitch = "/logon";

// Operation words of the launcher's failures, as in "lock PATH: MESSAGE".
inline constexpr std::string_view lockOperation = "lock";
inline constexpr std::string_view setOperation = "set";
inline constexpr std::string_view deleteOperation = "delete";

// Under HKCU\Software\eduroam5g, for fleet scripts: the last background
// run's time (REG_SZ, as its log line), status (REG_DWORD), outcome (REG_SZ,
// outcomeWord) and the log's problem (REG_SZ, a line; removed when there is
// none). For the next run: when a run that ran the program last ended
// (REG_QWORD, seconds since 1970 UTC).
inline constexpr std::string_view lastRunKeyName = "HKCU\\Software\\eduroam5g";
inline constexpr std::string_view lastRunValue = "LastRun";
inline constexpr std::string_view lastExitStatusValue = "LastExitStatus";
inline constexpr std::string_view lastOutcomeValue = "LastOutcome";
inline constexpr std::string_view logProblemValue = "LogProblem";
inline constexpr std::string_view lastProgramEndValue = "LastProgramEnd";

std::string usageLine();

// Shown when the run is over and the window would otherwise close.
std::string keyPrompt();

std::string localAppDataUnsetLine();
std::string localAppDataNotFullLine(std::string_view value);

// Each wraps the failure of one step, as in
// "error opening the log: open C:\...\eduroam5g.log: Access is denied."
std::string folderFailureLine(const Failure& failure);
std::string lockFailureLine(const Failure& failure);
std::string logFailureLine(const Failure& failure);
std::string logCutFailureLine(const Failure& failure);
std::string earlierScanFailureLine(const Failure& failure);
std::string programFailureLine(const Failure& failure);
std::string lastRunFailureLine(const Failure& failure);

// The log's first line of a Start-menu run, after its time: the program's
// own lines went to its window.
std::string startMenuRunLine();
// The Start-menu run's window, while another run holds the folder.
std::string waitingForOtherRunLine();
// The log's line of a background run that did not run the program.
std::string skippedBusyLine();
std::string skippedRecentLine(int64_t secondsSinceLastRun);

// The log's closing line of a run, as the program words a tool's status:
// "exit status 1", "exit status 0xc0000005".
std::string exitStatusLine(uint32_t status);

// The one line after the program's, saying why a run did not connect.
std::string toolMissingLine(std::string_view installFolder);
std::string exportFailedLine();
std::string noAccessPointsLine();
std::string noEduroamLine();
std::string eduroamBelow5GHzLine(int64_t rssi, double frequency);
std::string eduroamTooWeakLine();
std::string scanUnreadableLine(std::string_view readerText);
std::string connectFailedLine();
std::string programFailedLine(uint32_t status);

// HKCU\Software\eduroam5g\LastOutcome: one word for how the last background
// run ended, for fleet scripts. The list is fixed; scripts match the words.
enum class Outcome {
  connected,        // the program connected (exit status 0)
  toolMissing,      // wifiinfoview.exe is not beside the program; it was not run
  exportFailed,     // the tool wrote no scan
  noAccessPoints,   // the scan holds no networks at all (Wi-Fi off, location access)
  noEduroam,        // networks, but no eduroam among them
  eduroamBelow5GHz, // eduroam only below 5 GHz
  eduroamTooWeak,   // eduroam at 5 GHz, none stronger than -100 dBm
  scanUnreadable,   // the reader refused the scan file
  connectFailed,    // a suitable access point was chosen; the connect failed
  programFailed,    // the program could not be run or ended abnormally
  usage,            // a command line the launcher does not take
  setupFailed,      // the launcher's folder, its lock or the earlier scan's move failed
};
std::string_view outcomeWord(Outcome outcome);
