#include "tool_driver/startup_stop.h"

namespace {

std::string indentingContinuations(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n')
      out += '\t';
  }
  return out;
}

} // namespace

std::string startupStopText(std::string_view message, const std::vector<std::string>& calls) {
  std::string text = "panic: " + indentingContinuations(message) + "\n\n";
  text += "calls in progress, innermost first:\n";
  for (const std::string& call : calls) {
    text += '\t';
    text += indentingContinuations(call);
    text += '\n';
  }
  return text;
}
