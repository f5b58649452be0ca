// The student's own switch of automatic connection, without administrator
// rights: the Start menu's "eduroam5g automatic connection" runs
// "/automatic", which shows the state and offers to change it; scripts give
// "/automatic on" or "/automatic off".
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "shortcut_launcher/task_scheduler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Beside the launch's and the schedule's statuses (launch.h, schedule.h).
constexpr uint32_t exitSwitchFailed = 12; // the tasks could not be read or the choice recorded

enum class SwitchRequest {
  ask, // "/automatic": the state in a message box, which offers the change
  on,
  off,
};

// "/automatic", "/automatic on" or "/automatic off", in any letter case;
// anything else is not the switch's.
std::optional<SwitchRequest> switchRequest(const std::vector<std::string>& arguments);

// Where IT's policy decides, says so and changes nothing. Else records the
// user's choice, and when no task for every user runs the launcher, registers
// or removes the user's own. Says what is now on or off: in a message box when
// asked, else a line each on standard error.
uint32_t switchAutomatic(SwitchRequest request, LauncherPlatform& platform,
                         TaskScheduler& scheduler);
