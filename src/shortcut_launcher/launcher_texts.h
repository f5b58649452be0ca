// Every text the launcher writes of its own.
//
// The rule for texts, in both programs: every text a person or a script
// reads (lines, prefixes, the operation words of failures) is a named
// constant, or a small function that only puts values into a fixed text, in
// one header per program: src/support/user_texts.h for the program and what
// both programs share, this one for the launcher's own. No other file spells
// such a text.
#pragma once

#include "support/exit_status.h"
#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view usageLine =
    "usage: eduroam5g-launcher.exe [/logon [SECONDS]] (SECONDS: the wait before the run, 0 to "
    "3600, 30 if left out)";

// Shown when the run is over and the window would otherwise close.
inline constexpr std::string_view keyPrompt = "Press any key to close this window.";

inline constexpr std::string_view localAppDataUnsetLine =
    "error finding the working folder: LOCALAPPDATA is not set";

inline std::string localAppDataNotFullLine(std::string_view value) {
  return "error finding the working folder: LOCALAPPDATA is not a full path: " + std::string(value);
}

// Each wraps the failure of one step, as in
// "error running eduroam5g: fork/exec C:\...\eduroam5g.exe: File not found."
inline std::string folderFailureLine(const Failure& failure) {
  return wrapFailure("error making the working folder: ", failure).text;
}
inline std::string logFailureLine(const Failure& failure) {
  return wrapFailure("error opening the log: ", failure).text;
}
inline std::string logCutFailureLine(const Failure& failure) {
  return wrapFailure("error moving the older log aside: ", failure).text;
}
inline std::string programFailureLine(const Failure& failure) {
  return wrapFailure("error running eduroam5g: ", failure).text;
}
inline std::string lastRunFailureLine(const Failure& failure) {
  return wrapFailure("error recording the last run: ", failure).text;
}

// The log's closing line of a run, as the program words a tool's status:
// "exit status 1", "exit status 0xc0000005".
inline std::string exitStatusLine(uint32_t status) {
  return exitStatusText(status);
}

// The operation words of the launcher's own failures from the system:
// "mkdir FOLDER: ...", "rename FROM TO: ...", "set KEY\VALUE: ...".
inline constexpr std::string_view mkdirOperation = "mkdir";
inline constexpr std::string_view renameOperation = "rename";
inline constexpr std::string_view setOperation = "set";
