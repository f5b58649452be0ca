#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"
#include "tool_driver/application_path.h"
#include "tool_driver/command_line.h"
#include "tool_driver/environment.h"
#include "tool_driver/exit_status.h"
#include "tool_driver/launcher.h"
#include "tool_driver/system_interface.h"

#include <array>
#include <memory>
#include <span>
#include <windows.h>

namespace {

// The program's value of a variable; empty when it is unset.
std::wstring environmentVariable(const wchar_t* name) {
  for (DWORD size = 256;;) {
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length < size) {
      value.resize(length);
      return value;
    }
    size = length;
  }
}

struct EnvironmentStringsDeleter {
  void operator()(wchar_t* block) const { FreeEnvironmentStringsW(block); }
};

// The program's environment as it is now, entry by entry.
std::vector<std::u16string> environmentEntries() {
  std::vector<std::u16string> entries;
  std::unique_ptr<wchar_t, EnvironmentStringsDeleter> block(GetEnvironmentStringsW());
  if (!block)
    return entries;
  for (const wchar_t* entry = block.get(); *entry; entry += entries.back().size() + 1)
    entries.emplace_back(entry, entry + wcslen(entry));
  return entries;
}

Result<UniqueHandle> openNullDevice(DWORD access) {
  // Inheritable, as the handle list admits only inheritable handles.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE device = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE)
    return platformFailure(openOperation, "NUL", GetLastError());
  return UniqueHandle(device);
}

// An attribute list naming the only handles the tool may inherit, so no
// other inheritable handle of the program reaches it. The handles' array
// must outlive the list: the list points into it.
class InheritedHandles {
public:
  InheritedHandles() = default;
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  ~InheritedHandles() {
    if (initialized_)
      DeleteProcThreadAttributeList(list());
  }

  // ERROR_SUCCESS, or the code of the call that failed.
  DWORD initialize(std::span<HANDLE> handles) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_ = std::make_unique<std::byte[]>(size);
    if (!InitializeProcThreadAttributeList(list(), 1, 0, &size))
      return GetLastError();
    initialized_ = true;
    if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                   handles.size_bytes(), nullptr, nullptr))
      return GetLastError();
    return ERROR_SUCCESS;
  }

  LPPROC_THREAD_ATTRIBUTE_LIST list() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.get());
  }

private:
  std::unique_ptr<std::byte[]> buffer_;
  bool initialized_ = false;
};

// Starts the tool with the null device as its three standard streams; gives
// back its process handle. Our copies of the stream handles are closed on
// return, whatever happened.
Result<UniqueHandle> startProcess(SystemInterface& system, const std::string& application,
                                  const std::string& commandLine) {
  Result<UniqueHandle> input = openNullDevice(GENERIC_READ);
  if (!input)
    return input.failure();
  Result<UniqueHandle> output = openNullDevice(GENERIC_WRITE);
  if (!output)
    return output.failure();
  Result<UniqueHandle> error = openNullDevice(GENERIC_WRITE);
  if (!error)
    return error.failure();

  auto forkExecFailure = [&](DWORD code) {
    return platformFailure(forkExecOperation, application, code);
  };
  std::array<HANDLE, 3> streams{input.value().get(), output.value().get(), error.value().get()};
  InheritedHandles inherited;
  if (DWORD code = inherited.initialize(streams); code != ERROR_SUCCESS)
    return forkExecFailure(code);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = streams[0];
  startup.StartupInfo.hStdOutput = streams[1];
  startup.StartupInfo.hStdError = streams[2];
  startup.lpAttributeList = inherited.list();

  std::wstring applicationName = widen(application);
  std::wstring command = widen(commandLine);
  std::u16string environment = environmentBlock(system, environmentEntries());
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(applicationName.c_str(), command.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, environment.data(),
                      nullptr, &startup.StartupInfo, &process))
    return forkExecFailure(GetLastError());
  UniqueHandle thread(process.hThread);
  return UniqueHandle(process.hProcess);
}

Status waitForExit(HANDLE process) {
  DWORD waited = WaitForSingleObject(process, INFINITE);
  if (waited == WAIT_FAILED)
    return platformFailure(waitOperation, GetLastError());
  if (waited != WAIT_OBJECT_0)
    return Failure{std::string(unexpectedWaitResult)};
  DWORD exitCode;
  if (!GetExitCodeProcess(process, &exitCode))
    return platformFailure(exitCodeOperation, GetLastError());
  // The times are not used; a process whose times cannot be read counts as
  // one whose end could not be told.
  FILETIME creation, exit, kernel, user;
  if (!GetProcessTimes(process, &creation, &exit, &kernel, &user))
    return platformFailure(processTimesOperation, GetLastError());
  if (exitCode != 0)
    return Failure{exitStatusText(exitCode)};
  return {};
}

} // namespace

Status runTool(const std::string& path, const std::vector<std::string>& arguments) {
  WindowsSystem system;
  std::vector<std::string> extensions =
      executableExtensions(system.lowerCase(narrow(environmentVariable(L"PATHEXT"))));
  Result<std::string> application = applicationPath(system, path, extensions);
  if (!application)
    return application.failure();

  std::vector<std::string> commandArguments{path};
  commandArguments.insert(commandArguments.end(), arguments.begin(), arguments.end());
  // Refused here as the system refuses a call without saying why.
  if (!argumentsArriveIntact(application.value(), commandArguments))
    return platformFailure(forkExecOperation, application.value(), 0);

  Result<UniqueHandle> process =
      startProcess(system, application.value(), commandLine(commandArguments));
  if (!process)
    return process.failure();
  return waitForExit(process.value().get());
}
