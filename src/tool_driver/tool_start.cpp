/*
 * Turns a tool path and its arguments into one process start. The path is first resolved to an
 * application using the PATHEXT extensions, because the argument check depends on which
 * application will receive them. Each step returns its failure at once, so nothing starts unless
 * the earlier steps succeeded.
 */
#include "tool_driver/tool_start.h"

#include "support/exit_status.h"
#include "support/platform_failure.h"
#include "support/user_texts.h"
#include "tool_driver/application_path.h"
#include "tool_driver/command_line.h"
#include "tool_driver/environment.h"

Status runTool(SystemInterface& system, const std::string& path,
               const std::vector<std::string>& arguments) {
  std::vector<std::string> extensions =
      executableExtensions(system.lowerCase(system.environmentVariable("PATHEXT")));
  Result<std::string> application = applicationPath(system, path, extensions);
  if (!application)
    return application.failure();

  // The path as given goes first, as the child's own name; the resolved application is passed
  // separately.
  std::vector<std::string> commandArguments{path};
  commandArguments.insert(commandArguments.end(), arguments.begin(), arguments.end());
  // Refused here as the system refuses a call without saying why.
  if (!argumentsArriveIntact(application.value(), commandArguments))
    return platformFailure(forkExecOperation, application.value(), 0, {});

  Result<uint32_t> exitCode =
      system.runWithNullStreams(application.value(), commandLine(commandArguments),
                                environmentBlock(system, system.environmentEntries()));
  if (!exitCode)
    return exitCode.failure();
  // A tool that ran but ended with 3 fails as "exit status 3".
  if (exitCode.value() != 0)
    return Failure{exitStatusText(exitCode.value())};
  return {};
}
