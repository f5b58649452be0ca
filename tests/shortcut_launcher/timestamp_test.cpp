#include "shortcut_launcher/timestamp.h"

#include <gtest/gtest.h>

namespace {

TEST(IsoLocalTime, OffsetIsLocalMinusUtcAcrossDaysMonthsAndYears) {
  const struct {
    const char* name;
    CalendarTime local, utc;
    const char* text;
  } cases[] = {
      {"an hour east",
       {2026, 12, 15, 14, 10, 3},
       {2026, 12, 15, 13, 10, 3},
       "2026-12-15T14:10:03+01:00"},
      {"UTC", {2026, 7, 1, 9, 5, 59}, {2026, 7, 1, 9, 5, 59}, "2026-07-01T09:05:59+00:00"},
      {"half an hour west, past UTC midnight",
       {2026, 12, 31, 20, 30, 0},
       {2027, 1, 1, 0, 0, 0},
       "2026-12-31T20:30:00-03:30"},
      {"minutes only, west",
       {2026, 3, 1, 0, 15, 0},
       {2026, 3, 1, 0, 45, 0},
       "2026-03-01T00:15:00-00:30"},
      {"local midnight of a new year",
       {2027, 1, 1, 0, 0, 0},
       {2026, 12, 31, 23, 0, 0},
       "2027-01-01T00:00:00+01:00"},
      {"quarter hours, east",
       {2026, 12, 16, 0, 0, 7},
       {2026, 12, 15, 18, 15, 7},
       "2026-12-16T00:00:07+05:45"},
      {"a day ahead",
       {2026, 12, 16, 3, 10, 3},
       {2026, 12, 15, 13, 10, 3},
       "2026-12-16T03:10:03+14:00"},
      {"leap day, from 1 March",
       {2028, 2, 29, 23, 0, 0},
       {2028, 3, 1, 11, 0, 0},
       "2028-02-29T23:00:00-12:00"},
      {"summer time",
       {2026, 6, 30, 0, 30, 0},
       {2026, 6, 29, 22, 30, 0},
       "2026-06-30T00:30:00+02:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isoLocalTime(c.local, c.utc), c.text) << c.name;
    // Read back, the text names the UTC instant.
    CalendarTime utcMidnight{c.utc.year, c.utc.month, c.utc.day, 0, 0, 0};
    std::optional<int64_t> midnight = secondsOfIsoTime(isoLocalTime(utcMidnight, utcMidnight));
    ASSERT_TRUE(midnight) << c.name;
    EXPECT_EQ(secondsOfIsoTime(c.text),
              *midnight + (c.utc.hour * 60 + c.utc.minute) * 60 + c.utc.second)
        << c.name;
  }
  EXPECT_EQ(secondsOfIsoTime("1970-01-01T00:00:00+00:00"), 0);
  EXPECT_EQ(secondsOfIsoTime("2026-12-15T14:10:03+01:00"), 1'797'340'203);
}

TEST(SecondsOfIsoTime, TakesOnlyTheFormItWrites) {
  for (const char* text :
       {"", "2026-12-15T14:10:03", "2026-12-15T14:10:03Z", "2026-12-15 14:10:03+01:00",
        "2026-13-15T14:10:03+01:00", "2026-12-15T24:10:03+01:00", "2026-12-15T14:10:03+01:00\n",
        "Skipped: eduroam5g ran 20 s ago", "exit status 0"})
    EXPECT_FALSE(secondsOfIsoTime(text)) << text;
}

} // namespace
