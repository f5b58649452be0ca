#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/own_path.h"
#include "shortcut_launcher/task_scheduler.h"
#include "support/com_win32.h"
#include "support/console.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <lmcons.h>
#include <sddl.h>
#include <taskschd.h>
#include <vector>
#include <windows.h>

namespace {

// A COM call's result as a system error code: Win32 codes as the system words them.
uint32_t errorCode(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32)
    return HRESULT_CODE(result);
  return static_cast<uint32_t>(result);
}

// Task Scheduler's root folder, through a connection to the local service.
class RootFolder {
public:
  Status open() {
    if (FAILED(apartment_.result()))
      return platformFailure(comInitializeOperation, errorCode(apartment_.result()));
    HRESULT result =
        CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                         reinterpret_cast<void**>(service_.receive()));
    if (FAILED(result))
      return platformFailure(comCreateOperation, "TaskScheduler", errorCode(result));
    VARIANT local{}; // VT_EMPTY: this computer, this user
    result = service_.get()->Connect(local, local, local, local);
    if (FAILED(result))
      return platformFailure(taskServiceConnectOperation, errorCode(result));
    Bstr root = bstr(L"\\");
    result = service_.get()->GetFolder(root.get(), folder_.receive());
    if (FAILED(result))
      return platformFailure(taskFolderOperation, "\\", errorCode(result));
    return {};
  }
  ITaskFolder* get() const { return folder_.get(); }

private:
  ComApartment apartment_;
  ComPtr<ITaskService> service_;
  ComPtr<ITaskFolder> folder_;
};

Result<std::vector<BYTE>> tokenUser() {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive()))
    return platformFailure(openTokenOperation, GetLastError());
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return platformFailure(tokenInformationOperation, GetLastError());
  return buffer;
}

class WindowsTaskScheduler final : public TaskScheduler {
public:
  Result<std::string> ownPath() override { return ::ownPath(); }

  // SYSTEM, as the installer runs the launcher, is one of the Administrators.
  bool isAdministrator() override {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           CheckTokenMembership(nullptr, sid, &member) && member;
  }

  Result<Account> currentAccount() override {
    Result<std::vector<BYTE>> user = tokenUser();
    if (!user)
      return user.failure();
    LocalMemory<wchar_t*> sid;
    auto* owner = reinterpret_cast<TOKEN_USER*>(user.value().data());
    if (!ConvertSidToStringSidW(owner->User.Sid, sid.receive()))
      return platformFailure(sidTextOperation, GetLastError());
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size))
      return platformFailure(userNameOperation, GetLastError());
    return Account{narrow(name), narrow(sid.get())};
  }

  Result<UsersAccess> usersAccess(const std::string& path) override {
    std::string administrator;
    if (isAdministrator()) {
      Result<Account> account = currentAccount();
      if (!account)
        return account.failure();
      administrator = account.value().sid;
    }
    return ::usersAccess(path, administrator);
  }

  // The definition's principal decides whom the task runs as; for a group
  // the call names the group too, as Task Scheduler asks.
  Status registerTask(const std::string& name, const std::string& definition,
                      const TaskPrincipal& principal) override {
    RootFolder root;
    if (Status opened = root.open(); !opened)
      return opened;
    Bstr path = bstr(widen(name));
    Bstr xml = bstr(widen(definition));
    Bstr users = bstr(widen(usersGroupSid));
    VARIANT none{};
    VARIANT group{};
    group.vt = VT_BSTR;
    group.bstrVal = users.get();
    ComPtr<IRegisteredTask> task;
    HRESULT result = root.get()->RegisterTask(
        path.get(), xml.get(), TASK_CREATE_OR_UPDATE, principal.userSid ? none : group, none,
        principal.userSid ? TASK_LOGON_INTERACTIVE_TOKEN : TASK_LOGON_GROUP, none, task.receive());
    if (FAILED(result))
      return platformFailure(registerTaskOperation, name, errorCode(result));
    return {};
  }

  Result<bool> deleteTask(const std::string& name) override {
    RootFolder root;
    if (Status opened = root.open(); !opened)
      return opened.failure();
    Bstr path = bstr(widen(name));
    HRESULT result = root.get()->DeleteTask(path.get(), 0);
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      return false;
    if (FAILED(result))
      return platformFailure(deleteTaskOperation, name, errorCode(result));
    return true;
  }

  Result<bool> taskExists(const std::string& name) override {
    RootFolder root;
    if (Status opened = root.open(); !opened)
      return opened.failure();
    Bstr path = bstr(widen(name));
    ComPtr<IRegisteredTask> task;
    HRESULT result = root.get()->GetTask(path.get(), task.receive());
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      return false;
    // A task the caller may not read is there all the same.
    if (SUCCEEDED(result) || result == E_ACCESSDENIED)
      return true;
    return platformFailure(getTaskOperation, name, errorCode(result));
  }

  void writeLine(std::string_view line) override { writeStandardError(std::string(line) + "\n"); }
};

} // namespace

std::unique_ptr<TaskScheduler> windowsTaskScheduler() {
  return std::make_unique<WindowsTaskScheduler>();
}
