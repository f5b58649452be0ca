// A test-only stand-in for Native Wifi (wlanapi.dll), written from
// Microsoft's documentation of the calls a client that follows the
// connection makes; Wine's own wlanapi.dll lists no interface and cannot
// notify. A test prefix gets it with scripts/wlan-standin (copied into
// System32, WINEDLLOVERRIDES=wlanapi=n); its state is the log described in
// wlan_state_win32.h, changed with wlan_control.exe.
//
// Served, with the documented signatures, structures and memory rule (what
// a call returns is freed with WlanFreeMemory; it comes from a heap of the
// DLL's own, so that freeing it any other way fails):
//   WlanOpenHandle        version 1 or 2 asked, 2 given;
//                         ERROR_SERVICE_NOT_ACTIVE while the service is stopped
//   WlanCloseHandle       ends the handle's notifications, after any callback
//                         running has returned
//   WlanEnumInterfaces    WLAN_INTERFACE_INFO_LIST: every interface, with its
//                         GUID (wlan_state_win32.h), "Stand-in Wi-Fi adapter N",
//                         connected or disconnected
//   WlanQueryInterface    wlan_intf_opcode_current_connection
//                         (WLAN_CONNECTION_ATTRIBUTES; the profile is named as
//                         the SSID; ERROR_INVALID_STATE when disconnected),
//                         wlan_intf_opcode_interface_state, _rssi (LONG dBm),
//                         _channel_number (ULONG); ERROR_NOT_SUPPORTED otherwise
//   WlanGetNetworkBssList WLAN_BSS_LIST: the access point the interface is
//                         connected to (ulChCenterFrequency in kHz, lRssi),
//                         none when disconnected; with an SSID asked, only if
//                         it matches
//   WlanRegisterNotification  WLAN_NOTIFICATION_SOURCE_ACM and _MSM (or _ALL);
//                         _NONE unregisters. Callbacks come on a thread of the
//                         DLL's own, one per handle, never the caller's.
//   WlanFreeMemory
// With the details refused, WlanQueryInterface (current connection, rssi,
// channel) and WlanGetNetworkBssList give ERROR_ACCESS_DENIED; listing the
// interfaces still works. A handle opened before the service stopped gives
// ERROR_INVALID_HANDLE from then on, and its notifications end.
//
// Notifications for each line of the log, in this order:
//   connect     (if connected before: MSM disconnected, ACM disconnected)
//               ACM connection_start, MSM connected, ACM connection_complete
//   roam        MSM roaming_start, MSM roaming_end
//   signal      MSM signal_quality_change (pData: a ULONG, 0-100)
//   disconnect  MSM disconnected, ACM disconnected (only if it was connected)
// ACM connection_* and disconnected carry WLAN_CONNECTION_NOTIFICATION_DATA;
// MSM ones (but signal_quality_change) WLAN_MSM_NOTIFICATION_DATA. The state
// a callback reads is the state after the whole line.
#include "support/unique_handle_win32.h"
#include "wlan_state_win32.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <windows.h>
#include <wlanapi.h>

