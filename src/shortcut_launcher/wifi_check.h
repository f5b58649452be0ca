// When the launcher runs the program by itself: what one look at the Wi-Fi
// connection calls for, and the bounds that keep such runs rare. Every run
// is a reconnect, a few seconds without network, so it runs only when the
// computer is on eduroam below 5 GHz, or weak at 5 GHz or above.
#pragma once

#include "shortcut_launcher/wifi_watch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Weaker than this at 5 GHz or above, the link counts as weak: about where
// common roaming thresholds make a client look for a better access point.
inline constexpr int32_t weakSignalDBm = -75;
// A run for a weak signal comes at most once in this span.
inline constexpr int64_t weakRunSpacingSeconds = 5 * 60;
// A run that did not connect is not repeated for the same access point
// within this span: the scan would show the same.
inline constexpr int64_t accessPointHoldSeconds = 5 * 60;
// At most runLimit runs within runLimitSeconds, whatever called for them.
inline constexpr size_t runLimit = 4;
inline constexpr int64_t runLimitSeconds = 60 * 60;

// What the bounds remember of the runs, kept under HKCU\Software\eduroam5g
// (runMemoryValue) for the next check, in this process or the next.
struct PastRun {
  int64_t time = 0;  // secondsNow when it started
  std::string BSSID; // the access point it ran for
  bool weak = false; // it ran for a weak signal, not for the band
  bool connected = false;
};
struct RunMemory {
  std::vector<PastRun> runs; // those within runLimitSeconds, oldest first
  // Where a run left the computer: no run for a weak signal there until it moves.
  std::string settledBSSID;
  // A run connected: the next eduroam access point seen is where it left it.
  bool settleOnNext = false;
};

// The value's text. Reading keeps only what the bounds can use now: a text
// that is not one writeRunMemory gives yields nothing, and a run timed
// after `now` (a clock put back) or before the span is dropped.
std::string writeRunMemory(const RunMemory& memory);
RunMemory readRunMemory(std::string_view text, int64_t now);

enum class Verdict {
  unreadable,      // the connection could not be read (the caller's, not checkConnection's)
  runBelowFiveGHz, // run: on eduroam below 5 GHz
  runWeakSignal,   // run: on eduroam at 5 GHz or above, weaker than weakSignalDBm
  detailsRefused,  // Windows withheld the connection (location access off)
  automaticOff,    // a run was called for, but automatic connection is off
  accessPointHeld, // a run for this access point did not connect lately
  weakTooSoon,     // a run for a weak signal came lately
  runLimitReached, // runLimit runs within runLimitSeconds
  // The everyday state: nothing to do, nothing logged.
  weakSettled,  // weak, but a run left the computer here: the best it found
  onFiveGHz,    // on eduroam at 5 GHz or above, not weak
  bandUnknown,  // on eduroam, but Windows gave no frequency: nothing to do
  otherNetwork, // connected to another network: the student's choice holds
  notConnected, // no Wi-Fi connection at all
};

struct Check {
  Verdict verdict = Verdict::notConnected;
  WifiLink link;        // the eduroam link the verdict is about, when there is one
  int64_t sinceRun = 0; // accessPointHeld, weakTooSoon: seconds since that run
};

inline bool callsForRun(Verdict verdict) {
  return verdict == Verdict::runBelowFiveGHz || verdict == Verdict::runWeakSignal;
}
// The verdicts the log hears of; a look that finds any other leaves no trace
// (a weak signal comes and goes, and a line each time would say nothing).
inline bool isWorthALine(Verdict verdict) {
  return verdict < Verdict::weakSettled;
}

// What `reading` calls for, now, with `memory` and whether automatic
// connection is on.
Check checkConnection(const WifiReading& reading, const RunMemory& memory, int64_t now,
                      bool automaticOn);

// Before each check: where a run left the computer, and whether it moved since.
void noteConnection(RunMemory& memory, const WifiReading& reading);
// After a run that `check` called for, started at `time`.
void rememberRun(RunMemory& memory, const Check& check, bool connected, int64_t time);
