#include "run_sequence/removal.h"
#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

// Clears the read-only attribute and keeps all others.
bool clearReadOnly(const std::wstring& path, DWORD attributes) {
  DWORD cleared = attributes & ~FILE_ATTRIBUTE_READONLY;
  // "No attributes" is spelled FILE_ATTRIBUTE_NORMAL.
  return SetFileAttributesW(path.c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL);
}

// Both DeleteFileW and RemoveDirectoryW have failed: picks the code that tells
// why, and removes a read-only file after all.
Status afterBothFailed(std::string_view name, const std::wstring& path, DWORD deleteCode,
                       DWORD removeDirectoryCode) {
  auto failure = [&](DWORD code) { return Status(platformFailure(removeOperation, name, code)); };
  if (deleteCode == removeDirectoryCode)
    return failure(deleteCode);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return failure(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return failure(removeDirectoryCode);
  if (!(attributes & FILE_ATTRIBUTE_READONLY) || !clearReadOnly(path, attributes))
    return failure(deleteCode);
  if (!DeleteFileW(path.c_str()))
    return failure(GetLastError());
  return {};
}

} // namespace

Status removeFileOrEmptyDirectory(std::string_view name) {
  std::wstring path = widen(name);
  if (DeleteFileW(path.c_str()))
    return {};
  DWORD deleteCode = GetLastError();
  if (RemoveDirectoryW(path.c_str()))
    return {};
  return afterBothFailed(name, path, deleteCode, GetLastError());
}
