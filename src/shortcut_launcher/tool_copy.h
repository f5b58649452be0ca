// wifiinfoview.exe found for the student: the Start-menu run offers the
// Open dialog when the tool is missing, checks the file chosen and copies it
// beside the program, asking Windows for administrator rights where the
// folder needs them ("/copytool FILE", the launcher itself elevated).
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "shortcut_launcher/run_log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Beside the launch's statuses (launch.h): how "/copytool FILE" ended.
constexpr uint32_t exitToolRefused = 13;    // the file is not the 64-bit wifiinfoview.exe
constexpr uint32_t exitToolCopyFailed = 14; // it could not be read or written

// Far above any WifiInfoView, so that a wrong choice is not read into memory whole.
constexpr uint64_t toolSizeLimit = uint64_t{64} << 20;

enum class ImageKind {
  amd64Program, // a 64-bit (x64) Windows program
  otherProgram, // a Windows program for another processor (32-bit, ARM64)
  notProgram,   // no Windows program at all, or a DLL
};
// What the PE headers at the start of `content` say.
ImageKind imageKind(std::string_view content);

// Whether the last element of `path` names wifiinfoview.exe as Windows
// compares names: ASCII letters in any case, trailing dots and spaces dropped.
bool namesTool(std::string_view path);

// "/copytool FILE": the file to copy; none when the arguments are not that.
std::optional<std::string> copyToolRequest(const std::vector<std::string>& arguments);

// What "/copytool FILE" does, with the rights it was given: the tool beside
// the launcher from `source`, read once, checked and written from what was read.
uint32_t copyToolBesideLauncher(const std::string& source, LauncherPlatform& platform);

// The Start-menu run's offer, when the tool is missing in `installFolder`:
// true when it is there now. Each step's line goes to the window and the log.
bool offerTool(const std::string& installFolder, LauncherPlatform& platform, RunLog& log);
