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
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, sharing, &inheritable,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return platformFailure(openOperation, path, GetLastError());
  return UniqueHandle(file);
}
