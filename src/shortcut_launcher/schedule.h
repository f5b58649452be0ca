// /schedule and /unschedule: the launcher registers or removes its own
// background task, for every user with administrator rights (the installer's
// way), for the user alone without them (the zip's way).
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
// is no failure, so that removing twice is harmless). Writes one line saying
// what it did, or why it failed.
uint32_t schedule(ScheduleAction action, TaskScheduler& scheduler);
