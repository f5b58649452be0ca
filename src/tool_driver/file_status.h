// Whether a name denotes an existing entry, links followed.
#pragma once

#include "support/result.h"

#include <string_view>

struct FileStatus {
  bool directory;
};

// Succeeds for an existing file or directory, and for a symbolic link or
// junction whose target exists (the status is then the target's). A link
// whose target is missing fails, and so does a name holding a NUL.
Result<FileStatus> fileStatus(std::string_view path);
