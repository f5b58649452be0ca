// Locating the tool, with the platform calls it makes passed in: the real
// ones cannot be made to fail under test.
#pragma once

#include <functional>
#include <windows.h>

struct LocateCalls {
  // As GetModuleFileNameW for the program's own executable.
  std::function<DWORD(wchar_t* buffer, DWORD size)> moduleFileName;
  // As GetCurrentDirectoryW.
  std::function<DWORD(DWORD size, wchar_t* buffer)> currentDirectory;
};

LocateCalls systemLocateCalls();

// Sets wifiInfoViewPath: the tool beside the program if the status test finds
// it there, else in the working directory. Stops the program when the
// working directory is needed and `calls` cannot give it.
void locateWifiInfoView(const LocateCalls& calls);
