// Every line, and every prefix of a line, that the user sees.
//
// The rule for texts, in both programs: every text a person or a script
// reads (lines, prefixes, the operation words of failures) is a named
// constant, or a small function that only puts values into a fixed text, in
// one header per program: this one for the program and what both programs
// share, src/shortcut_launcher/launcher_texts.h for the launcher's own. No
// other file spells such a text.
//
// These texts are the program's interface: people read them, log filters and
// scripts match them, and the user guide quotes them. They must not change, not
// by a letter, a space or a colon. Every room builds its lines from here and
// keeps only the rules: which number, which path, which code.
#pragma once

#include "support/scan_file_name.h"

#include <string>
#include <string_view>

// The run's lines on standard output, one per stage.

inline std::string exportedLine() {
  return "Exported Wi-Fi data to " + std::string(scanFileName);
}

// The numbers come already written: RSSI in decimal, the frequency with three
// decimals.
inline std::string bestAPFoundLine(std::string_view ssid, std::string_view bssid,
                                   std::string_view rssi, std::string_view frequency) {
  return "Best AP found: SSID=" + std::string(ssid) + ", BSSID=" + std::string(bssid) +
         ", RSSI=" + std::string(rssi) + " dBm, Frequency=" + std::string(frequency) + " GHz";
}

// A frequency that is no finite number, in place of its three decimals.
inline constexpr std::string_view notANumber = "NaN";
inline constexpr std::string_view positiveInfinity = "+Inf";
inline constexpr std::string_view negativeInfinity = "-Inf";

inline std::string connectedLine(std::string_view ssid, std::string_view bssid) {
  return "Connected to SSID: " + std::string(ssid) + ", BSSID: " + std::string(bssid);
}

inline std::string cleanedUpLine() {
  return "Cleaned up " + std::string(scanFileName);
}

inline std::string cleanUpFailedLine(std::string_view failure) {
  return "Error cleaning up " + std::string(scanFileName) + ": " + std::string(failure);
}

// What each stage puts before the failure from below it.

inline constexpr std::string_view exportFailedPrefix = "error running WifiInfoView: ";
inline constexpr std::string_view connectFailedPrefix = "error connecting to AP: ";
inline constexpr std::string_view scanOpenFailedPrefix = "error opening CSV: ";
inline constexpr std::string_view scanReadFailedPrefix = "error reading CSV: ";
inline constexpr std::string_view noSuitableAccessPoint = "no suitable 5G eduroam AP found";

// The record reader's failures: "record on line N: wrong number of fields",
// "parse error on line N, column C: ...", the latter after "record on line
// N; " when the record began on an earlier line.
inline constexpr std::string_view recordOnLine = "record on line ";
inline constexpr std::string_view parseErrorOnLine = "parse error on line ";
inline constexpr std::string_view atColumn = ", column ";
inline constexpr std::string_view bareQuote = "bare \" in non-quoted-field";
inline constexpr std::string_view quoteMisplaced = "extraneous or missing \" in quoted-field";
inline constexpr std::string_view wrongFieldCount = "wrong number of fields";

// How the tool's end reads: "exit status 1", "exit status 0xc0000005".
inline constexpr std::string_view exitStatusPrefix = "exit status ";

// A start that failed reads "fork/exec PATH: MESSAGE".
// Why "fork/exec": Unix's two steps of starting a program, the name that Go's
// os/exec gives a failed start; the program's failed starts have read so from
// the first.
inline constexpr std::string_view forkExecOperation = "fork/exec";

// PATHEXT lacks the tool's extension and no file with one appended exists:
// "exec: \"C:\\Tools\\wifiinfoview.exe\": file does not exist".
inline constexpr std::string_view execPrefix = "exec: ";
inline constexpr std::string_view fileDoesNotExistSuffix = ": file does not exist";

inline constexpr std::string_view unexpectedWaitResult =
    "os: unexpected result from WaitForSingleObject";

// The operation words of failures from the system: "OPERATION[ NAME]: MESSAGE".
inline constexpr std::string_view openOperation = "open";
inline constexpr std::string_view readOperation = "read";
inline constexpr std::string_view removeOperation = "remove";
inline constexpr std::string_view programPathOperation = "GetModuleFileName";
inline constexpr std::string_view attributesOperation = "GetFileAttributesEx";
inline constexpr std::string_view findOperation = "FindFirstFile";
inline constexpr std::string_view createFileOperation = "CreateFile";
inline constexpr std::string_view fileInformationOperation = "GetFileInformationByHandleEx";
inline constexpr std::string_view waitOperation = "WaitForSingleObject";
inline constexpr std::string_view exitCodeOperation = "GetExitCodeProcess";
inline constexpr std::string_view processTimesOperation = "GetProcessTimes";
inline constexpr std::string_view assignJobOperation = "AssignProcessToJobObject";
inline constexpr std::string_view resumeThreadOperation = "ResumeThread";
// Why "getwd": the Unix name of the call that gives the working directory
// (Go's os.Getwd), which GetCurrentDirectoryW stands for here.
inline constexpr std::string_view workingDirectoryOperation = "getwd";

// The system message's stand-ins: a call that failed with code 0, and a code
// the system has no text for ("winapi error #1234").
inline constexpr std::string_view invalidArgument = "invalid argument";
inline constexpr std::string_view unknownErrorPrefix = "winapi error #";

// Memory that could not be had; the C library's text follows.
inline constexpr std::string_view reallocPrefix = "realloc: ";

// The start-up stop, on standard error: "panic: MESSAGE", an empty line, the
// calls in progress.
// Why "panic: ": the stop reads as a Go runtime panic, so that it is not taken
// for a stage's failure: it comes before any stage, with its own exit status.
inline constexpr std::string_view panicPrefix = "panic: ";
// Why not English: it is Traditional Chinese for "cannot obtain the working
// directory", as the stop has read from the first, and filters match it so.
inline constexpr std::string_view workingDirectoryUnavailable = "無法取得工作目錄: ";
inline constexpr std::string_view callsInProgressHeading = "calls in progress, innermost first:";
inline constexpr std::string_view stopCall = "stopAtStartup";
inline constexpr std::string_view locateCallNeedingWorkingDirectory =
    "locateWifiInfoView: GetCurrentDirectoryW failed, needed as the tool is not beside the "
    "program: ";
