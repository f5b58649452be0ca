#include "tool_driver/locate.h"

#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"
#include "support/windows_path.h"
#include "tool_driver/startup_stop.h"

namespace {

constexpr std::string_view toolFileName = "wifiinfoview.exe";

// The first size tried, the system's classic path limit (MAX_PATH).
constexpr uint32_t firstBufferSize = 260;

// The whole path, however long: the buffer grows until the call no longer
// fills it.
Result<std::string> programPath(SystemInterface& system) {
  for (uint32_t size = firstBufferSize;; size *= 2) {
    std::wstring buffer(size, L'\0');
    uint32_t length = system.programFileName(buffer);
    if (length == 0)
      return platformFailure(programPathOperation, system.lastError());
    if (length < size) {
      buffer.resize(length);
      return narrow(buffer);
    }
  }
}

// The call asks for a bigger buffer by giving the size it needs; the
// directory may change between two calls, so ask until it fits.
Result<std::string> workingDirectory(SystemInterface& system) {
  for (uint32_t size = firstBufferSize;;) {
    std::wstring buffer(size, L'\0');
    uint32_t length = system.currentDirectory(buffer);
    if (length == 0)
      return platformFailure(workingDirectoryOperation, system.lastError());
    if (length < size) {
      buffer.resize(length);
      return narrow(buffer);
    }
    size = length + 1;
  }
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
  return WifiInfoView{joinPath(directory.value(), toolFileName)};
}
