// Removing the scan file at the end of a run.
#pragma once

#include "support/result.h"

#include <string_view>

// Removes the file or empty directory `name`, resolved against the working
// directory; a read-only file is removed too. The failure reads
// "remove NAME: MESSAGE".
Status removeFileOrEmptyDirectory(std::string_view name);
