#include "shortcut_launcher/last_run.h"
#include "shortcut_launcher/launcher_texts.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

constexpr wchar_t keyPath[] = L"Software\\eduroam5g";
constexpr char keyName[] = "HKCU\\Software\\eduroam5g";

Status setValue(HKEY key, const wchar_t* name, DWORD type, const void* data, size_t size) {
  LSTATUS code =
      RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
  if (code != ERROR_SUCCESS)
    return platformFailure(setOperation, std::string(keyName) + "\\" + narrow(name),
                           static_cast<uint32_t>(code));
  return {};
}

} // namespace

Status recordLastRun(const std::string& time, uint32_t status) {
  RegistryKey key;
  LSTATUS code = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_SET_VALUE, nullptr, key.receive(), nullptr);
  if (code != ERROR_SUCCESS)
    return platformFailure(openOperation, keyName, static_cast<uint32_t>(code));
  std::wstring text = widen(time);
  if (Status set = setValue(key.get(), L"LastRun", REG_SZ, text.c_str(),
                            (text.size() + 1) * sizeof(wchar_t));
      !set)
    return set;
  DWORD value = status;
  return setValue(key.get(), L"LastExitStatus", REG_DWORD, &value, sizeof value);
}
