#include "scan_evaluation/choice.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/scan_file_name.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

class ScanFile final : public ByteSource {
public:
  explicit ScanFile(HANDLE handle) : handle_(handle) {}

  Result<size_t> read(std::span<char> buffer) override {
    DWORD count = 0;
    if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
      DWORD code = GetLastError();
      return platformFailure(readOperation, scanFileName, code);
    }
    return size_t{count};
  }

private:
  HANDLE handle_;
};

} // namespace

Result<AccessPoint> findBestEduroamAP() {
  // Shared for reading and writing, not for deletion; the handle is not
  // inherited; backup semantics let a directory of that name open too.
  UniqueHandle file(CreateFileW(widen(scanFileName).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    DWORD code = GetLastError();
    return wrapFailure(scanOpenFailedPrefix, platformFailure(openOperation, scanFileName, code));
  }
  ScanFile source(file.get());
  // The file is closed as this returns, before the caller has the result.
  return chooseAccessPoint(source);
}
