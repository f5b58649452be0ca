// Where the launcher itself lies, for the program beside it and the task's
// command.
#pragma once

#include "support/result.h"

#include <string>

// The launcher's own full path, as the system loaded it, however long.
Result<std::string> ownPath();
