#include "shortcut_launcher/folder_lock.h"
#include "shortcut_launcher/launcher_texts.h"
#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

namespace {

// The first byte of the file; LockFileEx locks ranges past the end too.
BOOL lockFirstByte(HANDLE file, DWORD flags) {
  OVERLAPPED at{};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &at);
}

} // namespace

Result<bool> FolderLock::tryTake(const std::string& path) {
  path_ = path;
  // Read access is all LockFileEx needs: a lock file made read-only still serves.
  file_.reset(CreateFileW(widen(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.valid())
    return platformFailure(openOperation, path, GetLastError());
  if (lockFirstByte(file_.get(), LOCKFILE_FAIL_IMMEDIATELY))
    return true;
  DWORD code = GetLastError();
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
    return false;
  return platformFailure(lockOperation, path, code);
}

Status FolderLock::wait() {
  if (lockFirstByte(file_.get(), 0))
    return {};
  return platformFailure(lockOperation, path_, GetLastError());
}
