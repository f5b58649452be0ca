#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/policy.h"
#include "shortcut_launcher/registry_values.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/user_texts.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

// A key's name below its root, as in "HKCU\\Software\\...".
std::wstring belowRoot(std::string_view name) {
  return widen(name.substr(name.find('\\') + 1));
}

const std::wstring keyPath = belowRoot(lastRunKeyName);

Failure valueFailure(std::string_view operation, std::string_view name, LSTATUS code) {
  return platformFailure(operation, std::string(lastRunKeyName) + "\\" + std::string(name),
                         static_cast<uint32_t>(code));
}

Status openKey(RegistryKey& key, REGSAM access) {
  LSTATUS code = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, access, nullptr, key.receive(), nullptr);
  if (code != ERROR_SUCCESS)
    return platformFailure(openOperation, lastRunKeyName, static_cast<uint32_t>(code));
  return {};
}

Status setValue(HKEY key, std::string_view name, DWORD type, const void* data, size_t size) {
  LSTATUS code = RegSetValueExW(key, widen(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                                static_cast<DWORD>(size));
  if (code != ERROR_SUCCESS)
    return valueFailure(setOperation, name, code);
  return {};
}

Status setText(HKEY key, std::string_view name, const std::string& text) {
  std::wstring wide = widen(text);
  return setValue(key, name, REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

// An empty text removes the value, so that a problem once had does not stay.
Status setOrDeleteText(HKEY key, std::string_view name, const std::string& text) {
  if (!text.empty())
    return setText(key, name, text);
  LSTATUS code = RegDeleteValueW(key, widen(name).c_str());
  if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND)
    return valueFailure(deleteOperation, name, code);
  return {};
}

} // namespace

Status recordLastRun(const LastRunRecord& record) {
  RegistryKey key;
  if (Status opened = openKey(key, KEY_SET_VALUE); !opened)
    return opened;
  if (Status set = setText(key.get(), lastRunValue, record.time); !set)
    return set;
  DWORD status = record.status;
  if (Status set = setValue(key.get(), lastExitStatusValue, REG_DWORD, &status, sizeof status);
      !set)
    return set;
  if (Status set = setText(key.get(), lastOutcomeValue, record.outcome); !set)
    return set;
  // Kept until the next connection or failure: a script tells "away for a
  // week" from "broken since Monday".
  if (record.connected) {
    if (Status set = setText(key.get(), lastConnectedValue, record.time); !set)
      return set;
  }
  if (record.failed) {
    if (Status set =
            setText(key.get(), lastFailureValue, lastFailureText(record.outcome, record.time));
        !set)
      return set;
  }
  return setOrDeleteText(key.get(), logProblemValue, record.logProblem);
}

// The value is small (a handful of runs); a longer one is not one this
// launcher wrote, and reads as none.
std::string readRunMemoryText() {
  wchar_t text[512];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), widen(runMemoryValue).c_str(), RRF_RT_REG_SZ,
                   nullptr, text, &size) != ERROR_SUCCESS)
    return {};
  return narrow(text);
}

Status recordRunMemoryText(const std::string& text) {
  RegistryKey key;
  if (Status opened = openKey(key, KEY_SET_VALUE); !opened)
    return opened;
  return setText(key.get(), runMemoryValue, text);
}

Status recordUserChoice(bool on) {
  RegistryKey key;
  if (Status opened = openKey(key, KEY_SET_VALUE); !opened)
    return opened;
  DWORD value = on ? 1 : 0;
  return setValue(key.get(), userChoiceValue, REG_DWORD, &value, sizeof value);
}

std::optional<int64_t> readLastNotice(std::string_view cause) {
  int64_t seconds = 0;
  DWORD size = sizeof seconds;
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), widen(lastNoticeValue(cause)).c_str(),
                   RRF_RT_REG_QWORD, nullptr, &seconds, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return seconds;
}

Status recordLastNotice(std::string_view cause, int64_t seconds) {
  RegistryKey key;
  if (Status opened = openKey(key, KEY_SET_VALUE); !opened)
    return opened;
  return setValue(key.get(), lastNoticeValue(cause), REG_QWORD, &seconds, sizeof seconds);
}

namespace {

const std::wstring policyKey = belowRoot(policyKeyName);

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
  std::optional<uint32_t> choice = number(HKEY_CURRENT_USER, keyPath.c_str(), userChoiceValue);
  if (!choice)
    return std::nullopt;
  return *choice != 0;
}
