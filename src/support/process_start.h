// Starting a program with only the handles meant for it, and waiting for its
// end. Both programs start theirs so; each chooses the streams, the
// environment and the folder.
#pragma once

#include "support/result.h"
#include "support/unique_handle_win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <windows.h>

struct ProcessStart {
  // The file started, by its full path: nothing is looked up. A start that
  // fails reads "fork/exec APPLICATION: MESSAGE".
  std::string application;
  std::string commandLine;
  // Its standard streams, inheritable. These are the only handles it
  // inherits, each once; a null one is handed nothing.
  HANDLE input = nullptr, output = nullptr, error = nullptr;
  // Its whole environment, as a block of NUL-terminated NAME=VALUE entries
  // and one more NUL; none: the caller's own.
  std::optional<std::u16string> environment;
  // Its working folder; empty: the caller's own.
  std::string folder;
  // A console program gets a console that is never shown (and so do the
  // console programs it starts), even when the caller has none.
  bool noWindow = false;
  // When set, the process is put in this job before it runs, so that it and
  // whatever it starts end with the job.
  HANDLE job = nullptr;
};

// The null device, inheritable, for `access` (GENERIC_READ or GENERIC_WRITE).
Result<UniqueHandle> openNullDevice(DWORD access);

// Starts the program as `start` says: its process handle.
Result<UniqueHandle> startProcess(const ProcessStart& start);

// Waits until the process has ended; gives its exit code, whatever it is. A
// wait that fails reads by its call, as in "WaitForSingleObject: MESSAGE".
Result<uint32_t> waitForExit(HANDLE process);

// Both in turn.
Result<uint32_t> runProcess(const ProcessStart& start);
