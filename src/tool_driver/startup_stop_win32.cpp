/*
 * Writes the stop text, then ends the process with exit code 2.
 */
#include "support/console.h"
#include "tool_driver/startup_stop.h"

#include <windows.h>

void stopAtStartup(std::string_view message, const std::vector<std::string>& calls) {
  writeStandardError(startupStopText(message, calls));
  ExitProcess(2);
}
