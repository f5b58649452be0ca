// A Windows handle that closes itself.
#pragma once

#include <utility>
#include <windows.h>

class UniqueHandle {
public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  // CreateFileW fails with INVALID_HANDLE_VALUE, most other calls with NULL.
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

  // A failure to close is of no use to anyone here and is ignored.
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (valid())
      CloseHandle(handle_);
    handle_ = handle;
  }

private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
