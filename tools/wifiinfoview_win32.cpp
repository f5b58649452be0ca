// The project's stand-in for the outside Wi-Fi tool, built as wifiinfoview.exe
// for the tests and the demo. It does no radio work; it answers the two
// command lines the program uses:
//
//   wifiinfoview.exe /scomma FILE           writes a scan file to FILE
//   wifiinfoview.exe /ConnectAP SSID BSSID  "connects" (does nothing else)
//
// Any other command line: a usage line on standard error and exit code 2.
//
// Settings, read from the environment (the program passes its own on):
//   STANDIN_SCAN_SOURCE=PATH        /scomma copies this file's bytes into FILE;
//                                   unset: a small built-in scan (below)
//   STANDIN_EXPORT_SKIPS_SCAN=1     /scomma writes no file at all
//   STANDIN_EDUROAM_FROM=SECONDS    eduroam comes in range at this instant (whole
//                                   seconds since 1970 UTC, decimal): before it,
//                                   /scomma leaves out the lines that begin with
//                                   "eduroam,"
//   STANDIN_EXPORT_SLEEP=MS         /scomma waits this many milliseconds first
//   STANDIN_EXPORT_EXIT=N           exit code of /scomma, decimal or 0x hex (default 0);
//                                   the scan file is written whatever the code
//   STANDIN_CONNECT_EXIT=N          exit code of /ConnectAP, the same way
//   STANDIN_CONNECT_DELETES_SCAN=1  /ConnectAP deletes wifi_networks.csv from
//                                   the working directory
//   STANDIN_STDOUT=TEXT             written with a line feed to standard output
//   STANDIN_STDERR=TEXT             written with a line feed to standard error
//   STANDIN_CHECK_HANDLE=N          a handle value (decimal) of the starting
//                                   process: the record tells whether that value
//                                   is open here, and as what
//   STANDIN_RECORD=PATH             appends a record of this start to PATH
//   STANDIN_STARTS=PATH             appends one line per start to PATH: the
//                                   instant in milliseconds since 1970 UTC,
//                                   then each argument after the program's
//                                   name, each after a space, as in the record
//   WLAN_STANDIN_STATE=FOLDER       the state of the Native Wifi stand-in
//                                   (tests/wlan/wlan_state_win32.h): a
//                                   /ConnectAP that succeeds also connects its
//                                   first interface to that access point, with
//                                   the frequency and signal of its row in the
//                                   scan /scomma writes now; an access point
//                                   the scan does not show gives exit code 1
// A setting that cannot be carried out (unreadable source, bad number) is
// reported on standard error and gives exit code 2.
//
// The record: UTF-8, every line ending in a line feed, one block per start:
//   start
//   command-line TEXT       the raw command line (GetCommandLineW)
//   argument TEXT           one line per argument as CommandLineToArgvW splits
//                           the command line, the program's name first
//   environment TEXT        one line per entry of the environment block, in order
//   stdin WHAT
//   stdout WHAT
//   stderr WHAT
//   check-handle closed | check-handle open NAME   (with STANDIN_CHECK_HANDLE only)
//   end
// In TEXT a backslash is written "\\", a line feed "\n", a carriage return
// "\r", and a UTF-16 unit that is not part of a valid pair "\uXXXX" (four
// upper-case hexadecimal digits); everything else is plain UTF-8.
// WHAT is "none" (no handle) or a kind and an access, as in "null-device read":
// kinds null-device (the same device that opening "NUL" gives), console, file,
// pipe, character-device, unknown; accesses read, write, read-write, none.

#include "shortcut_launcher/clock.h"
#include "support/grown_string.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "wlan/wlan_state_win32.h"

// shellapi.h and winternl.h build on windows.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <winternl.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view builtInScan =
    "Network,Address,Security,Signal,Quality,Channel,Frequency\n"
    "eduroam,02:00:00:00:00:01,WPA2-Enterprise,-61,70,36,5.180\n"
    "eduroam,02:00:00:00:00:02,WPA2-Enterprise,-48,85,6,2.437\n"
    "eduroam,02:00:00:00:00:03,WPA2-Enterprise,-55,78,149,5.745\n"
    "guest,02:00:00:00:00:04,Open,-40,95,44,5.220\n";

