/*
 * Words a process exit code as failure text.
 */
#include "tool_driver/exit_status.h"

#include <charconv>

std::string exitStatusText(uint32_t exitCode) {
  if (exitCode < 0x10000)
    return "exit status " + std::to_string(exitCode);
  // Eight digits are enough for the largest code, ffffffff.
  char digits[8];
  auto end = std::to_chars(digits, digits + sizeof digits, exitCode, 16).ptr;
  return "exit status 0x" + std::string(digits, end);
}
