// The tool's start as Windows does it, for WindowsSystem.
#include "support/process_start.h"
#include "support/unique_handle_win32.h"
#include "tool_driver/system_interface.h"

#include <windows.h>

std::vector<std::u16string> WindowsSystem::environmentEntries() {
  std::vector<std::u16string> entries;
  EnvironmentStrings block(GetEnvironmentStringsW());
  // A block that cannot be obtained gives an empty list, not a failure.
  if (!block.valid())
    return entries;
  // The block is a row of NUL-terminated strings closed by an empty one. The step runs after the
  // body, so it skips the entry just added and its NUL: after "A=1" the pointer moves 3 + 1
  // characters.
  for (const wchar_t* entry = block.get(); *entry; entry += entries.back().size() + 1)
    entries.emplace_back(entry, entry + wcslen(entry));
  return entries;
}

// Our copies of the stream handles are closed on return, whatever happened.
Result<uint32_t> WindowsSystem::runWithNullStreams(const std::string& application,
                                                   const std::string& commandLine,
                                                   const std::u16string& environment) {
  Result<UniqueHandle> input = openNullDevice(GENERIC_READ);
  if (!input)
    return input.failure();
  Result<UniqueHandle> output = openNullDevice(GENERIC_WRITE);
  if (!output)
    return output.failure();
  Result<UniqueHandle> error = openNullDevice(GENERIC_WRITE);
  if (!error)
    return error.failure();

  ProcessStart start;
  start.application = application;
  start.commandLine = commandLine;
  // Only raw handles are lent to start; the three results above still own them and must live until
  // runProcess returns.
  start.input = input.value().get();
  start.output = output.value().get();
  start.error = error.value().get();
  start.environment = environment;
  return runProcess(start);
}
