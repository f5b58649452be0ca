#include "shortcut_launcher/dialogs.h"
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/own_path.h"
#include "support/com_win32.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <shellapi.h>
#include <shobjidl.h>
#include <windows.h>

namespace {

const std::wstring title = widen(dialogTitle);

// As the C runtime splits a command line: quoted, with the backslashes
// before the closing quote doubled. A path holds no quotes.
std::wstring quoted(const std::string& argument) {
  std::wstring wide = widen(argument);
  size_t backslashes = wide.size() - wide.find_last_not_of(L'\\') - 1;
  return L"\"" + wide + std::wstring(backslashes, L'\\') + L"\"";
}

uint32_t comCode(HRESULT result) {
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result)
                                                    : static_cast<uint32_t>(result);
}

} // namespace

bool askYesNo(std::string_view question) {
  return MessageBoxW(nullptr, widen(question).c_str(), title.c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

void tellInformation(std::string_view message) {
  MessageBoxW(nullptr, widen(message).c_str(), title.c_str(),
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

Result<std::optional<std::string>> chooseProgramFile(std::string_view dialogCaption) {
  ComApartment apartment(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(apartment.result()))
    return platformFailure(comInitializeOperation, comCode(apartment.result()));
  ComPtr<IFileOpenDialog> dialog;
  HRESULT result =
      CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                       reinterpret_cast<void**>(dialog.receive()));
  if (FAILED(result))
    return platformFailure(comCreateOperation, "FileOpenDialog", comCode(result));
  std::wstring caption = widen(dialogCaption);
  std::wstring filterName = widen(programFilesFilter);
  COMDLG_FILTERSPEC programs{filterName.c_str(), L"*.exe"};
  dialog.get()->SetTitle(caption.c_str());
  dialog.get()->SetFileTypes(1, &programs);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.get()->GetOptions(&options);
  dialog.get()->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST);
  result = dialog.get()->Show(nullptr);
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED))
    return std::optional<std::string>();
  if (FAILED(result))
    return platformFailure(openDialogOperation, comCode(result));
  ComPtr<IShellItem> item;
  result = dialog.get()->GetResult(item.receive());
  wchar_t* path = nullptr;
  if (SUCCEEDED(result))
    result = item.get()->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result))
    return platformFailure(openDialogOperation, comCode(result));
  std::string chosen = narrow(path);
  CoTaskMemFree(path);
  return std::optional<std::string>(chosen);
}

Result<uint32_t> runSelfElevated(const std::vector<std::string>& arguments) {
  Result<std::string> own = ownPath();
  if (!own)
    return own.failure();
  std::wstring file = widen(own.value());
  std::wstring parameters;
  for (const std::string& argument : arguments)
    parameters += (parameters.empty() ? L"" : L" ") + quoted(argument);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = L"runas";
  execute.lpFile = file.c_str();
  execute.lpParameters = parameters.c_str();
  execute.nShow = SW_HIDE;
  // Declined, it fails with ERROR_CANCELLED, which Windows words itself.
  if (!ShellExecuteExW(&execute))
    return platformFailure(elevateOperation, own.value(), GetLastError());
  UniqueHandle process(execute.hProcess);
  if (!process.valid())
    return platformFailure(elevateOperation, own.value(), ERROR_INVALID_HANDLE);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD status = 0;
  if (!GetExitCodeProcess(process.get(), &status))
    return platformFailure(exitCodeOperation, GetLastError());
  return uint32_t{status};
}
