#include "shortcut_launcher/arguments.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/ascii_case.h"

#include <optional>

namespace {

// Plain decimal digits only, so that "+5", " 5" or "5s" are refused, not guessed.
std::optional<unsigned> parseSeconds(const std::string& text) {
  if (text.empty() || text.size() > 4)
    return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > longestLogOnWaitSeconds)
    return std::nullopt;
  return value;
}

} // namespace

Result<LaunchRequest> parseArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty())
    return LaunchRequest{};
  if (arguments.size() == 1 && equalsIgnoringAsciiCase(arguments[0], backgroundSwitch))
    return LaunchRequest{RunKind::background, 0};
  if (arguments.size() == 1 && equalsIgnoringAsciiCase(arguments[0], watchSwitch))
    return LaunchRequest{RunKind::watch, 0};
  if (arguments.size() > 2 || !equalsIgnoringAsciiCase(arguments[0], logOnSwitch))
    return Failure{std::string(usageLine)};
  if (arguments.size() == 1)
    return LaunchRequest{RunKind::background, 0};
  std::optional<unsigned> seconds = parseSeconds(arguments[1]);
  if (!seconds)
    return Failure{std::string(usageLine)};
  return LaunchRequest{RunKind::background, *seconds};
}
