// The watcher's Windows side: Native Wifi for the connection and its
// notifications, one hidden top-level window for the session, power and
// Restart Manager, and the WLAN service's own status for its restarts. All of
// it wakes the watcher's thread; nothing here polls or keeps a timer.
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/wifi_watch.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <windows.h>
#include <winsvc.h>
#include <wlanapi.h>
#include <wtsapi32.h>

namespace {

// WLAN_NOTIFICATION_MSM, which mingw-w64's wlanapi.h lacks: counted from
// L2_NOTIFICATION_CODE_PUBLIC_BEGIN (0) in the documented order.
constexpr DWORD msmRoamingEnd = 6;
constexpr DWORD msmSignalQualityChange = 8;

constexpr DWORD wlanClientVersion = 2; // Windows Vista and later
constexpr wchar_t wlanServiceName[] = L"WlanSvc";
// GUID_CONSOLE_DISPLAY_STATE's values.
constexpr DWORD displayOff = 0;
constexpr DWORD displayOn = 1;

// Native Wifi, from wlanapi.dll in System32 only: the launcher loads nothing
// from beside itself, and imports only what every Windows has.
struct WlanApi {
  LoadedModule module;
  decltype(&WlanOpenHandle) open = nullptr;
  decltype(&WlanCloseHandle) close = nullptr;
  decltype(&WlanEnumInterfaces) enumInterfaces = nullptr;
  decltype(&WlanQueryInterface) queryInterface = nullptr;
  decltype(&WlanGetNetworkBssList) bssList = nullptr;
  decltype(&WlanRegisterNotification) registerNotification = nullptr;
  decltype(&WlanFreeMemory) freeMemory = nullptr;
};

template <typename Function> bool bind(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

// Loaded once, for the life of the process; null when it cannot be.
const WlanApi* wlanApi() {
  static const WlanApi* const api = [] {
    static WlanApi loaded;
    loaded.module.reset(LoadLibraryExW(L"wlanapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    HMODULE module = loaded.module.get();
    bool bound = loaded.module.valid() && bind(module, "WlanOpenHandle", loaded.open) &&
                 bind(module, "WlanCloseHandle", loaded.close) &&
                 bind(module, "WlanEnumInterfaces", loaded.enumInterfaces) &&
                 bind(module, "WlanQueryInterface", loaded.queryInterface) &&
                 bind(module, "WlanGetNetworkBssList", loaded.bssList) &&
                 bind(module, "WlanRegisterNotification", loaded.registerNotification) &&
                 bind(module, "WlanFreeMemory", loaded.freeMemory);
    return bound ? &loaded : nullptr;
  }();
  return api;
}

struct WlanClientTraits {
  using Handle = HANDLE;
  static Handle none() { return nullptr; }
  static bool valid(Handle client) { return client != nullptr; }
  // Waits for a callback under way; never called from one.
  static void close(Handle client) { wlanApi()->close(client, nullptr); }
};
using WlanClient = ScopedHandle<WlanClientTraits>;

template <typename Pointer> struct WlanMemoryTraits {
  using Handle = Pointer;
  static Handle none() { return nullptr; }
  static bool valid(Handle memory) { return memory != nullptr; }
  static void close(Handle memory) { wlanApi()->freeMemory(memory); }
};
template <typename Pointer> using WlanMemory = ScopedHandle<WlanMemoryTraits<Pointer>>;

using ServiceHandle = ScopedHandle<NullMeansNoneTraits<SC_HANDLE, CloseServiceHandle>>;
using PowerNotification =
    ScopedHandle<NullMeansNoneTraits<HPOWERNOTIFY, UnregisterPowerSettingNotification>>;
using Window = ScopedHandle<NullMeansNoneTraits<HWND, DestroyWindow>>;

// What the API answers once the WLAN service has gone: the handle is no
// longer in its table, the service is not running, or it does not answer.
bool serviceGone(DWORD code) {
  return code == ERROR_INVALID_HANDLE || code == ERROR_SERVICE_NOT_ACTIVE ||
         code == RPC_S_SERVER_UNAVAILABLE;
}

// The events that have come since the watcher last took them, a bit each.
// Native Wifi calls in on a thread of its own: that must not wait, so it
// only sets a bit and wakes the watcher.
class PendingEvents {
public:
  PendingEvents() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

  bool valid() const { return wake_.valid(); }
  HANDLE wake() const { return wake_.get(); }

  void add(WatchEvent event) {
    bits_.fetch_or(1u << static_cast<unsigned>(event));
    SetEvent(wake_.get());
  }

  std::vector<WatchEvent> take() {
    unsigned bits = bits_.exchange(0);
    std::vector<WatchEvent> events;
    for (unsigned event = 0; event <= static_cast<unsigned>(WatchEvent::leave); ++event)
      if (bits & (1u << event))
        events.push_back(static_cast<WatchEvent>(event));
    return events;
  }

private:
  std::atomic<unsigned> bits_{0};
  UniqueHandle wake_;
};

void CALLBACK onWlanNotification(WLAN_NOTIFICATION_DATA* data, void* context) {
  auto* events = static_cast<PendingEvents*>(context);
  if (data->NotificationSource == WLAN_NOTIFICATION_SOURCE_ACM &&
      data->NotificationCode == wlan_notification_acm_connection_complete)
    events->add(WatchEvent::connected);
  else if (data->NotificationSource == WLAN_NOTIFICATION_SOURCE_MSM &&
           data->NotificationCode == msmRoamingEnd)
    events->add(WatchEvent::roamed);
  else if (data->NotificationSource == WLAN_NOTIFICATION_SOURCE_MSM &&
           data->NotificationCode == msmSignalQualityChange)
    events->add(WatchEvent::signalChanged);
}

std::string bssidText(const DOT11_MAC_ADDRESS& address) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1],
                address[2], address[3], address[4], address[5]);
  return text;
}

// The arguments the launcher was started with, without its own name, for
// Restart Manager to start it with again.
const wchar_t* ownArguments() {
  const wchar_t* line = GetCommandLineW();
  if (*line == L'"') {
    const wchar_t* end = std::wcschr(line + 1, L'"');
    line = end ? end + 1 : line + std::wcslen(line);
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t')
      ++line;
  }
  while (*line == L' ' || *line == L'\t')
    ++line;
  return line;
}

class WindowsWifiWatch final : public WifiWatch {
public:
  ~WindowsWifiWatch() override {
    // Notifications end before what they write to goes.
    client_.reset();
    if (window_.valid() && sessionNotice_)
      sessionNotice_(window_.get());
  }

