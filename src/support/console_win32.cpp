#include "support/console_win32.h"

#include "support/console.h"
#include "support/console_pieces.h"
#include "support/utf.h"

#include <algorithm>
#include <string>
#include <windows.h>

namespace {

// Bytes per WriteFile call: its length is a DWORD.
constexpr size_t filePieceBytes = 1u << 30;

} // namespace

void writeText(HANDLE stream, std::string_view text) {
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE)
    return;
  DWORD mode, written;
  if (GetConsoleMode(stream, &mode)) {
    std::u16string wide = utf8ToUtf16(text);
    for (std::u16string_view piece : consolePieces(wide))
      if (!WriteConsoleW(stream, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr))
        return;
    return;
  }
  while (!text.empty()) {
    DWORD size = static_cast<DWORD>(std::min(text.size(), filePieceBytes));
    if (!WriteFile(stream, text.data(), size, &written, nullptr) || written == 0)
      return;
    text.remove_prefix(written);
  }
}

void printLine(std::string_view line) {
  std::string whole(line);
  whole.push_back('\n');
  writeText(GetStdHandle(STD_OUTPUT_HANDLE), whole);
}

void writeStandardError(std::string_view text) {
  writeText(GetStdHandle(STD_ERROR_HANDLE), text);
}