// An empty value counts as unset.
std::optional<std::wstring> setting(const wchar_t* name) {
  std::optional<std::u16string> value = grownString([&](std::span<char16_t> buffer) {
    return GetEnvironmentVariableW(name, wideUnits(buffer), static_cast<DWORD>(buffer.size()));
  });
  if (!value)
    return std::nullopt;
  return std::wstring(value->begin(), value->end());
}

bool isOn(const wchar_t* name) {
  return setting(name) == L"1";
}

std::optional<uint64_t> parseNumber(const std::wstring& text) {
  bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
  size_t used = 0;
  try {
    uint64_t value = std::stoull(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    if (used == text.size() - (hex ? 2 : 0))
      return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

void writeAll(HANDLE handle, std::string_view bytes) {
  DWORD written;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

[[noreturn]] void settingFault(std::string_view text) {
  writeAll(GetStdHandle(STD_ERROR_HANDLE), "wifiinfoview stand-in: " + std::string(text) + "\n");
  ExitProcess(2);
}

uint32_t exitCodeSetting(const wchar_t* name) {
  std::optional<std::wstring> text = setting(name);
  if (!text)
    return 0;
  std::optional<uint64_t> code = parseNumber(*text);
  if (!code || *code > UINT32_MAX)
    settingFault("not an exit code: " + narrow(*text));
  return static_cast<uint32_t>(*code);
}

bool isHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

std::string escaped(std::wstring_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\\') {
      out += "\\\\";
    } else if (c == L'\n') {
      out += "\\n";
    } else if (c == L'\r') {
      out += "\\r";
    } else if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      out += narrow(text.substr(i, 2));
      ++i;
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      char unit[8];
      std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
      out += unit;
    } else {
      out += narrow(text.substr(i, 1));
    }
  }
  return out;
}

std::wstring objectName(HANDLE handle) {
  alignas(8) unsigned char buffer[4096];
  ULONG length = 0;
  if (NtQueryObject(handle, ObjectNameInformation, buffer, sizeof buffer, &length) != 0)
    return {};
  auto* name = reinterpret_cast<UNICODE_STRING*>(buffer);
  return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

std::string access(HANDLE handle) {
  PUBLIC_OBJECT_BASIC_INFORMATION basic{};
  ULONG length = 0;
  if (NtQueryObject(handle, ObjectBasicInformation, &basic, sizeof basic, &length) != 0)
    return "unknown";
  bool read = basic.GrantedAccess & FILE_READ_DATA;
  bool write = basic.GrantedAccess & FILE_WRITE_DATA;
  return read && write ? "read-write" : read ? "read" : write ? "write" : "none";
}

// What a standard handle is. The null device is told by its object name,
// compared with that of our own open of "NUL", which works under Windows
// (\Device\Null) and Wine alike.
std::string describe(HANDLE handle, const std::wstring& nullDeviceName) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    return "none";
  DWORD mode;
  std::string kind;
  switch (GetFileType(handle)) {
  case FILE_TYPE_CHAR:
    if (GetConsoleMode(handle, &mode))
      kind = "console";
    else if (!nullDeviceName.empty() && objectName(handle) == nullDeviceName)
      kind = "null-device";
    else
      kind = "character-device";
    break;
  case FILE_TYPE_DISK:
    kind = "file";
    break;
  case FILE_TYPE_PIPE:
    kind = "pipe";
    break;
  default:
    kind = "unknown";
  }
  return kind + " " + access(handle);
}

std::string checkedHandle(const std::wstring& value) {
  std::optional<uint64_t> number = parseNumber(value);
  if (!number)
    settingFault("not a handle value: " + narrow(value));
  auto handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(*number));
  DWORD flags;
  if (!GetHandleInformation(handle, &flags))
    return "closed";
  return "open " + escaped(objectName(handle));
}

