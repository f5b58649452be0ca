#include "shortcut_launcher/program_start.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct StandardHandles {
  HANDLE input = nullptr, output = nullptr, error = nullptr;
};

struct AttributeListDeleter {
  void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
    DeleteProcThreadAttributeList(list);
    delete[] reinterpret_cast<char*>(list);
  }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

// Only these handles are inherited, whatever else the launcher holds open
// inheritably. `handles` must stay alive until the process has started.
Result<AttributeList> handleList(std::vector<HANDLE>& handles) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  AttributeList list(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(new char[size]));
  if (!InitializeProcThreadAttributeList(list.get(), 1, 0, &size)) {
    DWORD code = GetLastError();
    delete[] reinterpret_cast<char*>(list.release());
    return platformFailure("InitializeProcThreadAttributeList", code);
  }
  if (!UpdateProcThreadAttribute(list.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                 handles.size() * sizeof(HANDLE), nullptr, nullptr))
    return platformFailure("UpdateProcThreadAttribute", GetLastError());
  return list;
}

Result<uint32_t> runAndWait(const std::string& path, const std::string& folder,
                            const StandardHandles& standard) {
  std::vector<HANDLE> inherited;
  for (HANDLE handle : {standard.input, standard.output, standard.error})
    if (handle && std::find(inherited.begin(), inherited.end(), handle) == inherited.end())
      inherited.push_back(handle);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = standard.input;
  startup.StartupInfo.hStdOutput = standard.output;
  startup.StartupInfo.hStdError = standard.error;
  AttributeList attributes;
  if (!inherited.empty()) {
    Result<AttributeList> list = handleList(inherited);
    if (!list)
      return list.failure();
    attributes = std::move(list.value());
    startup.lpAttributeList = attributes.get();
  }

  std::wstring application = widen(path);
  std::wstring commandLine = L"\"" + application + L"\"";
  std::wstring directory = widen(folder);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, !inherited.empty(),
                      EXTENDED_STARTUPINFO_PRESENT, nullptr, directory.c_str(),
                      &startup.StartupInfo, &process))
    return platformFailure("fork/exec", path, GetLastError());
  UniqueHandle processHandle(process.hProcess);
  UniqueHandle threadHandle(process.hThread);

  DWORD exitCode = 0;
  if (WaitForSingleObject(processHandle.get(), INFINITE) == WAIT_FAILED ||
      !GetExitCodeProcess(processHandle.get(), &exitCode))
    return platformFailure("wait", path, GetLastError());
  return static_cast<uint32_t>(exitCode);
}

// An inheritable copy of one of the launcher's standard handles; none when
// it has none, and the program then loses what it writes there.
UniqueHandle inheritableCopy(DWORD which) {
  HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return UniqueHandle();
  return UniqueHandle(copy);
}

HANDLE orNull(const UniqueHandle& handle) {
  return handle.valid() ? handle.get() : nullptr;
}

} // namespace

Result<uint32_t> runOnOwnHandles(const std::string& path, const std::string& folder) {
  UniqueHandle input = inheritableCopy(STD_INPUT_HANDLE);
  UniqueHandle output = inheritableCopy(STD_OUTPUT_HANDLE);
  UniqueHandle error = inheritableCopy(STD_ERROR_HANDLE);
  return runAndWait(path, folder, {orNull(input), orNull(output), orNull(error)});
}

Result<uint32_t> runIntoFile(const std::string& path, const std::string& folder, HANDLE output) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input.valid())
    return platformFailure("open", "NUL", GetLastError());
  return runAndWait(path, folder, {input.get(), output, output});
}
