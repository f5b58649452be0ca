#include "shortcut_launcher/wifi_check.h"

#include "scan_evaluation/row_fields.h"

#include <algorithm>
#include <optional>

namespace {

// The value's text: "1;SETTLED;NEXT" then ";TIME,BSSID,KIND,CONNECTED" for
// each run, KIND "w" (weak signal) or "b" (band), NEXT and CONNECTED 0 or 1.
constexpr std::string_view formatVersion = "1";
constexpr char fieldSeparator = ';';
constexpr char runSeparator = ',';
// Digits enough for any time to come, few enough never to overflow int64_t.
constexpr size_t longestTime = 18;
constexpr size_t longestBSSID = 17; // "3C:51:0E:4A:10:11"

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t from = 0;;) {
    size_t at = text.find(separator, from);
    pieces.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos)
      return pieces;
    from = at + 1;
  }
}

std::optional<int64_t> readTime(std::string_view text) {
  if (text.empty() || text.size() > longestTime)
    return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<bool> readFlag(std::string_view text) {
  if (text == "0" || text == "1")
    return text == "1";
  return std::nullopt;
}

bool isBSSIDText(std::string_view text) {
  return text.size() <= longestBSSID && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') ||
                  c == ':';
         });
}

std::optional<PastRun> readRun(std::string_view text) {
  std::vector<std::string_view> fields = split(text, runSeparator);
  if (fields.size() != 4 || fields[1].empty() || !isBSSIDText(fields[1]) ||
      (fields[2] != "w" && fields[2] != "b"))
    return std::nullopt;
  std::optional<int64_t> time = readTime(fields[0]);
  std::optional<bool> connected = readFlag(fields[3]);
  if (!time || !connected)
    return std::nullopt;
  return PastRun{*time, std::string(fields[1]), fields[2] == "w", *connected};
}

bool withinSpan(int64_t time, int64_t now, int64_t span) {
  return time <= now && now - time < span;
}

// The link the check is about: the first connected to eduroam.
const WifiLink* eduroamLink(const WifiReading& reading) {
  for (const WifiLink& link : reading.links) {
    if (link.connected && isEduroamName(link.SSID))
      return &link;
  }
  return nullptr;
}

// Kilohertz to the gigahertz the program's band rule takes.
bool atFiveGHzOrAbove(uint32_t centerFrequencyKHz) {
  return isFiveGHz(centerFrequencyKHz / 1e6);
}

// The verdict before the bounds: what the connection itself calls for.
Check connectionVerdict(const WifiReading& reading) {
  if (reading.detailsRefused)
    return {Verdict::detailsRefused, {}, 0};
  if (const WifiLink* link = eduroamLink(reading)) {
    if (link->centerFrequencyKHz == 0)
      return {Verdict::bandUnknown, *link, 0};
    if (!atFiveGHzOrAbove(link->centerFrequencyKHz))
      return {Verdict::runBelowFiveGHz, *link, 0};
    if (link->RSSI < weakSignalDBm)
      return {Verdict::runWeakSignal, *link, 0};
    return {Verdict::onFiveGHz, *link, 0};
  }
  bool connected = std::any_of(reading.links.begin(), reading.links.end(),
                               [](const WifiLink& link) { return link.connected; });
  return {connected ? Verdict::otherNetwork : Verdict::notConnected, {}, 0};
}

// The latest run within `span` that `matches`; none when there is none.
template <typename Matches>
std::optional<int64_t> sinceLatest(const RunMemory& memory, int64_t now, int64_t span,
                                   Matches matches) {
  std::optional<int64_t> since;
  for (const PastRun& run : memory.runs) {
    if (withinSpan(run.time, now, span) && matches(run))
      since = std::min(since.value_or(span), now - run.time);
  }
  return since;
}

} // namespace

std::string writeRunMemory(const RunMemory& memory) {
  std::string text(formatVersion);
  text += fieldSeparator + memory.settledBSSID + fieldSeparator + (memory.settleOnNext ? "1" : "0");
  for (const PastRun& run : memory.runs) {
    text += fieldSeparator + std::to_string(run.time) + runSeparator + run.BSSID + runSeparator +
            (run.weak ? "w" : "b") + runSeparator + (run.connected ? "1" : "0");
  }
  return text;
}

RunMemory readRunMemory(std::string_view text, int64_t now) {
  std::vector<std::string_view> fields = split(text, fieldSeparator);
  if (fields.size() < 3 || fields[0] != formatVersion || !isBSSIDText(fields[1]))
    return {};
  std::optional<bool> settleOnNext = readFlag(fields[2]);
  if (!settleOnNext)
    return {};
  RunMemory memory{{}, std::string(fields[1]), *settleOnNext};
  for (size_t i = 3; i < fields.size(); ++i) {
    std::optional<PastRun> run = readRun(fields[i]);
    if (!run)
      return {};
    if (withinSpan(run->time, now, runLimitSeconds))
      memory.runs.push_back(std::move(*run));
  }
  // More than the limit allows can only be a value written by hand: the
  // latest count.
  if (memory.runs.size() > runLimit)
    memory.runs.erase(memory.runs.begin(),
                      memory.runs.end() - static_cast<std::ptrdiff_t>(runLimit));
  return memory;
}

Check checkConnection(const WifiReading& reading, const RunMemory& memory, int64_t now,
                      bool automaticOn) {
  Check check = connectionVerdict(reading);
  bool acts = callsForRun(check.verdict) || check.verdict == Verdict::detailsRefused;
  if (acts && !automaticOn)
    return {Verdict::automaticOff, check.link, 0};
  if (!callsForRun(check.verdict))
    return check;
  const std::string& BSSID = check.link.BSSID;
  if (std::optional<int64_t> since =
          sinceLatest(memory, now, accessPointHoldSeconds,
                      [&](const PastRun& run) { return run.BSSID == BSSID && !run.connected; }))
    return {Verdict::accessPointHeld, check.link, *since};
  if (check.verdict == Verdict::runWeakSignal) {
    if (BSSID == memory.settledBSSID)
      return {Verdict::weakSettled, check.link, 0};
    if (std::optional<int64_t> since = sinceLatest(memory, now, weakRunSpacingSeconds,
                                                   [](const PastRun& run) { return run.weak; }))
      return {Verdict::weakTooSoon, check.link, *since};
  }
  if (std::count_if(memory.runs.begin(), memory.runs.end(), [&](const PastRun& run) {
        return withinSpan(run.time, now, runLimitSeconds);
      }) >= static_cast<std::ptrdiff_t>(runLimit))
    return {Verdict::runLimitReached, check.link, 0};
  return check;
}

void noteConnection(RunMemory& memory, const WifiReading& reading) {
  const WifiLink* link = eduroamLink(reading);
  if (!link || reading.detailsRefused)
    return;
  if (memory.settleOnNext) {
    memory.settledBSSID = link->BSSID;
    memory.settleOnNext = false;
  } else if (link->BSSID != memory.settledBSSID) {
    memory.settledBSSID.clear();
  }
}

void rememberRun(RunMemory& memory, const Check& check, bool connected, int64_t time) {
  std::erase_if(memory.runs,
                [&](const PastRun& run) { return !withinSpan(run.time, time, runLimitSeconds); });
  memory.runs.push_back(
      {time, check.link.BSSID, check.verdict == Verdict::runWeakSignal, connected});
  if (memory.runs.size() > runLimit)
    memory.runs.erase(memory.runs.begin());
  // A run that connected put the computer where the program chose; one that
  // did not left it where it was.
  memory.settleOnNext = connected;
  memory.settledBSSID = connected ? "" : check.link.BSSID;
}
