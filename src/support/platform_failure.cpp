/*
 * Puts a failed call's text together from its operation word, an optional name and the message
 * chosen by code and found text.
 */
#include "support/platform_failure.h"

#include "support/user_texts.h"

std::string systemMessage(uint32_t code, std::string_view found) {
  if (code == 0)
    return std::string(invalidArgument);
  // The two characters may come in either order; a text of line ends alone becomes empty and takes
  // the numbered form below.
  while (!found.empty() && (found.back() == '\r' || found.back() == '\n'))
    found.remove_suffix(1);
  if (found.empty())
    return std::string(unknownErrorPrefix) + std::to_string(code);
  return std::string(found);
}

Failure platformFailure(std::string_view operation, uint32_t code, std::string_view found) {
  return Failure{std::string(operation) + ": " + systemMessage(code, found)};
}

Failure platformFailure(std::string_view operation, std::string_view name, uint32_t code,
                        std::string_view found) {
  return Failure{std::string(operation) + " " + std::string(name) + ": " +
                 systemMessage(code, found)};
}
