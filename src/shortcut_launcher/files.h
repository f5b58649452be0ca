// The working folder and the log's files.
#pragma once

#include "support/result.h"
#include "support/unique_handle_win32.h"

#include <cstdint>
#include <string>

// Succeeds when `path` is a folder afterwards.
Status makeFolder(const std::string& path);

// True for a file, false for a folder or nothing at all.
bool isFile(const std::string& path);

// 0 when the file is missing or cannot be looked at.
uint64_t fileSize(const std::string& path);

// Renames `from` to `to`, replacing a file there.
Status replaceFile(const std::string& from, const std::string& to);

// Opened for appending only, so that every write, the program's too, lands
// at the end; inheritable, to be the program's output. Made when missing;
// with `afresh`, emptied first.
Result<UniqueHandle> openForAppend(const std::string& path, bool afresh);
