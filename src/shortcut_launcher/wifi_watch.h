// What the watcher asks of the system: the Wi-Fi connection as Native Wifi
// reports it, and the events after which it looks again. Windows answers in
// wifi_watch_win32.cpp, the tests with a fake of their own.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One Wi-Fi interface's current connection.
struct WifiLink {
  bool connected = false;
  std::string SSID;  // the network name's bytes, as the access point sends them
  std::string BSSID; // "3C:51:0E:4A:10:11", upper case
  // The access point's channel centre frequency (WLAN_BSS_ENTRY), in kHz;
  // 0 when Windows does not say.
  uint32_t centerFrequencyKHz = 0;
  int32_t RSSI = 0; // dBm
};

struct WifiReading {
  // Windows withheld the connection's details (location access off,
  // Windows 11 24H2 and later): nothing else here is known.
  bool detailsRefused = false;
  std::vector<WifiLink> links; // one per Wi-Fi interface
};

// After which the watcher looks at the connection again.
enum class WatchEvent {
  connected,     // Native Wifi: connection completed
  roamed,        // Native Wifi: roaming ended
  signalChanged, // Native Wifi: the link's signal quality changed
  unlocked,      // the session was unlocked
  woke,          // resume from sleep, or the display on after Modern Standby
  serviceBack,   // the WLAN service is back after a restart
  leave,         // log-off, or Restart Manager asks the watcher to close
};

class WifiWatch {
public:
  virtual ~WifiWatch() = default;

  // The connection of every Wi-Fi interface now.
  virtual Result<WifiReading> read() = 0;
  // Waits, using no CPU, until at least one event has come, and gives every
  // event that has come since the last call: a burst makes one check.
  virtual std::vector<WatchEvent> waitForEvents() = 0;
};

// True for the first watcher of this log-on session: it holds the claim
// until it exits; a second one started in the same session leaves at once.
bool claimSessionWatcher();

// Windows' answers: Native Wifi, the session and power notifications, and
// Restart Manager's request to close. Fails when the watcher cannot listen.
Result<std::unique_ptr<WifiWatch>> windowsWifiWatch();
