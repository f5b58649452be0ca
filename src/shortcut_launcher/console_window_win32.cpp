#include "shortcut_launcher/console_window.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <string>
#include <windows.h>

namespace {

void writeConsoleText(HANDLE console, std::string_view text) {
  std::wstring wide = widen(text);
  DWORD written;
  WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

bool isModifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
         key == VK_RWIN || key == VK_CAPITAL;
}

UniqueHandle openConsole(const wchar_t* name) {
  return UniqueHandle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
}

} // namespace

void writeErrorLine(std::string_view line) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  std::string text = std::string(line) + "\n";
  DWORD mode;
  if (GetConsoleMode(error, &mode)) {
    writeConsoleText(error, text);
    return;
  }
  DWORD written;
  WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void waitForKeyWhenAlone(std::string_view prompt) {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1)
    return;
  UniqueHandle input = openConsole(L"CONIN$");
  UniqueHandle output = openConsole(L"CONOUT$");
  if (!input.valid() || !output.valid())
    return;
  writeConsoleText(output.get(), std::string(prompt));
  FlushConsoleInputBuffer(input.get());
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input.get(), &record, 1, &read) || read == 0)
      return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !isModifier(record.Event.KeyEvent.wVirtualKeyCode))
      return;
  }
}
