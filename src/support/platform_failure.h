// How a failed system call reads, whichever system answered: the rule alone,
// with the system's text handed in (system_message.h looks it up on Windows).
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// The message for a failed call's `code`, from `found`, the system's own text
// for it ("" when it has none): without its line end; "invalid argument" for
// 0 (a call that failed without saying why); "winapi error #N" when the system
// has no text.
std::string systemMessage(uint32_t code, std::string_view found);

// "operation: message", as in "GetProcessTimes: Access is denied."
Failure platformFailure(std::string_view operation, uint32_t code, std::string_view found);

// "operation name: message", as in "open wifi_networks.csv: The system
// cannot find the file specified."; `name` is the name exactly as the program
// gave it.
Failure platformFailure(std::string_view operation, std::string_view name, uint32_t code,
                        std::string_view found);
