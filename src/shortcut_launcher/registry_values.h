// The launcher's registry values: what one run leaves for fleet scripts and
// for the next run under HKCU\Software\eduroam5g (named in
// launcher_texts.h), and what IT decides under HKLM (policy.h).
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "shortcut_launcher/policy.h"
#include "support/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

Status recordLastRun(const LastRunRecord& record);

// Empty when the value is missing or not a REG_SZ.
std::string readRunMemoryText();
Status recordRunMemoryText(const std::string& text);

// The user's own choice of automatic connection (policy.h).
Status recordUserChoice(bool on);

// When the notice of a cause was last shown, in seconds since 1970 (UTC);
// none when missing or not a REG_QWORD.
std::optional<int64_t> readLastNotice(std::string_view cause);
Status recordLastNotice(std::string_view cause, int64_t seconds);

// The policy and the user's own choice as the registry holds them now.
Policy readPolicy();
std::optional<bool> readUserChoice();