std::string record(const std::vector<std::wstring>& arguments) {
  std::string out = "start\n";
  out += "command-line " + escaped(GetCommandLineW()) + "\n";
  for (const std::wstring& argument : arguments)
    out += "argument " + escaped(argument) + "\n";
  EnvironmentStrings block(GetEnvironmentStringsW());
  for (const wchar_t* entry = block.get(); entry && *entry; entry += wcslen(entry) + 1)
    out += "environment " + escaped(entry) + "\n";

  UniqueHandle nullDevice(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  std::wstring nullDeviceName = nullDevice.valid() ? objectName(nullDevice.get()) : L"";
  out += "stdin " + describe(GetStdHandle(STD_INPUT_HANDLE), nullDeviceName) + "\n";
  out += "stdout " + describe(GetStdHandle(STD_OUTPUT_HANDLE), nullDeviceName) + "\n";
  out += "stderr " + describe(GetStdHandle(STD_ERROR_HANDLE), nullDeviceName) + "\n";
  if (std::optional<std::wstring> value = setting(L"STANDIN_CHECK_HANDLE"))
    out += "check-handle " + checkedHandle(*value) + "\n";
  out += "end\n";
  return out;
}

void appendRecord(const std::wstring& file, std::string_view text) {
  UniqueHandle out(CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid())
    settingFault("cannot open the record file " + narrow(file));
  writeAll(out.get(), text);
}

std::string readWhole(const std::wstring& file) {
  UniqueHandle in(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.valid())
    settingFault("cannot read the scan source " + narrow(file));
  std::string bytes;
  char chunk[4096];
  DWORD got;
  while (ReadFile(in.get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  return bytes;
}

bool eduroamInRange() {
  std::optional<std::wstring> from = setting(L"STANDIN_EDUROAM_FROM");
  if (!from)
    return true;
  std::optional<uint64_t> seconds = parseNumber(*from);
  if (!seconds || *seconds > INT64_MAX)
    settingFault("not an instant: " + narrow(*from));
  return secondsNow() >= static_cast<int64_t>(*seconds);
}

std::string withoutEduroam(std::string_view scan) {
  std::string kept;
  for (size_t start = 0; start < scan.size();) {
    size_t end = scan.find('\n', start);
    end = end == std::string_view::npos ? scan.size() : end + 1;
    std::string_view line = scan.substr(start, end - start);
    if (line.substr(0, 8) != "eduroam,")
      kept += line;
    start = end;
  }
  return kept;
}

std::string currentScan() {
  std::optional<std::wstring> source = setting(L"STANDIN_SCAN_SOURCE");
  std::string scan = source ? readWhole(*source) : std::string(builtInScan);
  return eduroamInRange() ? scan : withoutEduroam(scan);
}

uint32_t exportScan(const std::wstring& file) {
  if (std::optional<std::wstring> wait = setting(L"STANDIN_EXPORT_SLEEP")) {
    std::optional<uint64_t> milliseconds = parseNumber(*wait);
    if (!milliseconds || *milliseconds > INFINITE - 1)
      settingFault("not a wait: " + narrow(*wait));
    Sleep(static_cast<DWORD>(*milliseconds));
  }
  if (!isOn(L"STANDIN_EXPORT_SKIPS_SCAN")) {
    std::string scan = currentScan();
    UniqueHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid())
      return 1;
    writeAll(out.get(), scan);
  }
  return exitCodeSetting(L"STANDIN_EXPORT_EXIT");
}

std::vector<std::string> csvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      fields.push_back(std::exchange(field, {}));
    else if (c != '\r')
      field += c;
  }
  fields.push_back(field);
  return fields;
}

// "5.180" (GHz) in kHz.
std::optional<uint32_t> kilohertz(const std::string& gigahertz) {
  size_t dot = gigahertz.find('.');
  std::string digits = gigahertz.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : gigahertz.substr(dot + 1);
  if (digits.empty() || fraction.size() > 6)
    return std::nullopt;
  fraction.resize(6, '0');
  std::optional<uint64_t> whole = parseNumber(widen(digits + fraction));
  if (!whole || *whole > UINT32_MAX)
    return std::nullopt;
  return static_cast<uint32_t>(*whole);
}

