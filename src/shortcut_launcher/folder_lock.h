// One run at a time in the launcher's folder: a lock on a file there, which
// the system releases when the process ends, however it ends.
#pragma once

#include "support/result.h"
#include "support/unique_handle_win32.h"

#include <string>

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
