// What one run leaves for fleet scripts and for the next run, under
// HKCU\Software\eduroam5g (the values are named in launcher_texts.h).
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "support/result.h"

#include <cstdint>
#include <optional>

Status recordLastRun(const LastRunRecord& record);

// None when the value is missing or not a REG_QWORD.
std::optional<int64_t> readLastProgramEnd();
Status recordLastProgramEnd(int64_t seconds);
