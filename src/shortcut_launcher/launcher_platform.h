// What the launcher asks of the system: Windows answers in
// launcher_platform_win32.cpp, the tests with a fake of their own.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Where the program's standard output and error go.
enum class ProgramOutput {
  launchersOwn, // the launcher's own standard handles (the console)
  log,          // the log opened by openLog, for both
};

class LauncherPlatform {
public:
  virtual ~LauncherPlatform() = default;

  // The launcher's own full path, as the system loaded it.
  virtual Result<std::string> ownPath() = 0;
  // Empty when the variable is unset.
  virtual std::string environmentVariable(const std::string& name) = 0;
  // Succeeds when the folder is there afterwards.
  virtual Status makeFolder(const std::string& path) = 0;
  virtual void sleepSeconds(unsigned seconds) = 0;
  // The time now, as isoLocalTime gives it.
  virtual std::string now() = 0;

  // 0 when the file is missing.
  virtual uint64_t fileSize(const std::string& path) = 0;
  // Renames `from` to `to`, replacing a file there.
  virtual Status replaceFile(const std::string& from, const std::string& to) = 0;
  // Opens the log for appending, made when missing.
  virtual Status openLog(const std::string& path) = 0;
  virtual void appendToLog(std::string_view text) = 0;

  // Starts the program at `path` in `folder` and waits for its exit code.
  // With the log as its output, its standard input is the null device.
  virtual Result<uint32_t> runProgram(const std::string& path, const std::string& folder,
                                      ProgramOutput output) = 0;

  // The last run's time and exit status, where a fleet script reads them.
  virtual Status recordLastRun(const std::string& time, uint32_t status) = 0;

  virtual void writeErrorLine(std::string_view line) = 0;
  // Waits for a key, with a prompt, only when no other process shares the
  // launcher's console (a window of its own that would close at once).
  virtual void waitForKeyWhenAlone(std::string_view prompt) = 0;
};

// Windows' answers.
std::unique_ptr<LauncherPlatform> windowsPlatform();
