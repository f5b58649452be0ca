// What the Windows tests share: scratch folders, the build's programs, and
// running a program with an exact environment and captured output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// The build tree's top folder (the one holding eduroam5g.exe), found from the
// running test program, which lives in its "tests" folder.
std::filesystem::path buildDirectory();

// The stand-in for the outside tool, as built.
std::filesystem::path standInToolPath();

// A fresh folder under the system's temporary folder (or under `base`),
// removed with all it holds (read-only entries included) when the object
// goes. When none can be made, the test program ends with a message on
// standard error and exit status 1.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  explicit TemporaryDirectory(const std::filesystem::path& base);
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

struct ProcessOutcome {
  uint32_t exitCode = 0;
  std::string standardOutput;
  std::string standardError;
};

struct ProcessOptions {
  std::wstring commandLine;                // empty: the program's quoted path
  std::filesystem::path workingDirectory;  // empty: the test's own
  std::optional<std::wstring> environment; // a block of NAME=VALUE\0...\0; none: inherited
  // As a user without administrator rights: the Administrators group only
  // to deny access, as in a standard user's or an unelevated token.
  bool withoutAdministratorRights = false;
};

// Runs `program`, with standard output and error captured through files and
// standard input from the null device, and waits for it. Fails the current
// test (and returns exit code 0xFFFFFFFF) when it cannot be started.
ProcessOutcome runProgram(const std::filesystem::path& program, const ProcessOptions& options = {});

// The current environment as a block, with `changes` (NAME=VALUE entries, or
// NAME= to remove a name) applied; names compare without regard to case.
std::wstring environmentWith(const std::vector<std::wstring>& changes);

// The system's text for `code`, asked of FormatMessageW here rather than of
// the program's own systemMessage, so that a fault there cannot pass the
// tests that compare with it: US English when the system has it, else the
// system's language, without the line end.
std::string systemText(DWORD code);

// A text of a program's version resource in US English, such as
// "FileVersion"; "(missing)" when it has none.
std::string versionText(const std::filesystem::path& program, const wchar_t* name);

std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

// One start of the stand-in tool, as its record file (STANDIN_RECORD) tells it.
struct StandInRecord {
  std::string commandLine;
  std::vector<std::string> arguments; // as the tool split them, its own name first
  std::vector<std::string> environment;
  std::string standardInput, standardOutput, standardError, checkHandle;
};

// Every start in the record file, in order; none when there is no file.
std::vector<StandInRecord> readStandInRecords(const std::filesystem::path& file);

// The Native Wifi stand-in (tests/wlan), when the prefix has it
// (WLAN_STANDIN_STATE set, as watch_test.sh sets it).
bool wlanStandInThere();
// Changes its state with wlan_control.exe ("connect 0 eduroam ..."); what it
// printed. Fails the current test when the change does not apply.
std::string changeWlanStandIn(const std::string& arguments);
