#include "scan_evaluation/scan_file_win32.h"

#include "support/system_message.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

Result<UniqueHandle> openScanFile(const std::string& name) {
  UniqueHandle file(CreateFileW(widen(name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    DWORD code = GetLastError();
    return platformFailure(openOperation, name, code);
  }
  return file;
}

Result<size_t> ScanFile::read(std::span<char> buffer) {
  DWORD count = 0;
  if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
    DWORD code = GetLastError();
    return platformFailure(readOperation, name_, code);
  }
  return size_t{count};
}
