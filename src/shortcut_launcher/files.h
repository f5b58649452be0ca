// The working folder: its files, the log's among them, and the lock that
// keeps one run at a time there.
#pragma once

#include "support/result.h"
#include "support/unique_handle_win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Succeeds when `path` is a folder afterwards.
Status makeFolder(const std::string& path);

// True for a file, false for a folder or nothing at all.
bool isFile(const std::string& path);

// 0 when the file is missing or cannot be looked at.
uint64_t fileSize(const std::string& path);

// Renames `from` to `to`, replacing a file there.
Status replaceFile(const std::string& from, const std::string& to);

// Succeeds when no file is at `path` afterwards.
Status removeFile(const std::string& path);

// When the file was last written, in seconds since 1970 UTC; none when it is
// missing or cannot be looked at.
std::optional<int64_t> fileWritten(const std::string& path);

Result<std::string> readWholeFile(const std::string& path);

// Writes `text` beside the file and puts it in the file's place.
Status rewriteFile(const std::string& path, std::string_view text);

// Opened for appending only, so that every write lands at the end, whoever
// else writes there. Made when missing; with `afresh`, emptied first.
Result<UniqueHandle> openForAppend(const std::string& path, bool afresh);

// One run at a time in the folder: a lock on a file there, which the system
// releases when the process ends, however it ends.
class FolderLock {
public:
  // Opens the lock file at `path`, made when missing, and takes the lock if
  // it is free: false when another process holds it.
  Result<bool> tryTake(const std::string& path);
  // Waits until the lock that tryTake found held is taken.
  Status wait();
  // Closes the lock file, which lets the lock go.
  void release() { file_.reset(); }

private:
  std::string path_;
  UniqueHandle file_;
};