  Status start();
  Result<WifiReading> read() override;
  std::vector<WatchEvent> waitForEvents() override;

private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK onServiceStatus(void* notice);
  LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  Status makeWindow();
  DWORD openClient();
  DWORD readLinks(WifiReading& reading);
  DWORD readLink(const WLAN_INTERFACE_INFO& info, WifiLink& link);
  void followService();
  void askServiceNotice();
  bool pumpMessages();

  PendingEvents events_;
  WlanClient client_;
  // Set when the WLAN service stopped or started: the handle is stale.
  bool clientStale_ = false;
  // The Native Wifi call that gave the last code, for its failure.
  std::string_view failedCall_;

  ServiceHandle serviceManager_, service_;
  SERVICE_NOTIFYW serviceNotice_{};
  bool serviceNoticeAsked_ = false;
  bool serviceRunning_ = false;

  LoadedModule wtsapi_;
  decltype(&WTSUnRegisterSessionNotification) sessionNotice_ = nullptr;
  Window window_;
  PowerNotification displayNotice_;
  std::optional<DWORD> displayState_;
};

Status WindowsWifiWatch::start() {
  if (!events_.valid())
    return platformFailure(createEventOperation, GetLastError());
  if (!wlanApi())
    return platformFailure(loadLibraryOperation, "wlanapi.dll", GetLastError());
  DWORD code = openClient();
  // A WLAN service not running yet is waited for; anything else means the
  // watcher cannot listen.
  if (code != ERROR_SUCCESS && !serviceGone(code))
    return platformFailure(failedCall_, code);
  if (Status made = makeWindow(); !made)
    return made;
  followService();
  // Started again after Windows Installer closed it for an upgrade; not
  // after a crash or a hang, which the task handles.
  RegisterApplicationRestart(ownArguments(),
                             RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT);
  return {};
}

// Top-level, not message-only: Restart Manager and log-off ask top-level
// windows only.
Status WindowsWifiWatch::makeWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  std::wstring className = widen(watcherWindowClass);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return platformFailure(createWindowOperation, GetLastError());
  window_.reset(CreateWindowExW(0, className.c_str(), className.c_str(), WS_OVERLAPPED, 0, 0, 0, 0,
                                nullptr, nullptr, instance, this));
  if (!window_.valid())
    return platformFailure(createWindowOperation, GetLastError());

