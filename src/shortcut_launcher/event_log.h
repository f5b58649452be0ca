// Each background run's outcome in the Application log, under the source
// eventSourceName: one event ID and level per outcome, which fleet tools
// query. launcher_events.mc holds the message of each ID, in the launcher.
#pragma once

#include "shortcut_launcher/launcher_texts.h"
#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class EventLevel {
  information, // nothing to do: connected, or away from eduroam
  warning,     // near eduroam or Wi-Fi, but not on eduroam at 5 GHz
  error,       // broken until someone acts: the student or IT
};

struct OutcomeEvent {
  uint16_t id;
  EventLevel level;
  std::vector<std::string> inserts; // %1 the outcome's word, %2 the Why line
  bool operator==(const OutcomeEvent&) const = default;
};

// The IDs are fixed (IT's queries name them): 1xxx information, 2xxx
// warning, 3xxx error.
inline OutcomeEvent outcomeEvent(Outcome outcome, std::string_view why) {
  auto event = [&](uint16_t id, EventLevel level) {
    return OutcomeEvent{id, level, {std::string(outcomeWord(outcome)), std::string(why)}};
  };
  switch (outcome) {
  case Outcome::connected:
    return event(1000, EventLevel::information);
  case Outcome::noEduroam:
    return event(1001, EventLevel::information);
  case Outcome::noAccessPoints:
    return event(2001, EventLevel::warning);
  case Outcome::eduroamBelow5GHz:
    return event(2002, EventLevel::warning);
  case Outcome::eduroamTooWeak:
    return event(2003, EventLevel::warning);
  case Outcome::toolMissing:
    return event(3001, EventLevel::error);
  case Outcome::exportFailed:
    return event(3002, EventLevel::error);
  case Outcome::scanUnreadable:
    return event(3003, EventLevel::error);
  case Outcome::connectFailed:
    return event(3004, EventLevel::error);
  case Outcome::programFailed:
    return event(3005, EventLevel::error);
  case Outcome::usage:
    return event(3006, EventLevel::error);
  case Outcome::setupFailed:
    return event(3007, EventLevel::error);
  case Outcome::automaticOff:
    return event(1002, EventLevel::information);
  case Outcome::locationOff:
    return event(3008, EventLevel::error);
  case Outcome::wifiUnreadable:
    return event(3009, EventLevel::error);
  }
  return event(3005, EventLevel::error);
}

// A failure is a run that did not connect where it could have: what
// LastFailure keeps. Away from eduroam is none.
inline bool isFailure(Outcome outcome) {
  return outcomeEvent(outcome, "").level != EventLevel::information;
}

// The ID the message table holds: the level's severity in the top two bits,
// as the message compiler sets them; Event Viewer shows the low 16.
inline uint32_t messageId(const OutcomeEvent& event) {
  return (static_cast<uint32_t>(event.level) + 1) << 30 | event.id;
}

// Writes the event to the Application log (event_log_win32.cpp).
Status reportEvent(const OutcomeEvent& event);
