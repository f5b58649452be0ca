#include "tool_driver/command_line.h"

std::string quoteArgument(std::string_view argument) {
  if (argument.empty())
    return "\"\"";
  bool hasBlank = argument.find_first_of(" \t") != std::string_view::npos;
  bool hasSpecial = argument.find_first_of("\"\\") != std::string_view::npos;
  if (!hasSpecial && !hasBlank)
    return std::string(argument);

  // Backslashes are literal unless they precede a double quote, so only the
  // runs before a quote (and before the closing quote we add) are doubled.
  std::string out = hasBlank ? "\"" : "";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      out.append(backslashes + 1, '\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    out += c;
  }
  if (hasBlank) {
    out.append(backslashes, '\\');
    out += '"';
  }
  return out;
}

std::string commandLine(std::span<const std::string> arguments) {
  std::string out;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0)
      out += ' ';
    out += quoteArgument(arguments[i]);
  }
  return out;
}
