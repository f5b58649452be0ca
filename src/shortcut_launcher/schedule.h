// /schedule and /unschedule: the launcher registers or removes its own
// background task: for every user with administrator rights, when only
// administrators can change the launcher and its folder (the installer's
// way); for the user alone otherwise (the zip's way).
#pragma once

#include "shortcut_launcher/task_scheduler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Beside the launch's statuses (launch.h).
constexpr uint32_t exitScheduleFailed = 10;   // the task could not be registered
constexpr uint32_t exitUnscheduleFailed = 11; // the task is there and could not be removed

enum class ScheduleAction { schedule, unschedule };

// "/schedule" or "/unschedule" alone, in any letter case; anything else is
// the launch's to read.
std::optional<ScheduleAction> scheduleRequest(const std::vector<std::string>& arguments);

// Registers the task, replacing one of its name, or removes it (none there
// is no failure, so that removing twice is harmless). With administrator
// rights the task is every user's when only administrators can change the
// launcher and its folder and every user can run them, and the user's own
// otherwise, with a line saying why; /unschedule removes the task /schedule
// would register, and with administrator rights every user's as well, or
// says that that one is left. Writes a line for each, or why it failed.
uint32_t schedule(ScheduleAction action, TaskScheduler& scheduler);

// The user's own task alone, whatever the rights: registers it or removes
// it, and gives the line saying so.
Result<std::string> scheduleUserTask(ScheduleAction action, TaskScheduler& scheduler);
