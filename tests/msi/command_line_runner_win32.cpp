// Runs the command line held in the environment variable RUN_COMMAND_LINE
// exactly as written, as Windows starts a shortcut's target with its
// arguments: a Unix shell and Wine's loader would quote every word again.
// Waits for it and exits with its exit code (125: no command line, 126: it
// could not be started).
#include "support/unique_handle_win32.h"

#include <string>
#include <windows.h>

int wmain() {
  std::wstring commandLine(32768, L'\0');
  DWORD size = GetEnvironmentVariableW(L"RUN_COMMAND_LINE", commandLine.data(),
                                       static_cast<DWORD>(commandLine.size()));
  if (size == 0 || size >= commandLine.size())
    return 125;
  commandLine.resize(size);

  // The child writes where this program writes.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started))
    return 126;
  UniqueHandle process(started.hProcess);
  UniqueHandle thread(started.hThread);
  DWORD code = 126;
  WaitForSingleObject(process.get(), INFINITE);
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}
