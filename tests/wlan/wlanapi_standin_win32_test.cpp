// The Native Wifi stand-in through the documented API, as a client loads it
// (tests/wlan/standin_test.sh installs it in a prefix of its own), with its
// state changed by wlan_control.exe and by the stand-in tool's connect.
#include "test_support/test_support_win32.h"

#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>
#include <windows.h>
#include <wlanapi.h>

namespace {

constexpr DWORD msmConnected = 4, msmRoamingStart = 5, msmRoamingEnd = 6,
                msmSignalQualityChange = 8, msmDisconnected = 10;

std::filesystem::path controlTool() {
  return buildDirectory() / "tests" / "wlan_control.exe";
}

class StandinTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"WLAN_STANDIN_STATE", state_.path().c_str());
    DWORD version = 0;
    ASSERT_EQ(WlanOpenHandle(2, nullptr, &version, &handle_), ERROR_SUCCESS);
    EXPECT_EQ(version, 2u);
  }
  void TearDown() override {
    if (handle_) {
      EXPECT_EQ(WlanCloseHandle(handle_, nullptr), ERROR_SUCCESS);
    }
    SetEnvironmentVariableW(L"WLAN_STANDIN_STATE", nullptr);
  }

  void control(const std::wstring& arguments, uint32_t expected = 0) {
    ProcessOutcome outcome =
        runProgram(controlTool(), {L"wlan_control.exe " + arguments, {}, std::nullopt});
    EXPECT_EQ(outcome.exitCode, expected) << narrowed(arguments) << ": " << outcome.standardError;
  }
  static std::string narrowed(const std::wstring& text) {
    return std::string(text.begin(), text.end());
  }

  GUID firstInterface() {
    WLAN_INTERFACE_INFO_LIST* list = nullptr;
    EXPECT_EQ(WlanEnumInterfaces(handle_, nullptr, &list), ERROR_SUCCESS);
    GUID guid = list && list->dwNumberOfItems > 0 ? list->InterfaceInfo[0].InterfaceGuid : GUID{};
    WlanFreeMemory(list);
    return guid;
  }

  TemporaryDirectory state_;
  HANDLE handle_ = nullptr;
};

struct Seen {
  DWORD source, code;
  DWORD thread;
  std::string SSID;
  std::string BSSID; // six bytes, MSM only
  ULONG quality = 0;
};

// What the callback saw, for the test's thread to wait on.
struct Recorder {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Seen> seen;

  static void CALLBACK callback(WLAN_NOTIFICATION_DATA* data, void* context) {
    auto& self = *static_cast<Recorder*>(context);
    Seen one{data->NotificationSource, data->NotificationCode, GetCurrentThreadId(), {}, {}, 0};
    if (data->NotificationSource == WLAN_NOTIFICATION_SOURCE_MSM &&
        data->NotificationCode == msmSignalQualityChange) {
      one.quality = *static_cast<ULONG*>(data->pData);
    } else if (data->NotificationSource == WLAN_NOTIFICATION_SOURCE_MSM) {
      auto* msm = static_cast<WLAN_MSM_NOTIFICATION_DATA*>(data->pData);
      one.SSID.assign(reinterpret_cast<char*>(msm->dot11Ssid.ucSSID), msm->dot11Ssid.uSSIDLength);
      one.BSSID.assign(reinterpret_cast<char*>(msm->dot11MacAddr), 6);
    } else {
      auto* acm = static_cast<WLAN_CONNECTION_NOTIFICATION_DATA*>(data->pData);
      one.SSID.assign(reinterpret_cast<char*>(acm->dot11Ssid.ucSSID), acm->dot11Ssid.uSSIDLength);
    }
    std::lock_guard<std::mutex> hold(self.lock);
    self.seen.push_back(one);
    self.changed.notify_all();
  }

  std::vector<Seen> waitFor(size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait_for(hold, std::chrono::seconds(20), [&] { return seen.size() >= count; });
    std::vector<Seen> out = seen;
    seen.clear();
    return out;
  }
};

std::vector<std::pair<DWORD, DWORD>> codes(const std::vector<Seen>& seen) {
  std::vector<std::pair<DWORD, DWORD>> out;
  for (const Seen& one : seen)
    out.emplace_back(one.source, one.code);
  return out;
}

constexpr DWORD acm = WLAN_NOTIFICATION_SOURCE_ACM, msm = WLAN_NOTIFICATION_SOURCE_MSM;

