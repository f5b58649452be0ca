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

std::optional<int64_t> secondsOfIsoTime(std::string_view text) {
  // "YYYY-MM-DDTHH:MM:SS+HH:MM": digits everywhere but these places.
  constexpr std::string_view form = "dddd-dd-ddTdd:dd:dd+dd:dd";
  if (text.size() != form.size())
    return std::nullopt;
  for (size_t i = 0; i < form.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (form[i] == 'd'   ? !digit
        : form[i] == '+' ? text[i] != '+' && text[i] != '-'
                         : text[i] != form[i])
      return std::nullopt;
  }
  auto number = [&](size_t at, size_t digits) {
    int value = 0;
    for (size_t i = at; i < at + digits; ++i)
      value = value * 10 + (text[i] - '0');
    return value;
  };
  int month = number(5, 2), day = number(8, 2), hour = number(11, 2), minute = number(14, 2),
      second = number(17, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  long long offset = (number(20, 2) * 60 + number(23, 2)) * (text[19] == '-' ? -1 : 1);
  CalendarTime local{number(0, 4), month, day, hour, minute, second};
  return (minutesSinceEpoch(local) - offset) * 60 + second;
}
