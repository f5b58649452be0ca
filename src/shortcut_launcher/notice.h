// A background run that ended with what the student can put right shows a
// notification saying what to do, at most once a day for each cause.
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/run_log.h"

#include <cstdint>
#include <string>

// At most one notification of a cause within this span.
constexpr int64_t noticeQuietSeconds = 24 * 60 * 60;

// The causes the student can act on: the tool missing, location access off
// (the connection's details withheld, or no networks in the scan, which Wi-Fi
// off gives too), the export or the connect failing. Never
// one that holds off campus or where eduroam has no 5 GHz access point.
bool isNoticed(Outcome outcome);

// Shows `why` (the run's Why line) as a notification when `outcome` is
// noticed and its last notice was not within noticeQuietSeconds, and notes
// it in the log. A notice that could not be started is tried again next
// time.
void noticeOutcome(Outcome outcome, const std::string& why, LauncherPlatform& platform,
                   RunLog& log);
