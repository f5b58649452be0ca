#include "shortcut_launcher/console_window.h"
#include "support/console_win32.h"
#include "support/unique_handle_win32.h"

#include <windows.h>

namespace {

bool isModifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
         key == VK_RWIN || key == VK_CAPITAL;
}

UniqueHandle openConsole(const wchar_t* name) {
  return UniqueHandle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
}

bool isUsable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Keeps usable standard handles; else takes the parent's console, or when
// `mayOpen`, a console window of the launcher's own.
void takeConsole(bool mayOpen) {
  if (isUsable(GetStdHandle(STD_OUTPUT_HANDLE)) || isUsable(GetStdHandle(STD_ERROR_HANDLE)))
    return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && !(mayOpen && AllocConsole()))
    return;
  // Open for the rest of the process: they are its standard handles now.
  SetStdHandle(STD_INPUT_HANDLE, openConsole(L"CONIN$").release());
  HANDLE output = openConsole(L"CONOUT$").release();
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  SetStdHandle(STD_ERROR_HANDLE, output);
}

} // namespace

void useConsoleWindow() {
  takeConsole(true);
}

void useParentConsole() {
  takeConsole(false);
}

void waitForKeyWhenAlone(std::string_view prompt) {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1)
    return;
  UniqueHandle input = openConsole(L"CONIN$");
  UniqueHandle output = openConsole(L"CONOUT$");
  if (!input.valid() || !output.valid())
    return;
  writeText(output.get(), prompt);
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
