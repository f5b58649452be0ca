/*
 * Builds the stop text in memory, passing the message and each call through the same indentation
 * step.
 */
#include "tool_driver/startup_stop.h"

#include "support/user_texts.h"

namespace {

std::string indentingContinuations(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    // A line feed at the very end gains a tab too.
    if (c == '\n')
      out += '\t';
  }
  return out;
}

} // namespace

std::string startupStopText(std::string_view message, const std::vector<std::string>& calls) {
  std::string text = std::string(panicPrefix) + indentingContinuations(message) + "\n\n";
  text += callsInProgressHeading;
  text += '\n';
  for (const std::string& call : calls) {
    text += '\t';
    text += indentingContinuations(call);
    text += '\n';
  }
  return text;
}
