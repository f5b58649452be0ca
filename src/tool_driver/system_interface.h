// How the tool driver asks the system: one small interface, with the real
// Windows calls behind it and a fake in the tests, which can make the calls
// fail, give paths that Wine cannot make, and keep what it was asked.
#pragma once

#include "support/result.h"
#include "tool_driver/file_status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SystemInterface {
public:
  virtual ~SystemInterface() = default;

  // As GetModuleFileNameW for the program's own file: copies the path and a
  // NUL into `buffer` and gives its length; when the path is too long it is
  // cut short and the buffer's whole size comes back. 0 when the call failed.
  virtual uint32_t programFileName(std::span<char16_t> buffer) = 0;

  // As GetCurrentDirectoryW: copies the working directory and a NUL into
  // `buffer` and gives its length, or, when `buffer` is too small, the size
  // it needs (NUL included). 0 when the call failed.
  virtual uint32_t currentDirectory(std::span<char16_t> buffer) = 0;

  // The code of the last of those two calls that failed (GetLastError).
  virtual uint32_t lastError() = 0;

  // The system's own text for an error code, "" when it has none.
  virtual std::string errorText(uint32_t code) = 0;

  // What `path` is: see fileStatus in file_status.h.
  virtual Result<FileStatus> fileStatus(std::string_view path) = 0;

  // Unicode lower case, the same whatever the user's language.
  virtual std::string lowerCase(std::string_view text) = 0;

  // Whether two environment variable names are one name: Windows compares
  // them without regard to case, by its own case table.
  virtual bool sameEnvironmentName(std::u16string_view a, std::u16string_view b) = 0;

  // The program's environment variable as it is now; empty when it is unset.
  virtual std::string environmentVariable(std::string_view name) = 0;

  // The program's environment as it is now, NAME=VALUE entry by entry.
  virtual std::vector<std::u16string> environmentEntries() = 0;

  // Starts `application` (a full path, nothing looked up) with `commandLine`,
  // the null device as its three standard streams and `environment` (a block
  // as environmentBlock gives it), and waits until it has ended: its exit
  // code, or why it could not be started or waited for.
  virtual Result<uint32_t> runWithNullStreams(const std::string& application,
                                              const std::string& commandLine,
                                              const std::u16string& environment) = 0;

  // A line on the program's standard output (printLine).
  virtual void printLine(std::string_view line) = 0;
};

// The real calls.
class WindowsSystem final : public SystemInterface {
public:
  uint32_t programFileName(std::span<char16_t> buffer) override;
  uint32_t currentDirectory(std::span<char16_t> buffer) override;
  uint32_t lastError() override;
  std::string errorText(uint32_t code) override;
  Result<FileStatus> fileStatus(std::string_view path) override;
  std::string lowerCase(std::string_view text) override;
  bool sameEnvironmentName(std::u16string_view a, std::u16string_view b) override;
  std::string environmentVariable(std::string_view name) override;
  std::vector<std::u16string> environmentEntries() override;
  Result<uint32_t> runWithNullStreams(const std::string& application,
                                      const std::string& commandLine,
                                      const std::u16string& environment) override;
  void printLine(std::string_view line) override;
};
