// What one run leaves for fleet scripts and for the next run, under
// HKCU\Software\eduroam5g (the values are named in launcher_texts.h).
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "support/result.h"

#include <cstdint>
#include <string>

Status recordLastRun(const LastRunRecord& record);

// Empty when the value is missing or not a REG_SZ.
std::string readRunMemoryText();
Status recordRunMemoryText(const std::string& text);
