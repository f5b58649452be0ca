// The time of a log-on run.
#pragma once

#include <string>

// Now, in local time with the offset that the time-zone rules give for this
// instant (daylight saving included), as isoLocalTime writes it. Without
// time-zone information: UTC, with the offset +00:00.
std::string localTimeNow();
