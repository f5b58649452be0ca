/*
 * Settles on one path for the tool by trying two folders in turn. The folder of the program's own
 * file comes first and is tested for the tool. The working directory is asked for only when that
 * test fails or the program's path cannot be had, and the path built from it is returned untested.
 * The reason for the first failure is carried along and shows up only if the second step fails
 * too.
 */
#include "tool_driver/locate.h"

#include "support/grown_string.h"
#include "support/platform_failure.h"
#include "support/user_texts.h"
#include "support/utf.h"
#include "support/windows_path.h"
#include "tool_driver/startup_stop.h"

#include <optional>

namespace {

constexpr std::string_view toolFileName = "wifiinfoview.exe";

// The whole string, however long; when the call fails, `operation` and the
// system's message for the code it left.
template <typename Call>
Result<std::string> askedString(SystemInterface& system, std::string_view operation, Call call) {
  std::optional<std::u16string> text = grownString(call);
  if (!text) {
    // Taken before the message is looked up, since a later system call could replace the code.
    uint32_t code = system.lastError();
    return platformFailure(operation, code, system.errorText(code));
  }
  return utf16ToUtf8(*text);
}

Result<std::string> programPath(SystemInterface& system) {
  return askedString(system, programPathOperation,
                     [&](std::span<char16_t> buffer) { return system.programFileName(buffer); });
}

Result<std::string> workingDirectory(SystemInterface& system) {
  return askedString(system, workingDirectoryOperation,
                     [&](std::span<char16_t> buffer) { return system.currentDirectory(buffer); });
}

} // namespace

Result<WifiInfoView> locateWifiInfoView(SystemInterface& system) {
  std::string whyNotBeside;
  Result<std::string> program = programPath(system);
  if (program) {
    std::string beside = joinPath(directoryPart(program.value()), toolFileName);
    Result<FileStatus> status = system.fileStatus(beside);
    if (status)
      return WifiInfoView{beside};
    whyNotBeside = status.failure().text;
  } else {
    whyNotBeside = program.failure().text;
  }

  Result<std::string> directory = workingDirectory(system);
  if (!directory)
    return Failure{startupStopText(
        std::string(workingDirectoryUnavailable) + directory.failure().text,
        {std::string(stopCall), std::string(locateCallNeedingWorkingDirectory) + whyNotBeside})};
  // Success here does not mean the tool exists; a missing one shows only when it is started.
  return WifiInfoView{joinPath(directory.value(), toolFileName)};
}