  wtsapi_.reset(LoadLibraryExW(L"wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  decltype(&WTSRegisterSessionNotification) sessionRegister = nullptr;
  if (!wtsapi_.valid() || !bind(wtsapi_.get(), "WTSRegisterSessionNotification", sessionRegister) ||
      !bind(wtsapi_.get(), "WTSUnRegisterSessionNotification", sessionNotice_))
    return platformFailure(loadLibraryOperation, "wtsapi32.dll", GetLastError());
  if (!sessionRegister(window_.get(), NOTIFY_FOR_THIS_SESSION)) {
    sessionNotice_ = nullptr;
    return platformFailure(sessionNotificationOperation, GetLastError());
  }
  displayNotice_.reset(RegisterPowerSettingNotification(window_.get(), &GUID_CONSOLE_DISPLAY_STATE,
                                                        DEVICE_NOTIFY_WINDOW_HANDLE));
  if (!displayNotice_.valid())
    return platformFailure(powerNotificationOperation, GetLastError());
  return {};
}

LRESULT CALLBACK WindowsWifiWatch::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* watch = reinterpret_cast<WindowsWifiWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!watch)
    return DefWindowProcW(window, message, wParam, lParam);
  return watch->onMessage(window, message, wParam, lParam);
}

LRESULT WindowsWifiWatch::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_WTSSESSION_CHANGE:
    if (wParam == WTS_SESSION_UNLOCK)
      events_.add(WatchEvent::unlocked);
    return 0;
  case WM_POWERBROADCAST:
    if (wParam == PBT_APMRESUMEAUTOMATIC)
      events_.add(WatchEvent::woke);
    if (wParam == PBT_POWERSETTINGCHANGE) {
      auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
      if (setting->PowerSetting == GUID_CONSOLE_DISPLAY_STATE &&
          setting->DataLength >= sizeof(DWORD)) {
        DWORD state = 0;
        std::memcpy(&state, setting->Data, sizeof state);
        // The first report, sent on registering, is the state then: no wake.
        if (displayState_ == displayOff && state == displayOn)
          events_.add(WatchEvent::woke);
        displayState_ = state;
      }
    }
    return TRUE;
  // Log-off, shutdown, and Restart Manager (ENDSESSION_CLOSEAPP) alike: the
  // watcher agrees, and leaves once the session's end is decided.
  case WM_QUERYENDSESSION:
    return TRUE;
  case WM_ENDSESSION:
    if (wParam)
      events_.add(WatchEvent::leave);
    return 0;
  case WM_CLOSE: // as taskkill without /f asks
    events_.add(WatchEvent::leave);
    return 0;
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The WLAN service's stops and starts, from the Service Control Manager,
// which calls back on this thread in the watcher's wait. Where there is no
// such service (Windows Server without Wi-Fi, Wine), there is nothing to
// follow.
void WindowsWifiWatch::followService() {
  serviceManager_.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (serviceManager_.valid())
    service_.reset(OpenServiceW(serviceManager_.get(), wlanServiceName, SERVICE_QUERY_STATUS));
  SERVICE_STATUS status{};
  if (!service_.valid() || !QueryServiceStatus(service_.get(), &status)) {
    service_.reset();
    return;
  }
  serviceRunning_ = status.dwCurrentState == SERVICE_RUNNING;
  askServiceNotice();
}

