#include "support/console.h"

#include "support/utf.h"

#include <windows.h>

#include <string>

namespace {

// Characters per WriteConsoleW call; a surrogate pair is one character and
// never split.
constexpr size_t consolePieceCharacters = 16000;

void writeConsole(HANDLE console, std::u16string_view text) {
  while (!text.empty()) {
    size_t units = 0;
    for (size_t characters = 0; units < text.size() && characters < consolePieceCharacters;
         ++characters) {
      bool pair = text[units] >= 0xD800 && text[units] <= 0xDBFF && units + 1 < text.size() &&
                  text[units + 1] >= 0xDC00 && text[units + 1] <= 0xDFFF;
      units += pair ? 2 : 1;
    }
    DWORD written;
    std::wstring piece(text.begin(), text.begin() + static_cast<ptrdiff_t>(units));
    WriteConsoleW(console, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr);
    text.remove_prefix(units);
  }
}

} // namespace

void printLine(std::string_view line) {
  std::string whole(line);
  whole.push_back('\n');
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE)
    return;
  DWORD mode;
  if (GetConsoleMode(output, &mode)) {
    writeConsole(output, utf8ToUtf16(whole));
    return;
  }
  DWORD written;
  WriteFile(output, whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr);
}
