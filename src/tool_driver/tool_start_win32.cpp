#include "support/environment_variable.h"
#include "support/exit_status.h"
#include "support/process_start.h"
#include "support/system_message.h"
#include "support/user_texts.h"
#include "tool_driver/application_path.h"
#include "tool_driver/command_line.h"
#include "tool_driver/environment.h"
#include "tool_driver/system_interface.h"
#include "tool_driver/tool_start.h"

#include <memory>
#include <windows.h>

namespace {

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

// Runs the tool with the null device as its three standard streams. Our
// copies of the stream handles are closed on return, whatever happened.
Result<uint32_t> runWithNullStreams(SystemInterface& system, const std::string& application,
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

  ProcessStart start;
  start.application = application;
  start.commandLine = commandLine;
  start.input = input.value().get();
  start.output = output.value().get();
  start.error = error.value().get();
  start.environment = environmentBlock(system, environmentEntries());
  return runProcess(start);
}

} // namespace

Status runTool(const std::string& path, const std::vector<std::string>& arguments) {
  WindowsSystem system;
  std::vector<std::string> extensions =
      executableExtensions(system.lowerCase(environmentVariable("PATHEXT")));
  Result<std::string> application = applicationPath(system, path, extensions);
  if (!application)
    return application.failure();

  std::vector<std::string> commandArguments{path};
  commandArguments.insert(commandArguments.end(), arguments.begin(), arguments.end());
  // Refused here as the system refuses a call without saying why.
  if (!argumentsArriveIntact(application.value(), commandArguments))
    return platformFailure(forkExecOperation, application.value(), 0);

  Result<uint32_t> exitCode =
      runWithNullStreams(system, application.value(), commandLine(commandArguments));
  if (!exitCode)
    return exitCode.failure();
  if (exitCode.value() != 0)
    return Failure{exitStatusText(exitCode.value())};
  return {};
}
