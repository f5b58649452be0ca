// What the launcher asks of the system: Windows answers in
// launcher_platform_win32.cpp, the tests with a fake of their own.
#pragma once

#include "scan_evaluation/scan_diagnosis.h"
#include "shortcut_launcher/event_log.h"
#include "shortcut_launcher/policy.h"
#include "support/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the program's standard output and error go.
enum class ProgramOutput {
  window, // the launcher's own standard handles (its window)
  log,    // both into the log opened by openLog, through the launcher; no window at all
};

// How the program ended, and what it wrote on its standard output (with the
// log as its output, its standard error too), passed on as it came.
struct ProgramRun {
  uint32_t status = 0;
  std::string output;
};

enum class LogStart {
  append, // the lines go after those there
  afresh, // what was there is dropped
};

// What a background run ends with, where a fleet script reads it.
struct LastRunRecord {
  std::string time; // as isoLocalTime gives it
  uint32_t status;  // the launcher's exit status
  std::string outcome;
  std::string logProblem; // why the log could not be written; empty: none
  bool connected = false; // kept as the last connection's time
  bool failed = false;    // kept as the last failure, with its outcome
};

class LauncherPlatform {
public:
  virtual ~LauncherPlatform() = default;

  // The launcher's own full path, as the system loaded it.
  virtual Result<std::string> ownPath() = 0;
  // IT's policy as it stands now.
  virtual Policy policy() = 0;
  // The user's own choice of automatic connection; none when never made.
  virtual std::optional<bool> userChoice() = 0;
  // Empty when the variable is unset.
  virtual std::string environmentVariable(const std::string& name) = 0;
  // Succeeds when the folder is there afterwards.
  virtual Status makeFolder(const std::string& path) = 0;
  virtual void sleepSeconds(unsigned seconds) = 0;
  // The time now, as isoLocalTime gives it.
  virtual std::string now() = 0;
  // The time now in seconds since 1970 (UTC), to measure spans with.
  virtual int64_t secondsNow() = 0;

  // Gives the Start-menu run a window for its lines when it has no standard
  // handles of its own.
  virtual void useWindow() = 0;

  // Holds the lock file at `path` for the rest of the process; false when
  // another process holds it.
  virtual Result<bool> tryLock(const std::string& path) = 0;
  // Waits until the lock that tryLock found held is this process's.
  virtual Status waitForLock() = 0;
  // Lets the lock go, for the watcher between its checks.
  virtual void releaseLock() = 0;

  // True for a file (not a folder) at `path`.
  virtual bool isFile(const std::string& path) = 0;
  // 0 when the file is missing.
  virtual uint64_t fileSize(const std::string& path) = 0;
  // Renames `from` to `to`, replacing a file there.
  virtual Status replaceFile(const std::string& from, const std::string& to) = 0;
  // Succeeds when no file is at `path` afterwards.
  virtual Status removeFile(const std::string& path) = 0;
  // When the file was last written (secondsNow); none when it is missing.
  virtual std::optional<int64_t> fileWritten(const std::string& path) = 0;
  virtual Result<std::string> readFile(const std::string& path) = 0;
  // Replaces the file's bytes with `text`, in one step for its readers.
  virtual Status rewriteFile(const std::string& path, std::string_view text) = 0;
  // Opens the log for appending, made when missing.
  virtual Status openLog(const std::string& path, LogStart start) = 0;
  // Gathers the run's lines; closeLog writes them at the log's end in one
  // write, so that another run's lines never fall among them.
  virtual void appendToLog(std::string_view text) = 0;
  virtual void closeLog() = 0;

  // Starts the program at `path` in `folder` and waits for its end; nothing
  // it starts outlives the launcher. With the log as its output, its
  // standard input is the null device.
  virtual Result<ProgramRun> runProgram(const std::string& path, const std::string& folder,
                                        ProgramOutput output) = 0;
  // What the scan file at `path` shows; fails when it cannot be opened.
  virtual Result<ScanDiagnosis> diagnoseScan(const std::string& path) = 0;

  // The last background run, where a fleet script reads it.
  virtual Status recordLastRun(const LastRunRecord& record) = 0;
  // What the bounds on automatic runs remember (wifi_check.h), as the last
  // recordRunMemory left it; empty when never recorded or not a text.
  virtual std::string runMemory() = 0;
  virtual Status recordRunMemory(const std::string& text) = 0;
  // A background run's outcome, to the Application log.
  virtual Status reportOutcome(const OutcomeEvent& event) = 0;

  // The user's own choice of automatic connection, where userChoice reads it.
  virtual Status recordUserChoice(bool on) = 0;

  // A message box with Yes and No; true for Yes.
  virtual bool ask(std::string_view question) = 0;
  // A message box with OK.
  virtual void tell(std::string_view message) = 0;
  // The standard Open dialog, for a program: the path chosen; none when it
  // was cancelled.
  virtual Result<std::optional<std::string>> chooseProgram(std::string_view title) = 0;
  // A file's whole content, read through one handle that lets no one write
  // the file meanwhile; fails for a file larger than `limit`.
  virtual Result<std::string> readWhole(const std::string& path, uint64_t limit) = 0;
  // Writes `content` to a new file at `path`, with the permissions its
  // folder passes on; false when only administrators may write there.
  virtual Result<bool> writeNewFile(const std::string& path, std::string_view content) = 0;
  // The SHA-256 of `content`, in lower-case hexadecimal.
  virtual Result<std::string> sha256(std::string_view content) = 0;
  // Runs the launcher itself with `arguments`, asking Windows for
  // administrator rights, and waits for its exit status.
  virtual Result<uint32_t> runElevated(const std::vector<std::string>& arguments) = 0;

  // A notification from the taskbar's notification area, shown while the
  // run goes on; false when it could not be started.
  virtual bool showNotice(std::string_view title, std::string_view text) = 0;
  // When the notice of `cause` was last shown (secondsNow); none: never.
  virtual std::optional<int64_t> lastNotice(std::string_view cause) = 0;
  virtual Status recordNotice(std::string_view cause, int64_t seconds) = 0;

  virtual void writeErrorLine(std::string_view line) = 0;
  // Waits for a key, with a prompt, only when no other process shares the
  // launcher's console (a window of its own that would close at once).
  virtual void waitForKeyWhenAlone(std::string_view prompt) = 0;
};

// Windows' answers.
std::unique_ptr<LauncherPlatform> windowsPlatform();
