#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"
#include "tool_driver/file_status.h"

#include <windows.h>

namespace {

bool isReparsePoint(DWORD attributes) {
  return attributes & FILE_ATTRIBUTE_REPARSE_POINT;
}

FileStatus statusFrom(DWORD attributes) {
  return FileStatus{(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

// The entry itself or, with `followLinks`, what its link leads to; backup
// semantics let directories open too.
Result<UniqueHandle> openEntry(const std::wstring& wide, std::string_view path, bool followLinks) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = CreateFileW(wide.c_str(), 0, share, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER) {
    // Console devices open only with read access.
    handle = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE)
    return platformFailure(createFileOperation, path, GetLastError());
  return UniqueHandle(handle);
}

// Attributes and reparse tag of the entry, or with `followLinks` of what its
// link leads to; devices have neither.
Result<FILE_ATTRIBUTE_TAG_INFO> tagInfo(const std::wstring& wide, std::string_view path,
                                        bool followLinks) {
  Result<UniqueHandle> opened = openEntry(wide, path, followLinks);
  if (!opened)
    return opened.failure();
  HANDLE entry = opened.value().get();
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (GetFileType(entry) != FILE_TYPE_DISK)
    return info;
  if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info))
    return platformFailure(fileInformationOperation, path, GetLastError());
  return info;
}

// For reparse points, and for entries that the quick calls could not read.
Result<FileStatus> statusByOpening(const std::wstring& wide, std::string_view path) {
  Result<FILE_ATTRIBUTE_TAG_INFO> info = tagInfo(wide, path, false);
  if (!info)
    return info.failure();
  bool link = isReparsePoint(info.value().FileAttributes) &&
              IsReparseTagNameSurrogate(info.value().ReparseTag);
  if (!link)
    return statusFrom(info.value().FileAttributes);

  // A symbolic link or junction counts only when its target exists.
  Result<FILE_ATTRIBUTE_TAG_INFO> target = tagInfo(wide, path, true);
  if (!target)
    return target.failure();
  return statusFrom(target.value().FileAttributes);
}

} // namespace

Result<FileStatus> fileStatus(std::string_view path) {
  // The system would read only up to the NUL: a different name.
  if (path.find('\0') != std::string_view::npos)
    return platformFailure(attributesOperation, path, 0);
  std::wstring wide = widen(path);

  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    if (!isReparsePoint(data.dwFileAttributes))
      return statusFrom(data.dwFileAttributes);
  } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
    // Files the system holds open, such as pagefile.sys, answer only here.
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW(wide.c_str(), &found));
    if (!search.valid())
      return platformFailure(findOperation, path, GetLastError());
    if (!isReparsePoint(found.dwFileAttributes))
      return statusFrom(found.dwFileAttributes);
  }
  return statusByOpening(wide, path);
}
