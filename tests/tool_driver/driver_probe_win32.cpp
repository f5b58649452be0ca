// A test-only program that runs the tool driver as the program does, without
// the rest of the program. Its words, taken in order:
//   check-handle        an inheritable event whose value goes to STANDIN_CHECK_HANDLE
//   export              runWifiInfoViewExport
//   connect XSSID XBSSID  connectToAP; each text is "x" and its bytes in hexadecimal
// After locating it prints "wifiInfoViewPath=PATH"; each failure is printed
// as a line.
#include "support/console.h"
#include "support/wide_win32.h"
#include "tool_driver/locate.h"
#include "tool_driver/system_interface.h"
#include "tool_driver/tool_commands.h"

#include <string>
#include <windows.h>

namespace {

std::string fromHex(std::wstring_view text) {
  std::string bytes;
  for (size_t i = 1; i + 1 < text.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::wstring(text.substr(i, 2)), nullptr, 16));
  return bytes;
}

// The handle stays open until the probe ends; only the handle list keeps it
// from the tool.
void offerInheritableHandle() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  std::wstring name = L"eduroam5g-probe-event-" + std::to_wstring(GetCurrentProcessId());
  HANDLE event = CreateEventW(&inheritable, TRUE, FALSE, name.c_str());
  std::wstring value = std::to_wstring(reinterpret_cast<uintptr_t>(event));
  SetEnvironmentVariableW(L"STANDIN_CHECK_HANDLE", value.c_str());
}

void report(const Status& status) {
  if (!status)
    printLine(status.failure().text);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  WindowsSystem system;
  Result<WifiInfoView> tool = locateWifiInfoView(system);
  if (!tool) {
    printLine("not located: " + tool.failure().text);
    return 100;
  }
  printLine("wifiInfoViewPath=" + tool.value().path);
  for (int i = 1; i < argc; ++i) {
    std::wstring_view word = argv[i];
    if (word == L"check-handle") {
      offerInheritableHandle();
    } else if (word == L"export") {
      report(runWifiInfoViewExport(system, tool.value()));
    } else if (word == L"connect" && i + 2 < argc) {
      report(connectToAP(system, tool.value(), fromHex(argv[i + 1]), fromHex(argv[i + 2])));
      i += 2;
    } else {
      printLine("unknown word: " + narrow(word));
      return 100;
    }
  }
  return 0;
}
