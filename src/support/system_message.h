// Failure texts for Windows error codes.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// The system's text for `code`, in US English when the system has it, without
// the line end; "winapi error #N" when it has none, "invalid argument" for 0
// (a call that failed without saying why).
std::string systemMessage(uint32_t code);

// "operation: message", as in "GetProcessTimes: Access denied."
Failure platformFailure(std::string_view operation, uint32_t code);

// "operation name: message", as in "open wifi_networks.csv: File not found."
// `name` is the name exactly as the program gave it.
Failure platformFailure(std::string_view operation, std::string_view name, uint32_t code);
