// What IT decides for every user, by Group Policy, Intune or any engine that
// writes the values under HKLM\SOFTWARE\Policies\eduroam5g. Read at each
// decision, so that a change takes effect without a restart.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::string_view policyKeyName = "HKLM\\SOFTWARE\\Policies\\eduroam5g";
// REG_DWORD: 1 on for every user, 0 off for every user; missing: the user's choice.
inline constexpr std::string_view connectAutomaticallyValue = "ConnectAutomatically";
// REG_DWORD: how many days the log keeps lines, 0 for no log; missing: the default.
inline constexpr std::string_view logRetentionDaysValue = "LogRetentionDays";

inline constexpr uint32_t defaultLogRetentionDays = 14;

// The user's own choice, under HKCU\Software\eduroam5g (REG_DWORD 1 or 0),
// written by the Start-menu switch; missing: never chosen.
inline constexpr std::string_view userChoiceValue = "ConnectAutomatically";

struct Policy {
  std::optional<bool> connectAutomatically; // none: not configured
  uint32_t logRetentionDays = defaultLogRetentionDays;
};

// Whether a background run or the watcher may run the program now: the
// policy where IT configured it, else the user's choice, else on (a task
// runs the launcher only because someone registered it).
inline bool automaticConnectionOn(const Policy& policy, std::optional<bool> userChoice) {
  if (policy.connectAutomatically)
    return *policy.connectAutomatically;
  return userChoice.value_or(true);
}
