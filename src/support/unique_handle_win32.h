// Windows handles that close themselves: one template, and for each kind of
// handle a traits type saying what it is, which values hold nothing, and how
// it is closed.
#pragma once

#include <utility>
#include <windows.h>

template <typename Traits> class ScopedHandle {
public:
  using Handle = typename Traits::Handle;

  ScopedHandle() = default;
  explicit ScopedHandle(Handle handle) : handle_(handle) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~ScopedHandle() { reset(); }

  bool valid() const { return Traits::valid(handle_); }
  Handle get() const { return handle_; }

  // For calls that hand a handle out through a pointer.
  Handle* receive() {
    reset();
    return &handle_;
  }

  Handle release() { return std::exchange(handle_, Traits::none()); }

  // A failure to close is of no use to anyone here and is ignored.
  void reset(Handle handle = Traits::none()) {
    if (valid())
      Traits::close(handle_);
    handle_ = handle;
  }

private:
  Handle handle_ = Traits::none();
};

// Kernel objects: files, processes, threads, events.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle none() { return INVALID_HANDLE_VALUE; }
  // CreateFileW fails with INVALID_HANDLE_VALUE, most other calls with NULL.
  static bool valid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void close(Handle handle) { CloseHandle(handle); }
};
using UniqueHandle = ScopedHandle<KernelHandleTraits>;

// Handles of which NULL holds nothing, closed by `Close`.
template <typename H, auto Close> struct NullMeansNoneTraits {
  using Handle = H;
  static Handle none() { return nullptr; }
  static bool valid(Handle handle) { return handle != nullptr; }
  static void close(Handle handle) { Close(handle); }
};

using RegistryKey = ScopedHandle<NullMeansNoneTraits<HKEY, RegCloseKey>>;

// The block GetEnvironmentStringsW gives.
using EnvironmentStrings = ScopedHandle<NullMeansNoneTraits<wchar_t*, FreeEnvironmentStringsW>>;

// An attribute list that InitializeProcThreadAttributeList has set up in
// memory of the caller's, which must outlive it.
using AttributeList =
    ScopedHandle<NullMeansNoneTraits<LPPROC_THREAD_ATTRIBUTE_LIST, DeleteProcThreadAttributeList>>;

// Memory the system allocated for the caller with LocalAlloc, such as
// CommandLineToArgvW's array or FormatMessageW's text.
template <typename Pointer>
using LocalMemory = ScopedHandle<NullMeansNoneTraits<Pointer, LocalFree>>;

// A module loaded with LoadLibraryExW.
using LoadedModule = ScopedHandle<NullMeansNoneTraits<HMODULE, FreeLibrary>>;

// An event log source opened with RegisterEventSourceW.
using EventSource = ScopedHandle<NullMeansNoneTraits<HANDLE, DeregisterEventSource>>;

// A search begun by FindFirstFileW.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle none() { return INVALID_HANDLE_VALUE; }
  static bool valid(Handle search) { return search != INVALID_HANDLE_VALUE; }
  static void close(Handle search) { FindClose(search); }
};
using FindHandle = ScopedHandle<FindHandleTraits>;
