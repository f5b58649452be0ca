#include "shortcut_launcher/policy_win32.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

// A key's name below its root, as in "HKLM\\SOFTWARE\\...".
std::wstring belowRoot(std::string_view name) {
  return widen(name.substr(name.find('\\') + 1));
}

const std::wstring policyKey = belowRoot(policyKeyName);
const std::wstring userKey = belowRoot(lastRunKeyName);

std::optional<uint32_t> number(HKEY root, const wchar_t* key, std::string_view name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(root, key, widen(name).c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::optional<uint32_t> policyNumber(std::string_view name) {
  return number(HKEY_LOCAL_MACHINE, policyKey.c_str(), name);
}

} // namespace

// A value of another type, or one Windows cannot read, counts as not configured.
Policy readPolicy() {
  Policy policy;
  if (std::optional<uint32_t> connect = policyNumber(connectAutomaticallyValue))
    policy.connectAutomatically = *connect != 0;
  if (std::optional<uint32_t> days = policyNumber(logRetentionDaysValue))
    policy.logRetentionDays = *days;
  return policy;
}

std::optional<bool> readUserChoice() {
  std::optional<uint32_t> choice = number(HKEY_CURRENT_USER, userKey.c_str(), userChoiceValue);
  if (!choice)
    return std::nullopt;
  return *choice != 0;
}
