#include "shortcut_launcher/notification.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <memory>
#include <shellapi.h>
#include <windows.h>

namespace {

constexpr UINT callbackMessage = WM_APP + 1;
constexpr UINT_PTR giveUpTimer = 1;
constexpr UINT giveUpMilliseconds = 60'000;
constexpr wchar_t className[] = L"eduroam5g notification";

// The balloon is over once it timed out, was closed or clicked.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == callbackMessage) {
    UINT event = LOWORD(lParam);
    if (event == NIN_BALLOONTIMEOUT || event == NIN_BALLOONHIDE || event == NIN_BALLOONUSERCLICK)
      PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// `text` cut to fit a field of NOTIFYICONDATAW, its terminator included.
template <size_t size> void copyInto(wchar_t (&field)[size], const std::wstring& wide) {
  size_t length = wide.size() < size ? wide.size() : size - 1;
  wide.copy(field, length);
  field[length] = L'\0';
}

using Window = ScopedHandle<NullMeansNoneTraits<HWND, DestroyWindow>>;

// A window only for the notification's messages.
Window messageWindow(HINSTANCE instance) {
  WNDCLASSW kind{};
  kind.lpfnWndProc = windowProcedure;
  kind.hInstance = instance;
  kind.lpszClassName = className;
  RegisterClassW(&kind);
  return Window(
      CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
}

// Shows it and waits until it is gone or clicked, or at most a minute.
void showAndWait(const std::wstring& title, const std::wstring& text) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  Window window = messageWindow(instance);
  if (!window.valid())
    return;
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window.get();
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP | NIF_INFO | NIF_MESSAGE;
  icon.uCallbackMessage = callbackMessage;
  // The program's own icon, the first in its resources.
  icon.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  copyInto(icon.szTip, title);
  copyInto(icon.szInfoTitle, title);
  copyInto(icon.szInfo, text);
  icon.dwInfoFlags = NIIF_INFO;
  if (!Shell_NotifyIconW(NIM_ADD, &icon))
    return;
  icon.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &icon);
  SetTimer(window.get(), giveUpTimer, giveUpMilliseconds, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.wParam == giveUpTimer)
      break;
    DispatchMessageW(&message);
  }
  Shell_NotifyIconW(NIM_DELETE, &icon);
}

struct Texts {
  std::wstring title, text;
};

DWORD WINAPI notificationThread(void* parameter) {
  std::unique_ptr<Texts> texts(static_cast<Texts*>(parameter));
  showAndWait(texts->title, texts->text);
  return 0;
}

} // namespace

Notifications::~Notifications() {
  for (const UniqueHandle& thread : threads_)
    WaitForSingleObject(thread.get(), INFINITE);
}

bool Notifications::show(std::string_view title, std::string_view text) {
  auto texts = std::make_unique<Texts>(Texts{widen(title), widen(text)});
  UniqueHandle thread(CreateThread(nullptr, 0, notificationThread, texts.get(), 0, nullptr));
  if (!thread.valid())
    return false;
  texts.release(); // the thread's now
  threads_.push_back(std::move(thread));
  return true;
}
