// Every line the launcher writes of its own, in one place.
#pragma once

#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

// The command line's switches, matched in any letter case.
inline constexpr std::string_view backgroundSwitch = "/background";
inline constexpr std::string_view scheduleSwitch = "/schedule";
inline constexpr std::string_view unscheduleSwitch = "/unschedule";

std::string usageLine();

// Shown when the run is over and the window would otherwise close.
std::string keyPrompt();

std::string localAppDataUnsetLine();
std::string localAppDataNotFullLine(std::string_view value);

// Each wraps the failure of one step, as in
// "error running eduroam5g: fork/exec C:\...\eduroam5g.exe: File not found."
std::string folderFailureLine(const Failure& failure);
std::string logFailureLine(const Failure& failure);
std::string logCutFailureLine(const Failure& failure);
std::string programFailureLine(const Failure& failure);
std::string lastRunFailureLine(const Failure& failure);

// The background task's names: one for every user (the installer's), one
// per user (a user's own, without administrator rights): "eduroam5g (jdoe)".
std::string allUsersTaskName();
std::string userTaskName(std::string_view userName);
// What the Task Scheduler window shows for the task.
std::string taskDescription();

// What /schedule and /unschedule write, as in
// "Registered the scheduled task "eduroam5g": "C:\...\eduroam5g-launcher.exe" /background".
std::string taskRegisteredLine(std::string_view taskName, std::string_view command,
                               std::string_view arguments);
std::string taskRemovedLine(std::string_view taskName);
std::string noTaskLine(std::string_view taskName);
std::string taskRegisterFailureLine(const Failure& failure);
std::string taskRemoveFailureLine(const Failure& failure);

// The log's closing line of a run, as the program words a tool's status:
// "exit status 1", "exit status 0xc0000005".
std::string exitStatusLine(uint32_t status);