namespace {

// mingw-w64's wlanapi.h lacks WLAN_NOTIFICATION_MSM: the documented order
// from L2_NOTIFICATION_CODE_PUBLIC_BEGIN (0).
enum : DWORD {
  msmConnected = 4,
  msmRoamingStart = 5,
  msmRoamingEnd = 6,
  msmSignalQualityChange = 8,
  msmDisconnected = 10,
};
constexpr DWORD sourceAll = 0x0000FFFF; // L2_NOTIFICATION_SOURCE_ALL
constexpr DWORD served = WLAN_NOTIFICATION_SOURCE_ACM | WLAN_NOTIFICATION_SOURCE_MSM;

HANDLE heap() {
  static HANDLE own = HeapCreate(0, 0, 0);
  return own;
}

template <typename T> T* allocate(size_t bytes) {
  return static_cast<T*>(HeapAlloc(heap(), HEAP_ZERO_MEMORY, bytes));
}

struct Notification {
  DWORD source;
  DWORD code;
  size_t index;
  StandinLink link;
};

struct Client {
  uint32_t generation;
  DWORD sources = 0;
  bool ignoreDuplicate = false;
  WLAN_NOTIFICATION_CALLBACK callback = nullptr;
  void* context = nullptr;
  UniqueHandle stop;
  UniqueHandle thread;
  DWORD threadId = 0;
};

std::mutex clientsLock;
std::map<HANDLE, std::shared_ptr<Client>> clients;
uintptr_t lastHandle = 0;

std::shared_ptr<Client> find(HANDLE handle) {
  std::lock_guard<std::mutex> hold(clientsLock);
  auto found = clients.find(handle);
  return found == clients.end() ? nullptr : found->second;
}

// The client of a handle that still works, with the state it sees.
DWORD live(HANDLE handle, std::shared_ptr<Client>& client, StandinState& state) {
  client = find(handle);
  if (!client)
    return ERROR_INVALID_HANDLE;
  state = currentStandinState();
  if (!state.serviceRunning || state.serviceGeneration != client->generation)
    return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

// live(), and the interface asked for among the state's.
DWORD liveInterface(HANDLE handle, const GUID& interfaceGuid, std::shared_ptr<Client>& client,
                    StandinState& state, size_t& index) {
  if (DWORD status = live(handle, client, state))
    return status;
  std::optional<size_t> found = standinInterfaceIndex(interfaceGuid);
  if (!found || *found >= state.interfaces.size())
    return ERROR_NOT_FOUND;
  index = *found;
  return ERROR_SUCCESS;
}

DOT11_SSID ssid(const std::string& name) {
  DOT11_SSID out{};
  out.uSSIDLength = static_cast<ULONG>(std::min<size_t>(name.size(), DOT11_SSID_MAX_LENGTH));
  std::memcpy(out.ucSSID, name.data(), out.uSSIDLength);
  return out;
}

void profileName(WCHAR (&out)[WLAN_MAX_NAME_LENGTH], const std::string& name) {
  int units = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), out,
                                  WLAN_MAX_NAME_LENGTH - 1);
  out[units] = L'\0';
}

DOT11_PHY_TYPE phyType(uint32_t centerFrequencyKHz) {
  if (centerFrequencyKHz < 3000000)
    return dot11_phy_type_ht;
  // dot11_phy_type_vht (8) and _he (10), which mingw-w64's windot11.h lacks.
  return static_cast<DOT11_PHY_TYPE>(centerFrequencyKHz < 5925000 ? 8 : 10);
}

std::vector<Notification> notificationsOf(const StandinState& before,
                                          const std::vector<std::string>& fields,
                                          const StandinState& after) {
  const std::string& verb = fields[0];
  std::vector<Notification> out;
  if (verb != "connect" && verb != "roam" && verb != "signal" && verb != "disconnect")
    return out;
  size_t index = std::strtoul(fields[1].c_str(), nullptr, 10);
  const StandinLink& was = before.interfaces[index];
  const StandinLink& now = after.interfaces[index];
  auto add = [&](DWORD source, DWORD code, const StandinLink& link) {
    out.push_back({source, code, index, link});
  };
  if ((verb == "connect" || verb == "disconnect") && was.connected) {
    add(WLAN_NOTIFICATION_SOURCE_MSM, msmDisconnected, was);
    add(WLAN_NOTIFICATION_SOURCE_ACM, wlan_notification_acm_disconnected, was);
  }
  if (verb == "connect") {
    add(WLAN_NOTIFICATION_SOURCE_ACM, wlan_notification_acm_connection_start, now);
    add(WLAN_NOTIFICATION_SOURCE_MSM, msmConnected, now);
    add(WLAN_NOTIFICATION_SOURCE_ACM, wlan_notification_acm_connection_complete, now);
  } else if (verb == "roam") {
    add(WLAN_NOTIFICATION_SOURCE_MSM, msmRoamingStart, was);
    add(WLAN_NOTIFICATION_SOURCE_MSM, msmRoamingEnd, now);
  } else if (verb == "signal") {
    add(WLAN_NOTIFICATION_SOURCE_MSM, msmSignalQualityChange, now);
  }
  return out;
}

