// The tool's copy: its content read once, the copy written as a new file,
// and its SHA-256 from bcrypt.dll.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// Through one handle that shares reading only, so that the content cannot
// change while it is read; a failure for more than `limit` bytes.
Result<std::string> readWhole(const std::string& path, uint64_t limit);

// Created, never replaced, with no security of its own: the file gets what
// its folder passes on. False when access was denied; a partly written
// file is removed.
Result<bool> writeNewFile(const std::string& path, std::string_view content);

// Lower-case hexadecimal.
Result<std::string> sha256(std::string_view content);
