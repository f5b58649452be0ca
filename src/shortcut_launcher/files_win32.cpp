#include "shortcut_launcher/files.h"
#include "shortcut_launcher/launcher_texts.h"
#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

Status makeFolder(const std::string& path) {
  std::wstring wide = widen(path);
  if (CreateDirectoryW(wide.c_str(), nullptr))
    return {};
  DWORD code = GetLastError();
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {};
  return platformFailure(mkdirOperation, path, code);
}

bool isFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data))
    return 0;
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

Status replaceFile(const std::string& from, const std::string& to) {
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    return {};
  return platformFailure(renameOperation, from + " " + to, GetLastError());
}

Status removeFile(const std::string& path) {
  if (DeleteFileW(widen(path).c_str()))
    return {};
  DWORD code = GetLastError();
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
    return {};
  return platformFailure(removeOperation, path, code);
}

std::optional<int64_t> fileWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  uint64_t ticks =
      (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  // 100 ns ticks since 1601.
  return static_cast<int64_t>(ticks / 10'000'000) - 11'644'473'600;
}

Result<std::string> readWholeFile(const std::string& path) {
  UniqueHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return platformFailure(openOperation, path, GetLastError());
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  for (;;) {
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
      return platformFailure(readOperation, path, GetLastError());
    if (read == 0)
      return text;
    text.append(buffer, read);
  }
}

Status rewriteFile(const std::string& path, std::string_view text) {
  std::string beside = path + ".new";
  {
    UniqueHandle file(CreateFileW(widen(beside).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
      return platformFailure(openOperation, beside, GetLastError());
    DWORD written = 0;
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
      DWORD code = GetLastError();
      file.reset();
      DeleteFileW(widen(beside).c_str());
      return platformFailure(writeOperation, beside, code);
    }
  }
  if (Status replaced = replaceFile(beside, path); !replaced) {
    DeleteFileW(widen(beside).c_str());
    return replaced;
  }
  return {};
}

Result<UniqueHandle> openForAppend(const std::string& path, bool afresh) {
  std::wstring wide = widen(path);
  constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Emptying needs write access, which an append-only handle must not have.
  if (afresh) {
    UniqueHandle emptied(CreateFileW(wide.c_str(), GENERIC_WRITE, sharing, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!emptied.valid())
      return platformFailure(openOperation, path, GetLastError());
  }
  HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, sharing, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return platformFailure(openOperation, path, GetLastError());
  return UniqueHandle(file);
}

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
