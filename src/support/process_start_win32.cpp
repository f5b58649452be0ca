#include "support/process_start.h"
#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An attribute list naming the only handles the child may inherit, so no
// other inheritable handle of ours reaches it. The handles' array must
// outlive the list: the list points into it.
class InheritedHandles {
public:
  // ERROR_SUCCESS, or the code of the call that failed.
  DWORD initialize(std::vector<HANDLE>& handles) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_ = std::make_unique<std::byte[]>(size);
    auto memory = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.get());
    if (!InitializeProcThreadAttributeList(memory, 1, 0, &size))
      return GetLastError();
    list_.reset(memory);
    if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                   handles.size() * sizeof(HANDLE), nullptr, nullptr))
      return GetLastError();
    return ERROR_SUCCESS;
  }

  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_.get(); }

private:
  // Declared after its memory, the list is deleted first.
  std::unique_ptr<std::byte[]> buffer_;
  AttributeList list_;
};

} // namespace

Result<UniqueHandle> startProcess(const ProcessStart& start) {
  auto forkExecFailure = [&](DWORD code) {
    return platformFailure(forkExecOperation, start.application, code);
  };
  // Each handle listed once: one handle may serve two streams, as a log does
  // output and error.
  std::vector<HANDLE> inherited;
  for (HANDLE handle : {start.input, start.output, start.error})
    if (handle && std::find(inherited.begin(), inherited.end(), handle) == inherited.end())
      inherited.push_back(handle);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = start.input;
  startup.StartupInfo.hStdOutput = start.output;
  startup.StartupInfo.hStdError = start.error;
  InheritedHandles attributes;
  if (!inherited.empty()) {
    if (DWORD code = attributes.initialize(inherited); code != ERROR_SUCCESS)
      return forkExecFailure(code);
    startup.lpAttributeList = attributes.list();
  }

  std::wstring application = widen(start.application);
  std::wstring commandLine = widen(start.commandLine);
  std::wstring folder = widen(start.folder);
  std::optional<std::u16string> environment = start.environment;
  DWORD flags = EXTENDED_STARTUPINFO_PRESENT;
  if (environment)
    flags |= CREATE_UNICODE_ENVIRONMENT;
  if (start.noWindow)
    flags |= CREATE_NO_WINDOW;
  if (start.job)
    flags |= CREATE_SUSPENDED;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, !inherited.empty(),
                      flags, environment ? environment->data() : nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &process))
    return forkExecFailure(GetLastError());
  UniqueHandle thread(process.hThread);
  UniqueHandle started(process.hProcess);
  if (start.job) {
    // Suspended until it is in the job, so that nothing it starts escapes it.
    if (!AssignProcessToJobObject(start.job, started.get())) {
      DWORD code = GetLastError();
      TerminateProcess(started.get(), code);
      return platformFailure(assignJobOperation, code);
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
      DWORD code = GetLastError();
      TerminateProcess(started.get(), code);
      return platformFailure(resumeThreadOperation, code);
    }
  }
  return started;
}

Result<uint32_t> waitForExit(HANDLE process) {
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
  return uint32_t{exitCode};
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

Result<uint32_t> runProcess(const ProcessStart& start) {
  Result<UniqueHandle> process = startProcess(start);
  if (!process)
    return process.failure();
  return waitForExit(process.value().get());
}
