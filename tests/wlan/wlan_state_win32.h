// The state of the test-only stand-in for Native Wifi (wlanapi.dll), shared
// by the stand-in DLL, its control tool (wlan_control.exe) and the stand-in
// tool's connect.
//
// Where it lives: the folder named by the environment variable
// WLAN_STANDIN_STATE, or else %SystemRoot%\System32\wlan-standin. The folder
// holds one file, "log": UTF-8, one change per line, fields separated by a
// tab, each line ending in a line feed. The state is the log replayed from
// its start; lines are only ever appended, each with one write, so a reader
// never sees half a change. An empty or missing log is one interface,
// disconnected, the details given, the service running.
//
//   interfaces N                 N interfaces (0 to 8), all disconnected
//   connect I SSID BSSID KHZ DBM interface I (from 0) connected to the access
//                                point BSSID ("3C:51:0E:4A:10:11") of SSID, on
//                                centre frequency KHZ, at signal DBM
//   roam I BSSID KHZ DBM         interface I moved to another access point of
//                                the same network
//   signal I DBM                 interface I's signal changed
//   disconnect I                 interface I disconnected
//   refuse 1 | refuse 0          the connection's details refused with
//                                ERROR_ACCESS_DENIED (location access off), or
//                                given again
//   service stop | service start the WLAN service stopped or started again
//
// A change is announced by the log's own change: the DLL waits on a change
// notification of the folder (FindFirstChangeNotificationW), with no timer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

struct StandinLink {
  bool connected = false;
  std::string SSID;
  std::array<uint8_t, 6> BSSID{};
  uint32_t centerFrequencyKHz = 0;
  int32_t RSSI = 0;
};

struct StandinState {
  std::vector<StandinLink> interfaces = std::vector<StandinLink>(1);
  bool detailsRefused = false;
  bool serviceRunning = true;
  // Counts the service's stops: a handle opened before the last stop is dead.
  uint32_t serviceGeneration = 0;
};

constexpr size_t standinMaxInterfaces = 8;
constexpr size_t standinMaxSsidBytes = 32; // DOT11_SSID_MAX_LENGTH

std::wstring standinFolder();
std::wstring standinLogPath();

// The log's bytes from `offset` on; empty when there is no log.
std::string readStandinLog(uint64_t offset = 0);
// The log's complete lines, split into their fields.
std::vector<std::vector<std::string>> standinLines(std::string_view bytes);
// Applies one line; false (and the state unchanged) for a malformed line.
bool applyStandinLine(StandinState& state, const std::vector<std::string>& fields);
StandinState replayStandinLog(std::string_view bytes);
StandinState currentStandinState();

// Appends one line (fields joined by tabs) after checking it applies to the
// current state; gives the instant of the write in milliseconds since 1970
// UTC, or nothing when the line is malformed or cannot be written.
std::optional<int64_t> appendStandinLine(const std::vector<std::string>& fields);

std::optional<std::array<uint8_t, 6>> parseBssid(std::string_view text);
std::string formatBssid(const std::array<uint8_t, 6>& bssid);
// {5EED0000-0000-4000-8000-0000000000II}, II the index in hexadecimal.
GUID standinInterfaceGuid(size_t index);
std::optional<size_t> standinInterfaceIndex(const GUID& guid);
// Windows' documented scale: 0 at -100 dBm, 100 at -50 dBm, linear between.
uint32_t signalQuality(int32_t RSSI);
uint32_t channelNumber(uint32_t centerFrequencyKHz);
