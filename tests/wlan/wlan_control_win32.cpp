// wlan_control.exe: changes the state of the test-only Native Wifi stand-in
// (wlanapi_standin_win32.cpp) from test scripts, and sends the session and
// power messages a test cannot get from Wine. Run it under Wine in the
// prefix the stand-in is installed in, with the same WLAN_STANDIN_STATE (if
// any) as the processes that use the stand-in.
//
//   wlan_control interfaces N                  N interfaces, all disconnected
//   wlan_control connect I SSID BSSID KHZ DBM  interface I (from 0) connected
//   wlan_control roam I BSSID KHZ DBM          moved within the same network
//   wlan_control signal I DBM
//   wlan_control disconnect I
//   wlan_control refuse on|off                 details refused (location off)
//   wlan_control service stop|start            the WLAN service
//   wlan_control show                          the state, a line per interface:
//       I connected SSID BSSID KHZ DBM | I disconnected
//     then "refused yes|no" and "service running|stopped"
//   wlan_control unlock IMAGE      WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK
//   wlan_control resume IMAGE      WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC
//   wlan_control display-on IMAGE  WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE
//                                  for GUID_CONSOLE_DISPLAY_STATE, on (1); the
//                                  setting is written into the receiver's
//                                  memory, as Windows hands it over
//   wlan_control close-app IMAGE   WM_QUERYENDSESSION, then WM_ENDSESSION, with
//                                  ENDSESSION_CLOSEAPP, as Restart Manager asks
// The messages go to every window, top-level or message-only, of every
// process whose image is named IMAGE (e.g. eduroam5g-launcher.exe), sent and
// waited for (at most 2 s each).
//
// A change or a message prints one line: the instant it was made, in
// milliseconds since 1970 UTC (for messages, then the number of windows).
// Exit status 0; 1 when the change does not apply (an interface that is not
// there, a roam while disconnected, a malformed BSSID or number) or no window
// was reached; 2 for a usage error.
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "wlan_state_win32.h"

#include <cstdio>
#include <set>
#include <string>
#include <tlhelp32.h>
#include <vector>
#include <windows.h>
#include <wtsapi32.h>

namespace {

constexpr GUID consoleDisplayState = {
    0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};

int usage() {
  std::fputs("usage: wlan_control interfaces N | connect I SSID BSSID KHZ DBM | roam I BSSID KHZ "
             "DBM | signal I DBM | disconnect I | refuse on|off | service stop|start | show | "
             "unlock|resume|display-on|close-app IMAGE\n",
             stderr);
  return 2;
}

int64_t millisecondsNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<int64_t>((ticks - 116444736000000000ULL) / 10000);
}

int show() {
  StandinState state = currentStandinState();
  for (size_t i = 0; i < state.interfaces.size(); ++i) {
    const StandinLink& link = state.interfaces[i];
    if (link.connected)
      std::printf("%zu connected %s %s %u %d\n", i, link.SSID.c_str(),
                  formatBssid(link.BSSID).c_str(), link.centerFrequencyKHz, link.RSSI);
    else
      std::printf("%zu disconnected\n", i);
  }
  std::printf("refused %s\nservice %s\n", state.detailsRefused ? "yes" : "no",
              state.serviceRunning ? "running" : "stopped");
  return 0;
}

std::set<DWORD> processesNamed(const std::wstring& image) {
  std::set<DWORD> found;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (CompareStringOrdinal(entry.szExeFile, -1, image.c_str(), -1, TRUE) == CSTR_EQUAL)
      found.insert(entry.th32ProcessID);
  }
  return found;
}

std::vector<std::pair<HWND, DWORD>> windowsOf(const std::set<DWORD>& processes) {
  std::vector<HWND> all;
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr));)
    all.push_back(window);
  std::vector<std::pair<HWND, DWORD>> theirs;
  for (HWND window : all) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (processes.count(process))
      theirs.emplace_back(window, process);
  }
  return theirs;
}

bool sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

// The display-state setting lives in the receiver's memory for the call.
bool sendDisplayOn(HWND window, DWORD process) {
  UniqueHandle target(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process));
  if (!target.valid())
    return false;
  struct {
    GUID PowerSetting;
    DWORD DataLength;
    DWORD on;
  } setting{consoleDisplayState, sizeof(DWORD), 1};
  void* remote = VirtualAllocEx(target.get(), nullptr, sizeof setting, MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  if (!remote)
    return false;
  bool sent =
      WriteProcessMemory(target.get(), remote, &setting, sizeof setting, nullptr) &&
      sendTo(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(remote));
  VirtualFreeEx(target.get(), remote, 0, MEM_RELEASE);
  return sent;
}

int sendMessages(const std::wstring& kind, const std::wstring& image) {
  int64_t at = millisecondsNow();
  size_t reached = 0;
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  for (auto [window, process] : windowsOf(processesNamed(image))) {
    bool sent =
        kind == L"unlock"
            ? sendTo(window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, static_cast<LPARAM>(session))
        : kind == L"resume"    ? sendTo(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0)
        : kind == L"close-app" ? sendTo(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP) &&
                                     sendTo(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP)
                               : sendDisplayOn(window, process);
    reached += sent ? 1 : 0;
  }
  std::printf("%lld %zu\n", static_cast<long long>(at), reached);
  return reached > 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2)
    return usage();
  std::wstring verb = argv[1];
  if (verb == L"show" && argc == 2)
    return show();
  if ((verb == L"unlock" || verb == L"resume" || verb == L"display-on" || verb == L"close-app") &&
      argc == 3)
    return sendMessages(verb, argv[2]);
  bool refuse = verb == L"refuse" && argc == 3;
  if (refuse && wcscmp(argv[2], L"on") != 0 && wcscmp(argv[2], L"off") != 0)
    return usage();
  std::vector<std::string> fields;
  for (int i = 1; i < argc; ++i)
    fields.push_back(refuse && i == 2 ? (wcscmp(argv[2], L"on") == 0 ? "1" : "0")
                                      : narrow(argv[i]));
  std::optional<int64_t> at = appendStandinLine(fields);
  if (!at) {
    std::fputs("wlan_control: the change does not apply to the stand-in's state\n", stderr);
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(*at));
  return 0;
}