// For the state the service is not in now; asked again after each answer.
void WindowsWifiWatch::askServiceNotice() {
  if (!service_.valid() || serviceNoticeAsked_)
    return;
  serviceNotice_ = SERVICE_NOTIFYW{};
  serviceNotice_.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
  serviceNotice_.pfnNotifyCallback = onServiceStatus;
  serviceNotice_.pContext = this;
  DWORD mask = serviceRunning_ ? SERVICE_NOTIFY_STOPPED : SERVICE_NOTIFY_RUNNING;
  if (NotifyServiceStatusChangeW(service_.get(), mask, &serviceNotice_) == ERROR_SUCCESS)
    serviceNoticeAsked_ = true;
  else
    service_.reset(); // reads still reopen the API when it answers "gone"
}

void CALLBACK WindowsWifiWatch::onServiceStatus(void* notice) {
  auto* answer = static_cast<SERVICE_NOTIFYW*>(notice);
  auto* watch = static_cast<WindowsWifiWatch*>(answer->pContext);
  watch->serviceNoticeAsked_ = false;
  if (answer->dwNotificationStatus != ERROR_SUCCESS)
    return;
  watch->serviceRunning_ = answer->ServiceStatus.dwCurrentState == SERVICE_RUNNING;
  watch->clientStale_ = true;
  if (watch->serviceRunning_)
    watch->events_.add(WatchEvent::serviceBack);
}

DWORD WindowsWifiWatch::openClient() {
  client_.reset();
  clientStale_ = false;
  DWORD negotiated = 0;
  HANDLE client = nullptr;
  failedCall_ = wlanOpenOperation;
  DWORD code = wlanApi()->open(wlanClientVersion, nullptr, &negotiated, &client);
  if (code != ERROR_SUCCESS)
    return code;
  client_.reset(client);
  failedCall_ = wlanNotificationOperation;
  code = wlanApi()->registerNotification(
      client, WLAN_NOTIFICATION_SOURCE_ACM | WLAN_NOTIFICATION_SOURCE_MSM, TRUE, onWlanNotification,
      &events_, nullptr, nullptr);
  if (code != ERROR_SUCCESS)
    client_.reset();
  return code;
}

Result<WifiReading> WindowsWifiWatch::read() {
  // Once after reopening: a handle from before a restart of the service
  // answers "gone" first.
  DWORD code = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!client_.valid() || clientStale_) {
      code = openClient();
      if (serviceGone(code))
        return WifiReading{}; // no service, no Wi-Fi connection
      if (code != ERROR_SUCCESS)
        return platformFailure(failedCall_, code);
    }
    WifiReading reading;
    code = readLinks(reading);
    if (code == ERROR_SUCCESS)
      return reading;
    if (code == ERROR_ACCESS_DENIED)
      return WifiReading{.detailsRefused = true, .links = {}};
    if (!serviceGone(code))
      break;
    clientStale_ = true;
  }
  if (serviceGone(code))
    return WifiReading{};
  return platformFailure(failedCall_, code);
}

DWORD WindowsWifiWatch::readLinks(WifiReading& reading) {
  WlanMemory<WLAN_INTERFACE_INFO_LIST*> interfaces;
  failedCall_ = wlanEnumOperation;
  DWORD code = wlanApi()->enumInterfaces(client_.get(), nullptr, interfaces.receive());
  if (code != ERROR_SUCCESS)
    return code;
  for (DWORD i = 0; i < interfaces.get()->dwNumberOfItems; ++i) {
    WifiLink link;
    code = readLink(interfaces.get()->InterfaceInfo[i], link);
    if (code != ERROR_SUCCESS)
      return code;
    reading.links.push_back(std::move(link));
  }
  return ERROR_SUCCESS;
}