void deliver(const Client& client, const Notification& notification) {
  WLAN_CONNECTION_NOTIFICATION_DATA connection{};
  WLAN_MSM_NOTIFICATION_DATA msm{};
  ULONG quality = signalQuality(notification.link.RSSI);
  WLAN_NOTIFICATION_DATA data{};
  data.NotificationSource = notification.source;
  data.NotificationCode = notification.code;
  data.InterfaceGuid = standinInterfaceGuid(notification.index);
  const StandinLink& link = notification.link;
  if (notification.code == msmSignalQualityChange &&
      notification.source == WLAN_NOTIFICATION_SOURCE_MSM) {
    data.dwDataSize = sizeof quality;
    data.pData = &quality;
  } else if (notification.source == WLAN_NOTIFICATION_SOURCE_MSM) {
    msm.wlanConnectionMode = wlan_connection_mode_profile;
    profileName(msm.strProfileName, link.SSID);
    msm.dot11Ssid = ssid(link.SSID);
    msm.dot11BssType = dot11_BSS_type_infrastructure;
    std::memcpy(msm.dot11MacAddr, link.BSSID.data(), link.BSSID.size());
    msm.bSecurityEnabled = TRUE;
    data.dwDataSize = sizeof msm;
    data.pData = &msm;
  } else {
    connection.wlanConnectionMode = wlan_connection_mode_profile;
    profileName(connection.strProfileName, link.SSID);
    connection.dot11Ssid = ssid(link.SSID);
    connection.dot11BssType = dot11_BSS_type_infrastructure;
    connection.bSecurityEnabled = TRUE;
    data.dwDataSize = sizeof connection;
    data.pData = &connection;
  }
  client.callback(&data, client.context);
}

struct Watch {
  std::shared_ptr<Client> client;
  uint64_t offset;
  StandinState state;
};

// The handle's own notification thread: it sleeps on the folder's change
// notification and its stop event, and replays each new line of the log.
DWORD WINAPI notifier(void* parameter) {
  std::unique_ptr<Watch> watch(static_cast<Watch*>(parameter));
  const Client& client = *watch->client;
  CreateDirectoryW(standinFolder().c_str(), nullptr);
  UniqueHandle changes(FindFirstChangeNotificationW(
      standinFolder().c_str(), FALSE,
      FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_FILE_NAME));
  if (!changes.valid())
    return 1;
  Notification last{};
  bool delivered = false;
  for (;;) {
    HANDLE waits[] = {client.stop.get(), changes.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
      return 0;
    FindNextChangeNotification(changes.get());
    std::string bytes = readStandinLog(watch->offset);
    size_t complete = bytes.rfind('\n');
    if (complete == std::string::npos)
      continue;
    watch->offset += complete + 1;
    for (const std::vector<std::string>& fields : standinLines(bytes.substr(0, complete + 1))) {
      StandinState before = watch->state;
      if (!applyStandinLine(watch->state, fields))
        continue;
      if (!watch->state.serviceRunning || watch->state.serviceGeneration != client.generation)
        return 0;
      for (const Notification& notification : notificationsOf(before, fields, watch->state)) {
        if (!(client.sources & notification.source))
          continue;
        bool same = delivered && last.source == notification.source &&
                    last.code == notification.code && last.index == notification.index;
        if (client.ignoreDuplicate && same)
          continue;
        deliver(client, notification);
        last = notification;
        delivered = true;
      }
    }
  }
}

void stopNotifications(Client& client) {
  if (!client.thread.valid())
    return;
  SetEvent(client.stop.get());
  if (client.threadId != GetCurrentThreadId())
    WaitForSingleObject(client.thread.get(), INFINITE);
  client.thread = UniqueHandle();
  client.stop = UniqueHandle();
}

} // namespace

