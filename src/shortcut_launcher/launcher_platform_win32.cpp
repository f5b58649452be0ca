#include "shortcut_launcher/clock.h"
#include "shortcut_launcher/console_window.h"
#include "shortcut_launcher/dialogs.h"
#include "shortcut_launcher/event_log.h"
#include "shortcut_launcher/files.h"
#include "shortcut_launcher/launcher_platform.h"
#include "shortcut_launcher/notification.h"
#include "shortcut_launcher/own_path.h"
#include "shortcut_launcher/program_start.h"
#include "shortcut_launcher/registry_values.h"
#include "shortcut_launcher/tool_file.h"
#include "support/console.h"
#include "support/console_win32.h"
#include "support/environment_variable.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

class WindowsPlatform final : public LauncherPlatform {
public:
  Result<std::string> ownPath() override { return ::ownPath(); }
  Policy policy() override { return readPolicy(); }
  std::optional<bool> userChoice() override { return readUserChoice(); }

  std::string environmentVariable(const std::string& name) override {
    return ::environmentVariable(name);
  }

  Status makeFolder(const std::string& path) override { return ::makeFolder(path); }
  void sleepSeconds(unsigned seconds) override { Sleep(seconds * 1000); }
  std::string now() override { return localTimeNow(); }
  int64_t secondsNow() override { return ::secondsNow(); }

  void useWindow() override { useConsoleWindow(); }

  Result<bool> tryLock(const std::string& path) override { return lock_.tryTake(path); }
  Status waitForLock() override { return lock_.wait(); }
  void releaseLock() override { lock_.release(); }

  bool isFile(const std::string& path) override { return ::isFile(path); }
  uint64_t fileSize(const std::string& path) override { return ::fileSize(path); }
  Status replaceFile(const std::string& from, const std::string& to) override {
    return ::replaceFile(from, to);
  }
  Status removeFile(const std::string& path) override { return ::removeFile(path); }
  std::optional<int64_t> fileWritten(const std::string& path) override {
    return ::fileWritten(path);
  }
  Result<std::string> readFile(const std::string& path) override { return readWholeFile(path); }
  Status rewriteFile(const std::string& path, std::string_view text) override {
    return ::rewriteFile(path, text);
  }
  Status openLog(const std::string& path, LogStart start) override {
    Result<UniqueHandle> log = openForAppend(path, start == LogStart::afresh);
    if (!log)
      return log.failure();
    log_ = std::move(log.value());
    return {};
  }
  void appendToLog(std::string_view text) override {
    if (log_.valid())
      block_ += text;
  }
  // One write to a handle opened for appending lands whole at the end. A
  // failed write loses the text: there is nowhere else to say so.
  void closeLog() override {
    writeText(log_.get(), block_);
    block_.clear();
  }

  Result<ProgramRun> runProgram(const std::string& path, const std::string& folder,
                                ProgramOutput output) override {
    return runWithPipedOutput(path, folder, output, [&](std::string_view text) {
      if (output == ProgramOutput::log)
        appendToLog(text);
      else
        writeText(GetStdHandle(STD_OUTPUT_HANDLE), text);
    });
  }
  Result<ScanDiagnosis> diagnoseScan(const std::string& path) override {
    return diagnoseScanFile(path);
  }

  Status recordLastRun(const LastRunRecord& record) override { return ::recordLastRun(record); }
  std::string runMemory() override { return readRunMemoryText(); }
  Status recordRunMemory(const std::string& text) override { return recordRunMemoryText(text); }
  Status reportOutcome(const OutcomeEvent& event) override { return reportEvent(event); }

  Status recordUserChoice(bool on) override { return ::recordUserChoice(on); }

  bool ask(std::string_view question) override { return askYesNo(question); }
  void tell(std::string_view message) override { tellInformation(message); }
  Result<std::optional<std::string>> chooseProgram(std::string_view title) override {
    return chooseProgramFile(title);
  }
  Result<std::string> readWhole(const std::string& path, uint64_t limit) override {
    return ::readWhole(path, limit);
  }
  Result<bool> writeNewFile(const std::string& path, std::string_view content) override {
    return ::writeNewFile(path, content);
  }
  Result<std::string> sha256(std::string_view content) override { return ::sha256(content); }
  Result<uint32_t> runElevated(const std::vector<std::string>& arguments) override {
    return runSelfElevated(arguments);
  }

  bool showNotice(std::string_view title, std::string_view text) override {
    return notifications_.show(title, text);
  }
  std::optional<int64_t> lastNotice(std::string_view cause) override {
    return readLastNotice(cause);
  }
  Status recordNotice(std::string_view cause, int64_t seconds) override {
    return recordLastNotice(cause, seconds);
  }

  void writeErrorLine(std::string_view line) override {
    writeStandardError(std::string(line) + "\n");
  }
  void waitForKeyWhenAlone(std::string_view prompt) override { ::waitForKeyWhenAlone(prompt); }

private:
  Notifications notifications_; // waited for last, once the lock is let go
  FolderLock lock_;
  UniqueHandle log_;
  std::string block_;
};

} // namespace

std::unique_ptr<LauncherPlatform> windowsPlatform() {
  return std::make_unique<WindowsPlatform>();
}
