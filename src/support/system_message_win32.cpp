/*
 * Asks Windows for the text of an error code and hands it, with the code, to the overloads that
 * shape the failure, so trimming and fallbacks stay in one place.
 */
#include "support/system_message.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

constexpr DWORD englishUnitedStates = 0x0409;
constexpr DWORD bufferUnits = 300;

bool formatSystemMessage(uint32_t code, DWORD language, std::wstring& text) {
  wchar_t buffer[bufferUnits];
  // No arguments are passed, so placeholders such as %1 must stay in the text as they are.
  DWORD flags =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags, nullptr, code, language, buffer, bufferUnits, nullptr);
  if (length == 0)
    return false;
  text.assign(buffer, length);
  return true;
}

} // namespace

std::string systemErrorText(uint32_t code) {
  std::wstring text;
  // Language 0 leaves the choice to Windows; it is tried only when the English text cannot be had.
  if (!formatSystemMessage(code, englishUnitedStates, text) && !formatSystemMessage(code, 0, text))
    return {};
  return narrow(text);
}

std::string systemMessage(uint32_t code) {
  return systemMessage(code, systemErrorText(code));
}

Failure platformFailure(std::string_view operation, uint32_t code) {
  return platformFailure(operation, code, systemErrorText(code));
}

Failure platformFailure(std::string_view operation, std::string_view name, uint32_t code) {
  return platformFailure(operation, name, code, systemErrorText(code));
}
