// COM's own handles: the apartment a thread joins, an interface pointer, a
// BSTR, and memory the system gave with LocalAlloc. Each gives itself back.
#pragma once

#include <objbase.h>
#include <oleauto.h>
#include <string_view>
#include <windows.h>

// CoInitializeEx for the life of the object; CoUninitialize only when it succeeded.
class ComApartment {
public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_))
      CoUninitialize();
  }
  HRESULT result() const { return result_; }

private:
  HRESULT result_;
};

template <typename Interface> class ComPtr {
public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_)
      pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  // For the calls that hand an interface out through a parameter.
  Interface** receive() { return &pointer_; }
  void** receiveVoid() { return reinterpret_cast<void**>(&pointer_); }

private:
  Interface* pointer_ = nullptr;
};

class Bstr {
public:
  explicit Bstr(std::wstring_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(text_); }
  // Null when the allocation failed.
  BSTR get() const { return text_; }

private:
  BSTR text_;
};

// Memory that a call allocated with LocalAlloc for the caller (ConvertSidToStringSidW).
template <typename T> class LocalMemory {
public:
  LocalMemory() = default;
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  ~LocalMemory() { LocalFree(pointer_); }
  T* get() const { return pointer_; }
  T** receive() { return &pointer_; }

private:
  T* pointer_ = nullptr;
};