TEST_F(StandinTest, ListsQueriesAndGivesTheAccessPointsFrequency) {
  control(L"interfaces 2");
  control(L"connect 0 eduroam 3C:51:0E:4A:10:11 2437000 -60");
  WLAN_INTERFACE_INFO_LIST* list = nullptr;
  ASSERT_EQ(WlanEnumInterfaces(handle_, nullptr, &list), ERROR_SUCCESS);
  ASSERT_EQ(list->dwNumberOfItems, 2u);
  EXPECT_EQ(list->InterfaceInfo[0].isState, wlan_interface_state_connected);
  EXPECT_EQ(list->InterfaceInfo[1].isState, wlan_interface_state_disconnected);
  GUID first = list->InterfaceInfo[0].InterfaceGuid, second = list->InterfaceInfo[1].InterfaceGuid;
  WlanFreeMemory(list);

  DWORD size = 0;
  void* data = nullptr;
  ASSERT_EQ(WlanQueryInterface(handle_, &first, wlan_intf_opcode_current_connection, nullptr, &size,
                               &data, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(size, sizeof(WLAN_CONNECTION_ATTRIBUTES));
  auto* attributes = static_cast<WLAN_CONNECTION_ATTRIBUTES*>(data);
  const WLAN_ASSOCIATION_ATTRIBUTES& association = attributes->wlanAssociationAttributes;
  EXPECT_EQ(attributes->isState, wlan_interface_state_connected);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(association.dot11Ssid.ucSSID),
                        association.dot11Ssid.uSSIDLength),
            "eduroam");
  const unsigned char bssid[] = {0x3C, 0x51, 0x0E, 0x4A, 0x10, 0x11};
  EXPECT_EQ(std::memcmp(association.dot11Bssid, bssid, 6), 0);
  EXPECT_EQ(association.wlanSignalQuality, 80u); // -60 dBm on the documented scale
  WlanFreeMemory(data);

  ASSERT_EQ(
      WlanQueryInterface(handle_, &first, wlan_intf_opcode_rssi, nullptr, &size, &data, nullptr),
      ERROR_SUCCESS);
  EXPECT_EQ(*static_cast<LONG*>(data), -60);
  WlanFreeMemory(data);
  ASSERT_EQ(WlanQueryInterface(handle_, &first, wlan_intf_opcode_channel_number, nullptr, &size,
                               &data, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(*static_cast<ULONG*>(data), 6u);
  WlanFreeMemory(data);
  EXPECT_EQ(WlanQueryInterface(handle_, &second, wlan_intf_opcode_current_connection, nullptr,
                               &size, &data, nullptr),
            static_cast<DWORD>(ERROR_INVALID_STATE));

  WLAN_BSS_LIST* bss = nullptr;
  ASSERT_EQ(
      WlanGetNetworkBssList(handle_, &first, nullptr, dot11_BSS_type_any, FALSE, nullptr, &bss),
      ERROR_SUCCESS);
  ASSERT_EQ(bss->dwNumberOfItems, 1u);
  EXPECT_EQ(bss->wlanBssEntries[0].ulChCenterFrequency, 2437000u);
  EXPECT_EQ(bss->wlanBssEntries[0].lRssi, -60);
  EXPECT_EQ(std::memcmp(bss->wlanBssEntries[0].dot11Bssid, bssid, 6), 0);
  WlanFreeMemory(bss);

  // A change that does not apply is refused, and the state holds.
  control(L"roam 1 3C:51:0E:4A:10:12 5180000 -50", 1);
  control(L"connect 0 eduroam 3C:51:0E:4A:10 5180000 -50", 1);
  control(L"interfaces 9", 1);
}

TEST_F(StandinTest, CallsBackOnItsOwnThreadWithTheDocumentedCodes) {
  control(L"connect 0 eduroam 3C:51:0E:4A:10:11 2437000 -60");
  Recorder recorder;
  DWORD previous = 99;
  ASSERT_EQ(WlanRegisterNotification(handle_, acm | msm, FALSE, Recorder::callback, &recorder,
                                     nullptr, &previous),
            ERROR_SUCCESS);
  EXPECT_EQ(previous, 0u);

  control(L"roam 0 3C:51:0E:4A:20:22 5180000 -52");
  std::vector<Seen> roam = recorder.waitFor(2);
  ASSERT_EQ(codes(roam),
            (std::vector<std::pair<DWORD, DWORD>>{{msm, msmRoamingStart}, {msm, msmRoamingEnd}}));
  EXPECT_NE(roam[0].thread, GetCurrentThreadId());
  EXPECT_EQ(roam[1].BSSID, std::string("\x3C\x51\x0E\x4A\x20\x22", 6));

  control(L"signal 0 -80");
  std::vector<Seen> signal = recorder.waitFor(1);
  ASSERT_EQ(codes(signal), (std::vector<std::pair<DWORD, DWORD>>{{msm, msmSignalQualityChange}}));
  EXPECT_EQ(signal[0].quality, 40u);

  control(L"connect 0 lab-net 0A:00:00:00:00:01 5500000 -55");
  std::vector<Seen> moved = recorder.waitFor(5);
  EXPECT_EQ(codes(moved), (std::vector<std::pair<DWORD, DWORD>>{
                              {msm, msmDisconnected},
                              {acm, wlan_notification_acm_disconnected},
                              {acm, wlan_notification_acm_connection_start},
                              {msm, msmConnected},
                              {acm, wlan_notification_acm_connection_complete}}));
  ASSERT_EQ(moved.size(), 5u);
  EXPECT_EQ(moved[1].SSID, "eduroam");
  EXPECT_EQ(moved[4].SSID, "lab-net");

  // MSM alone: the disconnect's ACM half is not delivered.
  ASSERT_EQ(WlanRegisterNotification(handle_, msm, FALSE, Recorder::callback, &recorder, nullptr,
                                     &previous),
            ERROR_SUCCESS);
  EXPECT_EQ(previous, acm | msm);
  control(L"disconnect 0");
  control(L"signal 0 -70", 1); // disconnected: no signal to change
  EXPECT_EQ(codes(recorder.waitFor(1)),
            (std::vector<std::pair<DWORD, DWORD>>{{msm, msmDisconnected}}));

  ASSERT_EQ(WlanRegisterNotification(handle_, WLAN_NOTIFICATION_SOURCE_NONE, FALSE, nullptr,
                                     nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
}

TEST_F(StandinTest, RefusesTheDetailsWhenLocationAccessIsOff) {
  control(L"connect 0 eduroam 3C:51:0E:4A:10:11 2437000 -60");
  control(L"refuse on");
  GUID guid = firstInterface();
  DWORD size = 0;
  void* data = nullptr;
  EXPECT_EQ(WlanQueryInterface(handle_, &guid, wlan_intf_opcode_current_connection, nullptr, &size,
                               &data, nullptr),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  WLAN_BSS_LIST* bss = nullptr;
  EXPECT_EQ(
      WlanGetNetworkBssList(handle_, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &bss),
      static_cast<DWORD>(ERROR_ACCESS_DENIED));
  control(L"refuse off");
  ASSERT_EQ(WlanQueryInterface(handle_, &guid, wlan_intf_opcode_current_connection, nullptr, &size,
                               &data, nullptr),
            ERROR_SUCCESS);
  WlanFreeMemory(data);
}

TEST_F(StandinTest, AHandleDiesWithTheServiceAndANewOneWorksAfterItsRestart) {
  Recorder recorder;
  ASSERT_EQ(WlanRegisterNotification(handle_, acm, FALSE, Recorder::callback, &recorder, nullptr,
                                     nullptr),
            ERROR_SUCCESS);
  control(L"service stop");
  WLAN_INTERFACE_INFO_LIST* list = nullptr;
  EXPECT_EQ(WlanEnumInterfaces(handle_, nullptr, &list), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  DWORD version;
  HANDLE again = nullptr;
  EXPECT_EQ(WlanOpenHandle(2, nullptr, &version, &again),
            static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
  control(L"service start");
  control(L"connect 0 eduroam 3C:51:0E:4A:10:11 5180000 -50");
  EXPECT_EQ(WlanEnumInterfaces(handle_, nullptr, &list), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ASSERT_EQ(WlanOpenHandle(2, nullptr, &version, &again), ERROR_SUCCESS);
  ASSERT_EQ(WlanEnumInterfaces(again, nullptr, &list), ERROR_SUCCESS);
  EXPECT_EQ(list->InterfaceInfo[0].isState, wlan_interface_state_connected);
  WlanFreeMemory(list);
  EXPECT_EQ(WlanCloseHandle(again, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(recorder.waitFor(0).empty()); // the dead handle heard nothing
}

// The stand-in tool's connect moves the connection to the access point it
// exported, when its environment names the stand-in's state.
TEST_F(StandinTest, TheToolsConnectMovesTheConnection) {
  control(L"connect 0 eduroam 02:00:00:00:00:02 2437000 -48");
  Recorder recorder;
  ASSERT_EQ(WlanRegisterNotification(handle_, acm, FALSE, Recorder::callback, &recorder, nullptr,
                                     nullptr),
            ERROR_SUCCESS);
  TemporaryDirectory work;
  ProcessOptions options{L"wifiinfoview.exe /scomma wifi_networks.csv", work.path(), std::nullopt};
  ASSERT_EQ(runProgram(standInToolPath(), options).exitCode, 0u);
  options.commandLine = L"wifiinfoview.exe /ConnectAP eduroam 02:00:00:00:00:01";
  ASSERT_EQ(runProgram(standInToolPath(), options).exitCode, 0u);
  std::vector<Seen> seen = recorder.waitFor(4);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().code, static_cast<DWORD>(wlan_notification_acm_connection_complete));

  GUID guid = firstInterface();
  WLAN_BSS_LIST* bss = nullptr;
  ASSERT_EQ(
      WlanGetNetworkBssList(handle_, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &bss),
      ERROR_SUCCESS);
  ASSERT_EQ(bss->dwNumberOfItems, 1u);
  const unsigned char chosen[] = {2, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(bss->wlanBssEntries[0].dot11Bssid, chosen, 6), 0);
  EXPECT_EQ(bss->wlanBssEntries[0].ulChCenterFrequency, 5180000u);
  EXPECT_EQ(bss->wlanBssEntries[0].lRssi, -61);
  WlanFreeMemory(bss);

  // An access point the scan did not show: the tool fails, the connection holds.
  options.commandLine = L"wifiinfoview.exe /ConnectAP eduroam 02:00:00:00:00:09";
  EXPECT_NE(runProgram(standInToolPath(), options).exitCode, 0u);
  ASSERT_EQ(
      WlanGetNetworkBssList(handle_, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &bss),
      ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(bss->wlanBssEntries[0].dot11Bssid, chosen, 6), 0);
  WlanFreeMemory(bss);
}

} // namespace
