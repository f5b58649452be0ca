#include "shortcut_launcher/policy_win32.h"

#include "support/wide_win32.h"

#include <windows.h>

namespace {

// The key's name below HKLM.
const std::wstring policyKey = widen(policyKeyName.substr(policyKeyName.find('\\') + 1));

std::optional<uint32_t> policyNumber(std::string_view name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, policyKey.c_str(), widen(name).c_str(), RRF_RT_REG_DWORD,
                   nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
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
