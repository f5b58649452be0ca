// The last log-on run, for fleet scripts: under HKCU\Software\eduroam5g the
// value LastRun (REG_SZ, the run's time as the log gives it) and
// LastExitStatus (REG_DWORD, the status the launcher ended with).
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>

Status recordLastRun(const std::string& time, uint32_t status);
