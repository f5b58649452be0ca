// COM's own kinds of the handle template (an interface pointer, a BSTR), and
// the apartment a thread joins for as long as it needs COM.
#pragma once

#include "support/unique_handle_win32.h"

#include <objbase.h>
#include <oleauto.h>
#include <string_view>
#include <windows.h>

// CoInitializeEx for the life of the object; CoUninitialize only when it
// succeeded. Windows' dialogs ask for a single-threaded apartment.
class ComApartment {
public:
  explicit ComApartment(DWORD model = COINIT_MULTITHREADED)
      : result_(CoInitializeEx(nullptr, model)) {}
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

// An interface pointer, released when done.
template <typename Interface> struct ComInterfaceTraits {
  using Handle = Interface*;
  static Handle none() { return nullptr; }
  static bool valid(Handle pointer) { return pointer != nullptr; }
  static void close(Handle pointer) { pointer->Release(); }
};
template <typename Interface> using ComPtr = ScopedHandle<ComInterfaceTraits<Interface>>;

using Bstr = ScopedHandle<NullMeansNoneTraits<BSTR, SysFreeString>>;

// A copy of `text`; holds nothing when the allocation failed.
inline Bstr bstr(std::wstring_view text) {
  return Bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}
