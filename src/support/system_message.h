// Failure texts for Windows error codes: the system's text looked up, the
// rule of platform_failure.h applied.
#pragma once

#include "support/platform_failure.h"

#include <cstdint>
#include <string>
#include <string_view>

// The system's own text for `code`, in US English when the system has it,
// as it comes (line end included); "" when it has none.
std::string systemErrorText(uint32_t code);

// systemMessage of platform_failure.h with the system's text.
std::string systemMessage(uint32_t code);

// "operation: message", as in "GetProcessTimes: Access is denied."
Failure platformFailure(std::string_view operation, uint32_t code);

// "operation name: message", as in "open wifi_networks.csv: The system
// cannot find the file specified."; `name` is the name exactly as the program
// gave it.
Failure platformFailure(std::string_view operation, std::string_view name, uint32_t code);
