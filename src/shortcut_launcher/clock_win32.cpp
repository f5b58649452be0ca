#include "shortcut_launcher/clock.h"
#include "shortcut_launcher/timestamp.h"

#include <windows.h>

namespace {

CalendarTime calendarTime(const SYSTEMTIME& time) {
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

} // namespace

std::string localTimeNow() {
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  // The active time zone's rules for this instant. (The ...Ex form, with
  // each year's own rules, is missing from Wine and matters only when a zone
  // changed its offset at this very New Year.)
  SYSTEMTIME local;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    local = utc;
  return isoLocalTime(calendarTime(local), calendarTime(utc));
}

int64_t secondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // 100 ns steps since 1601; 1970 began 11 644 473 600 s later.
  uint64_t ticks = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10'000'000) - 11'644'473'600;
}
