// The time of a run.
#pragma once

#include <cstdint>
#include <string>

// Now, in local time with the offset that the time-zone rules give for this
// instant (daylight saving included), as isoLocalTime writes it. Without
// time-zone information: UTC, with the offset +00:00.
std::string localTimeNow();

// Now, in whole seconds since 1970-01-01 UTC.
int64_t secondsNow();