extern "C" {

DWORD WINAPI WlanOpenHandle(DWORD dwClientVersion, PVOID pReserved, PDWORD pdwNegotiatedVersion,
                            PHANDLE phClientHandle) {
  if (pReserved || !pdwNegotiatedVersion || !phClientHandle ||
      (dwClientVersion != 1 && dwClientVersion != 2))
    return ERROR_INVALID_PARAMETER;
  StandinState state = currentStandinState();
  if (!state.serviceRunning)
    return ERROR_SERVICE_NOT_ACTIVE;
  auto client = std::make_shared<Client>();
  client->generation = state.serviceGeneration;
  std::lock_guard<std::mutex> hold(clientsLock);
  HANDLE handle = reinterpret_cast<HANDLE>(++lastHandle);
  clients[handle] = client;
  *pdwNegotiatedVersion = 2;
  *phClientHandle = handle;
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanCloseHandle(HANDLE hClientHandle, PVOID pReserved) {
  if (pReserved)
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Client> client;
  {
    std::lock_guard<std::mutex> hold(clientsLock);
    auto found = clients.find(hClientHandle);
    if (found == clients.end())
      return ERROR_INVALID_HANDLE;
    client = found->second;
    clients.erase(found);
  }
  stopNotifications(*client);
  return ERROR_SUCCESS;
}

VOID WINAPI WlanFreeMemory(PVOID pMemory) {
  if (pMemory)
    HeapFree(heap(), 0, pMemory);
}

DWORD WINAPI WlanEnumInterfaces(HANDLE hClientHandle, PVOID pReserved,
                                PWLAN_INTERFACE_INFO_LIST* ppInterfaceList) {
  if (!hClientHandle || pReserved || !ppInterfaceList)
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Client> client;
  StandinState state;
  if (DWORD status = live(hClientHandle, client, state))
    return status;
  size_t count = state.interfaces.size();
  auto* list = allocate<WLAN_INTERFACE_INFO_LIST>(
      offsetof(WLAN_INTERFACE_INFO_LIST, InterfaceInfo) + count * sizeof(WLAN_INTERFACE_INFO));
  if (!list)
    return ERROR_NOT_ENOUGH_MEMORY;
  list->dwNumberOfItems = static_cast<DWORD>(count);
  for (size_t i = 0; i < count; ++i) {
    WLAN_INTERFACE_INFO& info = list->InterfaceInfo[i];
    info.InterfaceGuid = standinInterfaceGuid(i);
    swprintf(info.strInterfaceDescription, 256, L"Stand-in Wi-Fi adapter %u",
             static_cast<unsigned>(i));
    info.isState = state.interfaces[i].connected ? wlan_interface_state_connected
                                                 : wlan_interface_state_disconnected;
  }
  *ppInterfaceList = list;
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanQueryInterface(HANDLE hClientHandle, const GUID* pInterfaceGuid,
                                WLAN_INTF_OPCODE OpCode, PVOID pReserved, PDWORD pdwDataSize,
                                PVOID* ppData, PWLAN_OPCODE_VALUE_TYPE pWlanOpcodeValueType) {
  if (!hClientHandle || !pInterfaceGuid || pReserved || !pdwDataSize || !ppData)
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Client> client;
  StandinState state;
  size_t index = 0;
  if (DWORD status = liveInterface(hClientHandle, *pInterfaceGuid, client, state, index))
    return status;
  const StandinLink& link = state.interfaces[index];
  auto give = [&](auto value) {
    using Value = decltype(value);
    auto* out = allocate<Value>(sizeof(Value));
    if (!out)
      return DWORD(ERROR_NOT_ENOUGH_MEMORY);
    *out = value;
    *pdwDataSize = sizeof(Value);
    *ppData = out;
    if (pWlanOpcodeValueType)
      *pWlanOpcodeValueType = wlan_opcode_value_type_query_only;
    return DWORD(ERROR_SUCCESS);
  };
  if (OpCode == wlan_intf_opcode_interface_state)
    return give(link.connected ? wlan_interface_state_connected
                               : wlan_interface_state_disconnected);
  if (OpCode != wlan_intf_opcode_current_connection && OpCode != wlan_intf_opcode_rssi &&
      OpCode != wlan_intf_opcode_channel_number)
    return ERROR_NOT_SUPPORTED;
  if (state.detailsRefused)
    return ERROR_ACCESS_DENIED;
  if (!link.connected)
    return ERROR_INVALID_STATE;
  if (OpCode == wlan_intf_opcode_rssi)
    return give(static_cast<LONG>(link.RSSI));
  if (OpCode == wlan_intf_opcode_channel_number)
    return give(static_cast<ULONG>(channelNumber(link.centerFrequencyKHz)));
  WLAN_CONNECTION_ATTRIBUTES attributes{};
  attributes.isState = wlan_interface_state_connected;
  attributes.wlanConnectionMode = wlan_connection_mode_profile;
  profileName(attributes.strProfileName, link.SSID);
  WLAN_ASSOCIATION_ATTRIBUTES& association = attributes.wlanAssociationAttributes;
  association.dot11Ssid = ssid(link.SSID);
  association.dot11BssType = dot11_BSS_type_infrastructure;
  std::memcpy(association.dot11Bssid, link.BSSID.data(), link.BSSID.size());
  association.dot11PhyType = phyType(link.centerFrequencyKHz);
  association.wlanSignalQuality = signalQuality(link.RSSI);
  association.ulRxRate = association.ulTxRate = 144000; // kbps
  attributes.wlanSecurityAttributes.bSecurityEnabled = TRUE;
  attributes.wlanSecurityAttributes.bOneXEnabled = TRUE;
  attributes.wlanSecurityAttributes.dot11AuthAlgorithm = DOT11_AUTH_ALGO_RSNA;
  attributes.wlanSecurityAttributes.dot11CipherAlgorithm = DOT11_CIPHER_ALGO_CCMP;
  return give(attributes);
}

DWORD WINAPI WlanGetNetworkBssList(HANDLE hClientHandle, const GUID* pInterfaceGuid,
                                   const PDOT11_SSID pDot11Ssid, DOT11_BSS_TYPE dot11BssType,
                                   BOOL bSecurityEnabled, PVOID pReserved,
                                   PWLAN_BSS_LIST* ppWlanBssList) {
  (void)dot11BssType;
  (void)bSecurityEnabled;
  if (!hClientHandle || !pInterfaceGuid || pReserved || !ppWlanBssList)
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Client> client;
  StandinState state;
  size_t index = 0;
  if (DWORD status = liveInterface(hClientHandle, *pInterfaceGuid, client, state, index))
    return status;
  if (state.detailsRefused)
    return ERROR_ACCESS_DENIED;
  const StandinLink& link = state.interfaces[index];
  bool listed = link.connected;
  if (listed && pDot11Ssid) {
    DOT11_SSID own = ssid(link.SSID);
    listed = own.uSSIDLength == pDot11Ssid->uSSIDLength &&
             std::memcmp(own.ucSSID, pDot11Ssid->ucSSID, own.uSSIDLength) == 0;
  }
  size_t size = sizeof(WLAN_BSS_LIST);
  auto* list = allocate<WLAN_BSS_LIST>(size);
  if (!list)
    return ERROR_NOT_ENOUGH_MEMORY;
  list->dwTotalSize = static_cast<DWORD>(size);
  list->dwNumberOfItems = listed ? 1 : 0;
  if (listed) {
    WLAN_BSS_ENTRY& entry = list->wlanBssEntries[0];
    entry.dot11Ssid = ssid(link.SSID);
    std::memcpy(entry.dot11Bssid, link.BSSID.data(), link.BSSID.size());
    entry.dot11BssType = dot11_BSS_type_infrastructure;
    entry.dot11BssPhyType = phyType(link.centerFrequencyKHz);
    entry.lRssi = link.RSSI;
    entry.uLinkQuality = signalQuality(link.RSSI);
    entry.bInRegDomain = TRUE;
    entry.usBeaconPeriod = 100;
    entry.ulChCenterFrequency = link.centerFrequencyKHz;
  }
  *ppWlanBssList = list;
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanRegisterNotification(HANDLE hClientHandle, DWORD dwNotifSource,
                                      BOOL bIgnoreDuplicate,
                                      WLAN_NOTIFICATION_CALLBACK funcCallback,
                                      PVOID pCallbackContext, PVOID pReserved,
                                      PDWORD pdwPrevNotifSource) {
  if (!hClientHandle || pReserved || (dwNotifSource != 0 && !funcCallback))
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Client> client;
  StandinState state;
  if (DWORD status = live(hClientHandle, client, state))
    return status;
  if (pdwPrevNotifSource)
    *pdwPrevNotifSource = client->sources;
  stopNotifications(*client);
  client->sources = dwNotifSource == sourceAll ? served : dwNotifSource & served;
  client->ignoreDuplicate = bIgnoreDuplicate;
  client->callback = funcCallback;
  client->context = pCallbackContext;
  if (dwNotifSource == 0)
    return ERROR_SUCCESS;
  client->stop = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::string log = readStandinLog();
  size_t complete = log.rfind('\n');
  size_t offset = complete == std::string::npos ? 0 : complete + 1;
  auto* watch = new Watch{client, offset, replayStandinLog(log.substr(0, offset))};
  client->thread = UniqueHandle(CreateThread(nullptr, 0, notifier, watch, 0, &client->threadId));
  if (!client->thread.valid()) {
    delete watch;
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

} // extern "C"
