// The watcher's Windows side against the test-only Native Wifi stand-in,
// changed with wlan_control.exe, in a prefix where a service named WlanSvc
// stands for the WLAN service (wifi_watch_test.sh sets it up). The session,
// power and Restart Manager messages, which Wine does not send, go to the
// watcher's window as Windows sends them: from another thread, waited for.
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/wifi_watch.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <windows.h>

namespace {

constexpr char eduroam24[] = "3C:51:0E:4A:10:11";
constexpr char eduroam5[] = "3C:51:0E:4A:10:22";

// Runs a command line to its end; its exit status.
DWORD run(const std::wstring& commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return GetLastError();
  UniqueHandle owned(process.hProcess), thread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return status;
}

// The stand-in's service and the service the watcher follows, together.
void service(const std::string& action) {
  changeWlanStandIn("service " + action);
  ASSERT_EQ(run(L"net.exe " + widen(action) + L" WlanSvc"), 0u) << action;
}

// Waits for `expected`, gathering the bursts that come until then.
std::set<WatchEvent> waitFor(WifiWatch& watch, WatchEvent expected) {
  std::set<WatchEvent> seen;
  while (!seen.contains(expected))
    for (WatchEvent event : watch.waitForEvents())
      seen.insert(event);
  return seen;
}

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Sends the messages to the watcher's window in turn from another thread
// while the watcher waits, as another process would, then an unlock, which
// ends the wait: the events of them all, and each message's answer.
std::set<WatchEvent> sendWhileWaiting(WifiWatch& watch, const std::vector<Message>& messages,
                                      std::vector<LRESULT>* answers = nullptr) {
  HWND window = FindWindowW(widen(watcherWindowClass).c_str(), nullptr);
  EXPECT_NE(window, nullptr);
  std::thread sender([&] {
    for (const Message& message : messages) {
      DWORD_PTR answer = 0;
      SendMessageTimeoutW(window, message.message, message.wParam, message.lParam, SMTO_BLOCK,
                          10000, &answer);
      if (answers)
        answers->push_back(static_cast<LRESULT>(answer));
    }
    SendMessageTimeoutW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0, SMTO_BLOCK, 10000,
                        nullptr);
  });
  std::set<WatchEvent> events = waitFor(watch, WatchEvent::unlocked);
  sender.join();
  return events;
}

// GUID_CONSOLE_DISPLAY_STATE's report, in memory the sender keeps.
struct DisplayState {
  explicit DisplayState(DWORD state) {
    setting.PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
    setting.DataLength = sizeof(DWORD);
    std::memcpy(setting.Data, &state, sizeof state);
  }
  Message message() const {
    return {WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&setting)};
  }
  union {
    POWERBROADCAST_SETTING setting;
    unsigned char room[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)];
  };
};

TEST(SessionWatcher, OnePerSessionWhileHeld) {
  std::wstring name = widen(watcherClaimName);
  {
    UniqueHandle other(CreateMutexW(nullptr, FALSE, name.c_str()));
    ASSERT_TRUE(other.valid());
    EXPECT_FALSE(claimSessionWatcher()) << "claimed while another watcher holds the session";
  }
  EXPECT_TRUE(claimSessionWatcher());
  EXPECT_TRUE(claimSessionWatcher()) << "the holder asks again";
  UniqueHandle second(CreateMutexW(nullptr, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the claim was let go";
}

// One watcher through a day's changes: its readings, and the events each
// change gives.
TEST(WindowsWifiWatch, FollowsTheConnectionAndTheSession) {
  if (!wlanStandInThere())
    GTEST_SKIP() << "needs the Native Wifi stand-in (wifi_watch_test.sh)";
  changeWlanStandIn("interfaces 1");
  changeWlanStandIn(std::string("connect 0 eduroam ") + eduroam24 + " 2412000 -61");
  Result<std::unique_ptr<WifiWatch>> made = windowsWifiWatch();
  ASSERT_TRUE(made) << made.failure().text;
  WifiWatch& watch = *made.value();

  auto link = [&]() -> WifiLink {
    Result<WifiReading> reading = watch.read();
    EXPECT_TRUE(reading) << (reading ? "" : reading.failure().text);
    if (!reading || reading.value().detailsRefused || reading.value().links.size() != 1)
      return {};
    return reading.value().links[0];
  };
  WifiLink first = link();
  EXPECT_TRUE(first.connected);
  EXPECT_EQ(first.SSID, "eduroam");
  EXPECT_EQ(first.BSSID, eduroam24);
  EXPECT_EQ(first.centerFrequencyKHz, 2412000u);
  EXPECT_EQ(first.RSSI, -61);

  changeWlanStandIn(std::string("roam 0 ") + eduroam5 + " 5180000 -58");
  waitFor(watch, WatchEvent::roamed);
  WifiLink roamed = link();
  EXPECT_EQ(roamed.BSSID, eduroam5);
  EXPECT_EQ(roamed.centerFrequencyKHz, 5180000u);

  changeWlanStandIn("signal 0 -80");
  waitFor(watch, WatchEvent::signalChanged);
  EXPECT_EQ(link().RSSI, -80);

  changeWlanStandIn("connect 0 lab-net 02:00:00:00:00:09 5745000 -50");
  waitFor(watch, WatchEvent::connected);
  EXPECT_EQ(link().SSID, "lab-net");

  changeWlanStandIn("refuse on");
  Result<WifiReading> refused = watch.read();
  ASSERT_TRUE(refused) << refused.failure().text;
  EXPECT_TRUE(refused.value().detailsRefused);
  changeWlanStandIn("refuse off");

  changeWlanStandIn("disconnect 0");
  EXPECT_FALSE(link().connected);

  // The service restarting: nothing to read while it is away, then the
  // notifications again on a handle of their own.
  service("stop");
  Result<WifiReading> away = watch.read();
  ASSERT_TRUE(away) << away.failure().text;
  EXPECT_TRUE(away.value().links.empty());
  service("start");
  waitFor(watch, WatchEvent::serviceBack);
  changeWlanStandIn(std::string("connect 0 eduroam ") + eduroam24 + " 2437000 -60");
  waitFor(watch, WatchEvent::connected);
  EXPECT_EQ(link().centerFrequencyKHz, 2437000u);

  // Each wait ends at the unlock sent last (the test hangs without it). The
  // display's first report is its state then, not a wake.
  DisplayState on(1), off(0);
  EXPECT_FALSE(sendWhileWaiting(watch, {on.message()}).contains(WatchEvent::woke));
  EXPECT_TRUE(sendWhileWaiting(watch, {off.message(), on.message()}).contains(WatchEvent::woke))
      << "Modern Standby's wake";
  EXPECT_TRUE(sendWhileWaiting(watch, {{WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0}})
                  .contains(WatchEvent::woke));

  // Restart Manager: agreed to, and left once the end is decided.
  std::vector<LRESULT> answers;
  EXPECT_FALSE(sendWhileWaiting(watch, {{WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP}}, &answers)
                   .contains(WatchEvent::leave));
  EXPECT_EQ(answers, std::vector<LRESULT>{TRUE});
  EXPECT_TRUE(sendWhileWaiting(watch, {{WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP}})
                  .contains(WatchEvent::leave));
}

} // namespace
