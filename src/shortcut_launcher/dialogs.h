// What the Start-menu entries show of Windows' own: message boxes, the Open
// dialog, and the prompt for administrator rights.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

bool askYesNo(std::string_view question);
void tellInformation(std::string_view message);
// None when cancelled.
Result<std::optional<std::string>> chooseProgramFile(std::string_view title);
// The launcher itself with `arguments`, through "runas"; its exit status.
Result<uint32_t> runSelfElevated(const std::vector<std::string>& arguments);
