#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/tool_file.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <bcrypt.h>
#include <windows.h>
#include <winternl.h>

namespace {

void closeAlgorithm(BCRYPT_ALG_HANDLE handle) {
  BCryptCloseAlgorithmProvider(handle, 0);
}
using AlgorithmHandle = ScopedHandle<NullMeansNoneTraits<BCRYPT_ALG_HANDLE, closeAlgorithm>>;
using HashHandle = ScopedHandle<NullMeansNoneTraits<BCRYPT_HASH_HANDLE, BCryptDestroyHash>>;

Failure hashFailure(NTSTATUS status) {
  return platformFailure(hashOperation, RtlNtStatusToDosError(status));
}

} // namespace

Result<std::string> readWhole(const std::string& path, uint64_t limit) {
  UniqueHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid())
    return platformFailure(openOperation, path, GetLastError());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size))
    return platformFailure(readOperation, path, GetLastError());
  if (static_cast<uint64_t>(size.QuadPart) > limit)
    return Failure{std::string(readOperation) + " " + path + ": " + tooLargeText(limit)};
  std::string content(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < content.size()) {
    DWORD read = 0;
    if (!ReadFile(file.get(), content.data() + done, static_cast<DWORD>(content.size() - done),
                  &read, nullptr))
      return platformFailure(readOperation, path, GetLastError());
    if (read == 0)
      break;
    done += read;
  }
  content.resize(done);
  return content;
}

Result<bool> writeNewFile(const std::string& path, std::string_view content) {
  std::wstring wide = widen(path);
  UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED)
      return false;
    return platformFailure(openOperation, path, code);
  }
  size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    if (!WriteFile(file.get(), content.data() + done, static_cast<DWORD>(content.size() - done),
                   &written, nullptr)) {
      DWORD code = GetLastError();
      file.reset();
      DeleteFileW(wide.c_str());
      return platformFailure(writeOperation, path, code);
    }
    done += written;
  }
  return true;
}

Result<std::string> sha256(std::string_view content) {
  AlgorithmHandle algorithm;
  NTSTATUS status =
      BCryptOpenAlgorithmProvider(algorithm.receive(), BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(status))
    return hashFailure(status);
  HashHandle hash;
  status = BCryptCreateHash(algorithm.get(), hash.receive(), nullptr, 0, nullptr, 0, 0);
  if (!BCRYPT_SUCCESS(status))
    return hashFailure(status);
  // BCryptHashData takes at most 4 GiB a call; the content is far less.
  status = BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(const_cast<char*>(content.data())),
                          static_cast<ULONG>(content.size()), 0);
  if (!BCRYPT_SUCCESS(status))
    return hashFailure(status);
  unsigned char digest[32];
  status = BCryptFinishHash(hash.get(), digest, sizeof digest, 0);
  if (!BCRYPT_SUCCESS(status))
    return hashFailure(status);
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}
