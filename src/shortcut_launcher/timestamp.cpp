#include "shortcut_launcher/timestamp.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil), so that a difference across a month or year end is right.
long long daysFromCivil(int year, int month, int day) {
  long long y = month <= 2 ? year - 1 : year;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yearOfEra = y - era * 400;
  long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

long long minutesSinceEpoch(const CalendarTime& time) {
  return (daysFromCivil(time.year, time.month, time.day) * 24 + time.hour) * 60 + time.minute;
}

} // namespace

std::string isoLocalTime(const CalendarTime& local, const CalendarTime& utc) {
  long long offset = minutesSinceEpoch(local) - minutesSinceEpoch(utc);
  long long magnitude = std::llabs(offset);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", local.year,
                local.month, local.day, local.hour, local.minute, local.second,
                offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}
