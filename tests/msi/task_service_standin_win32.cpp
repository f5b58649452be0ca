// A stand-in for Task Scheduler's COM server (taskschd.dll), for check-msi
// under Wine: Wine's own keeps a task's settings but drops its triggers,
// principal and actions. Registered in a test prefix as the server of
// CLSID_TaskScheduler, it keeps each definition exactly as given, as UTF-16
// with a byte-order mark in %SystemRoot%\System32\Tasks\NAME (where Wine
// keeps its tasks), and DeleteTask removes that file. Nothing else is served.
#include "support/unique_handle_win32.h"

#include <string>
#include <taskschd.h>
#include <windows.h>

namespace {

// Drops one leading backslash, so "\Demo" and "Demo" name the same file. Later backslashes stay,
// and the folders they name must already exist, since CreateFileW creates none. The name must not
// be null: its first character is read.
std::wstring taskFile(BSTR name) {
  wchar_t system[MAX_PATH];
  UINT size = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, size) + L"\\Tasks\\" + (name[0] == L'\\' ? name + 1 : name);
}

// Call this directly after the failing call, before another Win32 call can overwrite the thread's
// last error.
HRESULT lastError() {
  return HRESULT_FROM_WIN32(GetLastError());
}

// One instance for the process's life: counting references would free nothing.
template <typename Interface> class Static : public Interface {
public:
  // Inheritance is a single chain, so the same pointer serves as IUnknown and as Interface without
  // adjustment. Refusals also clear the caller's pointer, as COM requires.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(Interface)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// Refuses the IDispatch methods for the interfaces built on it, so clients must call through the
// interface itself, not by name. The class factory skips this layer because IClassFactory derives
// straight from IUnknown.
template <typename Interface> class StaticDispatch : public Static<Interface> {
public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
};

// RegisterTask and DeleteTask do the work, sharing taskFile so that both reach the same file for a
// name. The refusing methods are needed because a class with pure virtual methods left over could
// not be instantiated.
class RootFolder final : public StaticDispatch<ITaskFolder> {
public:
  // Success still leaves the task pointer null, so a caller must not use it after S_OK. The flags,
  // credentials, logon type and security descriptor are ignored.
  HRESULT STDMETHODCALLTYPE RegisterTask(BSTR path, BSTR xml, LONG, VARIANT, VARIANT,
                                         TASK_LOGON_TYPE, VARIANT,
                                         IRegisteredTask** task) override {
    *task = nullptr;
    // CREATE_ALWAYS replaces an earlier definition of the same name, whatever the caller's flags
    // ask for.
    UniqueHandle file(CreateFileW(taskFile(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
      return lastError();
    // The length comes from the BSTR itself, so a NUL inside the text would not cut it short. With
    // two-byte wchar_t, "<a/>" plus the mark is 5 units, written as 10 bytes.
    std::wstring text = L"\xFEFF" + std::wstring(xml, SysStringLen(xml));
    DWORD written = 0;
    // The return value is computed before the file's destructor closes the handle, so the code
    // reported is WriteFile's.
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                   &written, nullptr))
      return lastError();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG) override {
    // A name without a file gives ERROR_FILE_NOT_FOUND as an HRESULT, 0x80070002.
    return DeleteFileW(taskFile(name).c_str()) ? S_OK : lastError();
  }

  HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Path(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFolders(LONG, ITaskFolderCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateFolder(BSTR, VARIANT, ITaskFolder**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTask(BSTR, IRegisteredTask**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTasks(LONG, IRegisteredTaskCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR, ITaskDefinition*, LONG, VARIANT, VARIANT,
                                                   TASK_LOGON_TYPE, VARIANT,
                                                   IRegisteredTask**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }

} rootFolder;

// The object clients receive first: they connect, ask for the root folder, then register or delete
// there. Connect ignores its arguments and records nothing, so GetFolder does not depend on it.
class Service final : public StaticDispatch<ITaskService> {
public:
  HRESULT STDMETHODCALLTYPE Connect(VARIANT, VARIANT, VARIANT, VARIANT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** folder) override {
    // Paths other than the root are refused, and the caller's folder pointer is then left
    // untouched.
    if (std::wstring(path, SysStringLen(path)) != L"\\")
      return E_NOTIMPL;
    *folder = &rootFolder;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG, IRunningTaskCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE NewTask(DWORD, ITaskDefinition**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD*) override { return E_NOTIMPL; }
} service;

// Hands out the one service object on each call, so all clients share it; this works because it
// holds no state.
class Factory final : public Static<IClassFactory> {
public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    // An aggregated object must pass its IUnknown calls to its outer object, which a shared static
    // one cannot do.
    if (outer)
      return CLASS_E_NOAGGREGATION;
    return service.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
} factory;

} // namespace

// COM's way in: it asks here for the factory, then has the factory give out the service.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (clsid != CLSID_TaskScheduler) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return factory.QueryInterface(iid, object);
}

// Unloading would leave clients with pointers into a DLL that is gone, and without reference
// counts nothing tells when the last one is released. The answer is therefore fixed, which also
// lets LockServer do nothing.
extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return S_FALSE;
}
