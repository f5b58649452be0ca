#include "wlan_state_win32.h"

#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <charconv>
#include <cstdio>

namespace {

template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

std::optional<size_t> interfaceIndex(const StandinState& state, std::string_view text) {
  std::optional<size_t> index = parseNumber<size_t>(text);
  if (!index || *index >= state.interfaces.size())
    return std::nullopt;
  return index;
}

// The fields of an access point: BSSID, frequency in kHz, signal in dBm.
bool readAccessPoint(StandinLink& link, const std::vector<std::string>& fields, size_t first) {
  std::optional<std::array<uint8_t, 6>> bssid = parseBssid(fields[first]);
  std::optional<uint32_t> frequency = parseNumber<uint32_t>(fields[first + 1]);
  std::optional<int32_t> rssi = parseNumber<int32_t>(fields[first + 2]);
  if (!bssid || !frequency || !rssi)
    return false;
  link.BSSID = *bssid;
  link.centerFrequencyKHz = *frequency;
  link.RSSI = *rssi;
  return true;
}

int64_t millisecondsNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr uint64_t unixEpochTicks = 116444736000000000ULL;
  return static_cast<int64_t>((ticks - unixEpochTicks) / 10000);
}

} // namespace

std::wstring standinFolder() {
  wchar_t named[MAX_PATH];
  DWORD size = GetEnvironmentVariableW(L"WLAN_STANDIN_STATE", named, MAX_PATH);
  if (size > 0 && size < MAX_PATH)
    return std::wstring(named, size);
  wchar_t system[MAX_PATH];
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, length) + L"\\wlan-standin";
}

std::wstring standinLogPath() {
  return standinFolder() + L"\\log";
}

std::string readStandinLog(uint64_t offset) {
  UniqueHandle in(CreateFileW(standinLogPath().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.valid())
    return {};
  LARGE_INTEGER start;
  start.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(in.get(), start, nullptr, FILE_BEGIN))
    return {};
  std::string bytes;
  char chunk[4096];
  DWORD got;
  while (ReadFile(in.get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  return bytes;
}

std::vector<std::vector<std::string>> standinLines(std::string_view bytes) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1) {
    std::string_view line = bytes.substr(start, end - start);
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string_view::npos; from = tab + 1)
      fields.emplace_back(line.substr(from, tab - from));
    fields.emplace_back(line.substr(from));
    lines.push_back(std::move(fields));
  }
  return lines;
}

bool applyStandinLine(StandinState& state, const std::vector<std::string>& fields) {
  const std::string& verb = fields[0];
  size_t count = fields.size();
  if (verb == "interfaces" && count == 2) {
    std::optional<size_t> number = parseNumber<size_t>(fields[1]);
    if (!number || *number > standinMaxInterfaces)
      return false;
    state.interfaces.assign(*number, StandinLink{});
    return true;
  }
  if (verb == "refuse" && count == 2 && (fields[1] == "1" || fields[1] == "0")) {
    state.detailsRefused = fields[1] == "1";
    return true;
  }
  if (verb == "service" && count == 2 && (fields[1] == "stop" || fields[1] == "start")) {
    bool running = fields[1] == "start";
    if (state.serviceRunning && !running)
      ++state.serviceGeneration;
    state.serviceRunning = running;
    return true;
  }
  if (count < 2)
    return false;
  std::optional<size_t> index = interfaceIndex(state, fields[1]);
  if (!index)
    return false;
  StandinLink link = state.interfaces[*index];
  if (verb == "connect" && count == 6) {
    if (fields[2].empty() || fields[2].size() > standinMaxSsidBytes ||
        !readAccessPoint(link, fields, 3))
      return false;
    link.connected = true;
    link.SSID = fields[2];
  } else if (verb == "roam" && count == 5) {
    if (!link.connected || !readAccessPoint(link, fields, 2))
      return false;
  } else if (verb == "signal" && count == 3) {
    std::optional<int32_t> rssi = parseNumber<int32_t>(fields[2]);
    if (!link.connected || !rssi)
      return false;
    link.RSSI = *rssi;
  } else if (verb == "disconnect" && count == 2) {
    link = StandinLink{};
  } else {
    return false;
  }
  state.interfaces[*index] = link;
  return true;
}

StandinState replayStandinLog(std::string_view bytes) {
  StandinState state;
  for (const std::vector<std::string>& fields : standinLines(bytes))
    applyStandinLine(state, fields);
  return state;
}

StandinState currentStandinState() {
  return replayStandinLog(readStandinLog());
}

std::optional<int64_t> appendStandinLine(const std::vector<std::string>& fields) {
  StandinState state = currentStandinState();
  if (fields.empty() || !applyStandinLine(state, fields))
    return std::nullopt;
  std::string line;
  for (const std::string& field : fields)
    line += (line.empty() ? "" : "\t") + field;
  line += '\n';
  CreateDirectoryW(standinFolder().c_str(), nullptr);
  UniqueHandle out(CreateFileW(standinLogPath().c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!out.valid() ||
      !WriteFile(out.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      written != line.size())
    return std::nullopt;
  return millisecondsNow();
}

std::optional<std::array<uint8_t, 6>> parseBssid(std::string_view text) {
  std::array<uint8_t, 6> bytes{};
  if (text.size() != 17)
    return std::nullopt;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && text[i * 3 - 1] != ':')
      return std::nullopt;
    std::string_view pair = text.substr(i * 3, 2);
    auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, bytes[i], 16);
    if (error != std::errc() || end != pair.data() + 2)
      return std::nullopt;
  }
  return bytes;
}

std::string formatBssid(const std::array<uint8_t, 6>& bssid) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bssid[0], bssid[1], bssid[2],
                bssid[3], bssid[4], bssid[5]);
  return text;
}

GUID standinInterfaceGuid(size_t index) {
  return GUID{0x5EED0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(index)}};
}

std::optional<size_t> standinInterfaceIndex(const GUID& guid) {
  size_t index = guid.Data4[7];
  if (index >= standinMaxInterfaces || !IsEqualGUID(guid, standinInterfaceGuid(index)))
    return std::nullopt;
  return index;
}

uint32_t signalQuality(int32_t RSSI) {
  if (RSSI <= -100)
    return 0;
  if (RSSI >= -50)
    return 100;
  return static_cast<uint32_t>((RSSI + 100) * 2);
}

uint32_t channelNumber(uint32_t centerFrequencyKHz) {
  uint32_t MHz = centerFrequencyKHz / 1000;
  if (MHz == 2484)
    return 14;
  if (MHz >= 2407 && MHz < 2484)
    return (MHz - 2407) / 5;
  if (MHz > 5950)
    return (MHz - 5950) / 5;
  if (MHz >= 5000)
    return (MHz - 5000) / 5;
  return 0;
}
