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
  SYSTEMTIME local = utc;
  DYNAMIC_TIME_ZONE_INFORMATION zone;
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
      !SystemTimeToTzSpecificLocalTimeEx(&zone, &utc, &local))
    local = utc;
  return isoLocalTime(calendarTime(local), calendarTime(utc));
}
