#include "scan_evaluation/choice.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/scan_file_name.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

class ScanFile final : public ByteSource {
public:
  explicit ScanFile(HANDLE handle) : handle_(handle) {}

  // Only a hint: the file is read to its end whatever its size was.
  uint64_t sizeHint() override {
    LARGE_INTEGER size;
    return GetFileSizeEx(handle_, &size) && size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart)
                                                              : 0;
  }

  Result<size_t> read(std::span<char> buffer) override {
    DWORD count = 0;
    if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
      DWORD code = GetLastError();
      return platformFailure("read", scanFileName, code);
    }
    return size_t{count};
  }

private:
  HANDLE handle_;
};

// The file is closed when this returns, before anything looks at the records.
Result<Records> readScanFile() {
  // Shared for reading and writing, not for deletion; the handle is not
  // inherited; backup semantics let a directory of that name open too.
  UniqueHandle file(CreateFileW(widen(scanFileName).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    DWORD code = GetLastError();
    return wrapFailure("error opening CSV: ", platformFailure("open", scanFileName, code));
  }
  ScanFile source(file.get());
  return readScan(source);
}

} // namespace

Result<AccessPoint> findBestEduroamAP() {
  Result<Records> records = readScanFile();
  if (!records)
    return records.failure();
  return chooseAccessPoint(records.value());
}