DWORD WindowsWifiWatch::readLink(const WLAN_INTERFACE_INFO& info, WifiLink& link) {
  if (info.isState != wlan_interface_state_connected)
    return ERROR_SUCCESS;
  const WlanApi& api = *wlanApi();
  WlanMemory<WLAN_CONNECTION_ATTRIBUTES*> connection;
  DWORD size = 0;
  failedCall_ = wlanQueryOperation;
  DWORD code =
      api.queryInterface(client_.get(), &info.InterfaceGuid, wlan_intf_opcode_current_connection,
                         nullptr, &size, reinterpret_cast<void**>(connection.receive()), nullptr);
  // Disconnected since the list was made.
  if (code == ERROR_INVALID_STATE)
    return ERROR_SUCCESS;
  if (code != ERROR_SUCCESS)
    return code;
  if (connection.get()->isState != wlan_interface_state_connected)
    return ERROR_SUCCESS;
  const WLAN_ASSOCIATION_ATTRIBUTES& association = connection.get()->wlanAssociationAttributes;
  link.connected = true;
  link.SSID.assign(reinterpret_cast<const char*>(association.dot11Ssid.ucSSID),
                   std::min<ULONG>(association.dot11Ssid.uSSIDLength, DOT11_SSID_MAX_LENGTH));
  link.BSSID = bssidText(association.dot11Bssid);

  WlanMemory<LONG*> rssi;
  code = api.queryInterface(client_.get(), &info.InterfaceGuid, wlan_intf_opcode_rssi, nullptr,
                            &size, reinterpret_cast<void**>(rssi.receive()), nullptr);
  if (code == ERROR_ACCESS_DENIED || serviceGone(code))
    return code;
  if (code == ERROR_SUCCESS && size >= sizeof(LONG))
    link.RSSI = *rssi.get();

  // The band from the access point's own centre frequency: a channel number
  // alone does not tell 2.4 GHz from 6 GHz.
  WlanMemory<WLAN_BSS_LIST*> list;
  DOT11_SSID ssid = association.dot11Ssid;
  failedCall_ = wlanBssListOperation;
  code = api.bssList(client_.get(), &info.InterfaceGuid, &ssid, dot11_BSS_type_infrastructure,
                     connection.get()->wlanSecurityAttributes.bSecurityEnabled, nullptr,
                     list.receive());
  if (code == ERROR_ACCESS_DENIED || serviceGone(code))
    return code;
  if (code == ERROR_SUCCESS)
    for (DWORD i = 0; i < list.get()->dwNumberOfItems; ++i) {
      const WLAN_BSS_ENTRY& entry = list.get()->wlanBssEntries[i];
      if (std::memcmp(entry.dot11Bssid, association.dot11Bssid, sizeof(DOT11_MAC_ADDRESS)) == 0)
        link.centerFrequencyKHz = entry.ulChCenterFrequency;
    }
  return ERROR_SUCCESS;
}

// Every message the window has, sent or posted; false at WM_QUIT.
bool WindowsWifiWatch::pumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT)
      return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

std::vector<WatchEvent> WindowsWifiWatch::waitForEvents() {
  for (;;) {
    if (!pumpMessages())
      return {WatchEvent::leave};
    askServiceNotice(); // after an answer, for the next change
    // Back after a restart: listening again at once, whether or not the
    // caller reads first.
    if (clientStale_ && serviceRunning_)
      openClient();
    std::vector<WatchEvent> events = events_.take();
    if (!events.empty())
      return events;
    HANDLE wake = events_.wake();
    // Alertable, for the Service Control Manager's answers.
    DWORD woke = MsgWaitForMultipleObjectsEx(1, &wake, INFINITE, QS_ALLINPUT,
                                             MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED)
      return {WatchEvent::leave}; // a watcher that cannot wait must not spin
  }
}

} // namespace

bool claimSessionWatcher() {
  // Held until the process exits.
  static UniqueHandle claim;
  if (claim.valid())
    return true;
  UniqueHandle made(CreateMutexW(nullptr, FALSE, widen(watcherClaimName).c_str()));
  if (made.valid() && GetLastError() != ERROR_ALREADY_EXISTS)
    claim = std::move(made);
  return claim.valid();
}

Result<std::unique_ptr<WifiWatch>> windowsWifiWatch() {
  auto watch = std::make_unique<WindowsWifiWatch>();
  if (Status started = watch->start(); !started)
    return started.failure();
  return std::unique_ptr<WifiWatch>(std::move(watch));
}