// The stand-in Native Wifi connection follows the connect: the access point
// as the scan shows it.
uint32_t moveConnection(const std::wstring& ssid, const std::wstring& bssid) {
  std::string scan = currentScan();
  bool header = true;
  for (size_t start = 0; start < scan.size();) {
    size_t end = std::min(scan.find('\n', start), scan.size());
    std::vector<std::string> row = csvFields(std::string_view(scan).substr(start, end - start));
    start = end + 1;
    if (std::exchange(header, false))
      continue;
    // The columns the program reads: the name, the address, the signal and
    // the frequency.
    auto column = [&](size_t index) { return index < row.size() ? row[index] : std::string(); };
    if (column(0) != narrow(ssid) ||
        CompareStringOrdinal(widen(column(1)).c_str(), -1, bssid.c_str(), -1, TRUE) != CSTR_EQUAL)
      continue;
    std::optional<uint32_t> frequency = kilohertz(column(6));
    std::optional<uint64_t> signal = parseNumber(widen(column(3).substr(1)));
    if (!frequency || column(3).substr(0, 1) != "-" || !signal ||
        !appendStandinLine({"connect", "0", narrow(ssid), column(1), std::to_string(*frequency),
                            std::to_string(-static_cast<int64_t>(*signal))}))
      break;
    return 0;
  }
  writeAll(GetStdHandle(STD_ERROR_HANDLE), "wifiinfoview stand-in: no access point " +
                                               narrow(bssid) + " of " + narrow(ssid) +
                                               " in the scan\n");
  return 1;
}

uint32_t connect(const std::wstring& ssid, const std::wstring& bssid) {
  if (isOn(L"STANDIN_CONNECT_DELETES_SCAN"))
    DeleteFileW(L"wifi_networks.csv");
  uint32_t code = exitCodeSetting(L"STANDIN_CONNECT_EXIT");
  if (code == 0 && setting(L"WLAN_STANDIN_STATE"))
    return moveConnection(ssid, bssid);
  return code;
}

std::vector<std::wstring> splitCommandLine() {
  int count = 0;
  LocalMemory<wchar_t**> split(CommandLineToArgvW(GetCommandLineW(), &count));
  return std::vector<std::wstring>(split.get(), split.get() + (split.valid() ? count : 0));
}

bool is(const std::wstring& argument, const wchar_t* word) {
  return CompareStringOrdinal(argument.c_str(), -1, word, -1, TRUE) == CSTR_EQUAL;
}

} // namespace

void appendStart(const std::wstring& file, const std::vector<std::wstring>& arguments) {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  uint64_t milliseconds = (ticks - 116444736000000000ULL) / 10000;
  std::string line = std::to_string(milliseconds);
  for (size_t i = 1; i < arguments.size(); ++i) {
    line += ' ';
    line += escaped(arguments[i]);
  }
  line += '\n';
  appendRecord(file, line);
}

int wmain() {
  std::vector<std::wstring> arguments = splitCommandLine();
  if (std::optional<std::wstring> file = setting(L"STANDIN_STARTS"))
    appendStart(*file, arguments);
  if (std::optional<std::wstring> file = setting(L"STANDIN_RECORD"))
    appendRecord(*file, record(arguments));
  if (std::optional<std::wstring> text = setting(L"STANDIN_STDOUT"))
    writeAll(GetStdHandle(STD_OUTPUT_HANDLE), narrow(*text) + "\n");
  if (std::optional<std::wstring> text = setting(L"STANDIN_STDERR"))
    writeAll(GetStdHandle(STD_ERROR_HANDLE), narrow(*text) + "\n");

  if (arguments.size() == 3 && is(arguments[1], L"/scomma"))
    ExitProcess(exportScan(arguments[2]));
  if (arguments.size() == 4 && is(arguments[1], L"/ConnectAP"))
    ExitProcess(connect(arguments[2], arguments[3]));
  writeAll(GetStdHandle(STD_ERROR_HANDLE),
           "usage: wifiinfoview.exe /scomma FILE | /ConnectAP SSID BSSID\n");
  return 2;
}
