#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

constexpr DWORD englishUnitedStates = 0x0409;
constexpr DWORD bufferUnits = 300;

bool formatSystemMessage(uint32_t code, DWORD language, std::wstring& text) {
  wchar_t buffer[bufferUnits];
  DWORD flags =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags, nullptr, code, language, buffer, bufferUnits, nullptr);
  if (length == 0)
    return false;
  text.assign(buffer, length);
  return true;
}

} // namespace

std::string systemMessage(uint32_t code) {
  if (code == 0)
    return std::string(invalidArgument);
  std::wstring text;
  if (!formatSystemMessage(code, englishUnitedStates, text) && !formatSystemMessage(code, 0, text))
    return std::string(unknownErrorPrefix) + std::to_string(code);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n'))
    text.pop_back();
  return narrow(text);
}

Failure platformFailure(std::string_view operation, uint32_t code) {
  return Failure{std::string(operation) + ": " + systemMessage(code)};
}

Failure platformFailure(std::string_view operation, std::string_view name, uint32_t code) {
  return Failure{std::string(operation) + " " + std::string(name) + ": " + systemMessage(code)};
}
