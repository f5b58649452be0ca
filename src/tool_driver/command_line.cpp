#include "tool_driver/command_line.h"

#include "support/windows_path.h"

#include <algorithm>

namespace {

bool needsQuotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
}

bool endsWithNoCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size())
    return false;
  text.remove_prefix(text.size() - lowerSuffix.size());
  return std::equal(text.begin(), text.end(), lowerSuffix.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// Judged on the name Windows opens: "tool.bat." runs through cmd.exe.
bool mayRunThroughCmd(std::string_view application) {
  std::string_view name = withoutTrailingDotsAndSpaces(application);
  return !endsWithNoCase(name, ".exe") && !endsWithNoCase(name, ".com");
}

bool isControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// cmd.exe expands %NAME% and !NAME! and ends or splits the line at control
// characters even inside quotes; a double quote changes what is quoted.
// Outside quotes it also takes ^ & | < > ( ) as its own and splits at , ; =.
bool passesThroughCmd(std::string_view argument) {
  if (std::any_of(argument.begin(), argument.end(), isControl) ||
      argument.find_first_of("\"%!") != std::string_view::npos)
    return false;
  return needsQuotes(argument) || argument.find_first_of("^&|<>(),;=") == std::string_view::npos;
}

bool holdsNul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

} // namespace

std::string quoteArgument(std::string_view argument) {
  bool quoted = needsQuotes(argument);
  bool hasSpecial = argument.find_first_of("\"\\") != std::string_view::npos;
  if (!hasSpecial && !quoted)
    return std::string(argument);

  // Backslashes are literal unless they precede a double quote, so only the
  // runs before a quote (and before the closing quote we add) are doubled.
  std::string out = quoted ? "\"" : "";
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
  if (quoted) {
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

bool argumentsArriveIntact(std::string_view application, std::span<const std::string> arguments) {
  if (holdsNul(application) || std::any_of(arguments.begin(), arguments.end(),
                                           [](const std::string& a) { return holdsNul(a); }))
    return false;
  return !mayRunThroughCmd(application) || arguments.empty() ||
         std::all_of(arguments.begin() + 1, arguments.end(), passesThroughCmd);
}
