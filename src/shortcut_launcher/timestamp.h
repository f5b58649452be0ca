// The log's and the last-run value's time: ISO 8601 local time with its offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time of day, to the second.
struct CalendarTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// `local` is `utc` as the time-zone rules in force at that instant give it;
// the offset is their difference, as in "2026-12-15T14:10:03+01:00".
std::string isoLocalTime(const CalendarTime& local, const CalendarTime& utc);

// The instant a text of that form names, in seconds since 1970-01-01 UTC;
// none for any other text.
std::optional<int64_t> secondsOfIsoTime(std::string_view text);
