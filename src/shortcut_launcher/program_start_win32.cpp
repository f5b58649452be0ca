#include "shortcut_launcher/program_start.h"
#include "support/process_start.h"
#include "support/unique_handle_win32.h"

namespace {

// By the quoted path alone, in `folder`, with the launcher's environment.
ProcessStart programStart(const std::string& path, const std::string& folder) {
  ProcessStart start;
  start.application = path;
  start.commandLine = "\"" + path + "\"";
  start.folder = folder;
  return start;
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
  ProcessStart start = programStart(path, folder);
  start.input = orNull(input);
  start.output = orNull(output);
  start.error = orNull(error);
  return runProcess(start);
}

Result<uint32_t> runIntoFile(const std::string& path, const std::string& folder, HANDLE output) {
  Result<UniqueHandle> input = openNullDevice(GENERIC_READ);
  if (!input)
    return input.failure();
  ProcessStart start = programStart(path, folder);
  start.input = input.value().get();
  start.output = output;
  start.error = output;
  start.noWindow = true;
  return runProcess(start);
}
