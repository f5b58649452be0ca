// A tool for one end-to-end case, installed as wifiinfoview.exe: it exports a
// fixed scan and, when asked to connect, puts an empty directory where the
// scan file was, so that the clean-up meets a directory.
#include "support/unique_handle_win32.h"

#include <string_view>
#include <windows.h>

namespace {

constexpr std::string_view scan = "SSID,BSSID,Security,RSSI,Quality,Channel,Frequency\n"
                                  "eduroam,02:00:5e:10:00:09,WPA2,-50,100,36,5.180\n";

bool exportScan(const wchar_t* file) {
  UniqueHandle out(
      CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written;
  return out.valid() &&
         WriteFile(out.get(), scan.data(), static_cast<DWORD>(scan.size()), &written, nullptr);
}

bool replaceScanWithDirectory() {
  return DeleteFileW(L"wifi_networks.csv") && CreateDirectoryW(L"wifi_networks.csv", nullptr);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring_view command = argc > 1 ? argv[1] : L"";
  if (argc == 3 && command == L"/scomma")
    return exportScan(argv[2]) ? 0 : 1;
  if (argc == 4 && command == L"/ConnectAP")
    return replaceScanWithDirectory() ? 0 : 1;
  return 2;
}
