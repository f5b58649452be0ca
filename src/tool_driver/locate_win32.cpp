/*
 * Finds the tool's path and stores it in a global, using platform calls passed in as function
 * objects. Both path helpers retry with a larger buffer until the text fits, each following its
 * own call's way of reporting a short one. The tool is looked for only beside the program; the
 * working directory is the untested fallback. If that cannot be read either, the process ends, so
 * a return means the global is set.
 */
#include "tool_driver/locate_win32.h"

#include "support/system_message.h"
#include "support/wide_win32.h"
#include "tool_driver/file_status.h"
#include "tool_driver/startup_stop.h"
#include "tool_driver/tool_driver.h"
#include "tool_driver/windows_path.h"

// Empty until locateWifiInfoView has returned, so that call must come before any reader.
std::string wifiInfoViewPath;

namespace {

constexpr std::string_view toolFileName = "wifiinfoview.exe";

// The whole path, however long: the buffer grows until the call no longer
// fills it.
Result<std::string> programPath(const LocateCalls& calls) {
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::wstring buffer(size, L'\0');
    DWORD length = calls.moduleFileName(buffer.data(), size);
    if (length == 0)
      return platformFailure("GetModuleFileName", GetLastError());
    // A path cut short gives length == size, so equality means another round: 260, then 520, then
    // 1040.
    if (length < size) {
      buffer.resize(length);
      return narrow(buffer);
    }
  }
}

// The call asks for a bigger buffer by giving the size it needs; the
// directory may change between two calls, so ask until it fits.
Result<std::string> workingDirectory(const LocateCalls& calls) {
  for (DWORD size = MAX_PATH;;) {
    std::wstring buffer(size, L'\0');
    DWORD length = calls.currentDirectory(size, buffer.data());
    if (length == 0)
      return platformFailure("getwd", GetLastError());
    if (length < size) {
      buffer.resize(length);
      return narrow(buffer);
    }
    // For a directory of 300 characters the call gives 301, and the next buffer holds 302.
    size = length + 1;
  }
}

} // namespace

LocateCalls systemLocateCalls() {
  return LocateCalls{
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); },
      [](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); }};
}

void locateWifiInfoView(const LocateCalls& calls) {
  std::string whyNotBeside;
  Result<std::string> program = programPath(calls);
  if (program) {
    std::string beside = joinPath(directoryPart(program.value()), toolFileName);
    Result<FileStatus> status = fileStatus(beside);
    if (status) {
      wifiInfoViewPath = beside;
      return;
    }
    whyNotBeside = status.failure().text;
  } else {
    whyNotBeside = program.failure().text;
  }

  Result<std::string> directory = workingDirectory(calls);
  if (!directory) {
    // Does not return, so directory.value() below is reached only on success.
    stopAtStartup(
        "無法取得工作目錄: " + directory.failure().text,
        {"stopAtStartup", "locateWifiInfoView: GetCurrentDirectoryW failed, needed as the "
                          "tool is not beside the program: " +
                              whyNotBeside});
  }
  wifiInfoViewPath = joinPath(directory.value(), toolFileName);
}

void locateWifiInfoView() {
  locateWifiInfoView(systemLocateCalls());
}
