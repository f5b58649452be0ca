#include "support/exit_status.h"

#include "support/user_texts.h"

#include <charconv>

std::string exitStatusText(uint32_t exitCode) {
  if (exitCode < 0x10000)
    return std::string(exitStatusPrefix) + std::to_string(exitCode);
  char digits[8];
  auto end = std::to_chars(digits, digits + sizeof digits, exitCode, 16).ptr;
  return std::string(exitStatusPrefix) + "0x" + std::string(digits, end);
}
