#include "test_support/test_support_win32.h"

#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

fs::path buildDirectory() {
  std::wstring buffer(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(length);
  return fs::path(buffer).parent_path().parent_path();
}

fs::path standInToolPath() {
  return buildDirectory() / L"tools" / L"wifiinfoview.exe";
}

TemporaryDirectory::TemporaryDirectory() : TemporaryDirectory(fs::temp_directory_path()) {}

TemporaryDirectory::TemporaryDirectory(const fs::path& base) {
  // Another process may hold a name; any other failure would only repeat.
  constexpr int tries = 100;
  static unsigned counter = 0;
  DWORD code = 0;
  for (int i = 0; i < tries; ++i) {
    fs::path candidate = base / (L"eduroam5g-test-" + std::to_wstring(GetCurrentProcessId()) +
                                 L"-" + std::to_wstring(++counter));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    code = GetLastError();
    if (code != ERROR_ALREADY_EXISTS)
      break;
  }
  // Going on without the folder would write into the working directory.
  std::fflush(stdout);
  std::fprintf(stderr, "cannot make a temporary folder under %s: %s\n",
               narrow(base.wstring()).c_str(), systemText(code).c_str());
  std::_Exit(EXIT_FAILURE);
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(path_, error))
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove_all(path_, error);
}

namespace {

UniqueHandle createCaptureFile(const fs::path& file) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return UniqueHandle(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

UniqueHandle openNullInput() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return UniqueHandle(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));
}

// The record escapes backslashes and line ends.
std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == '\\' ? '\\' : '?';
  }
  return out;
}

} // namespace

ProcessOutcome runProgram(const fs::path& program, const ProcessOptions& options) {
  ProcessOutcome outcome;
  outcome.exitCode = 0xFFFFFFFF;
  TemporaryDirectory captures;
  UniqueHandle output = createCaptureFile(captures / L"stdout");
  UniqueHandle error = createCaptureFile(captures / L"stderr");
  UniqueHandle input = openNullInput();
  if (!output.valid() || !error.valid() || !input.valid()) {
    ADD_FAILURE() << "cannot open the capture files, error " << GetLastError();
    return outcome;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = error.get();

  std::wstring commandLine =
      options.commandLine.empty() ? L"\"" + program.wstring() + L"\"" : options.commandLine;
  std::optional<std::wstring> environment = options.environment;
  PROCESS_INFORMATION process{};
  UniqueHandle restricted;
  if (options.withoutAdministratorRights) {
    UniqueHandle own;
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    SID_AND_ATTRIBUTES denyOnly{administrators, 0};
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, own.receive()) ||
        !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) ||
        !CreateRestrictedToken(own.get(), 0, 1, &denyOnly, 0, nullptr, 0, nullptr,
                               restricted.receive())) {
      ADD_FAILURE() << "cannot make a token without administrator rights, error " << GetLastError();
      return outcome;
    }
  }
  const wchar_t* folder =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  wchar_t* block = environment ? environment->data() : nullptr;
  BOOL started =
      restricted.valid()
          ? CreateProcessAsUserW(restricted.get(), program.c_str(), commandLine.data(), nullptr,
                                 nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block, folder, &startup,
                                 &process)
          : CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                           CREATE_UNICODE_ENVIRONMENT, block, folder, &startup, &process);
  if (!started) {
    ADD_FAILURE() << "cannot start " << program.string() << ", error " << GetLastError();
    return outcome;
  }
  UniqueHandle processHandle(process.hProcess);
  UniqueHandle threadHandle(process.hThread);
  WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(processHandle.get(), &exitCode);
  outcome.exitCode = exitCode;
  output.reset();
  error.reset();
  outcome.standardOutput = readFileBytes(captures / L"stdout");
  outcome.standardError = readFileBytes(captures / L"stderr");
  return outcome;
}

std::wstring environmentWith(const std::vector<std::wstring>& changes) {
  // Keyed by upper-cased name, keeping each entry's own spelling.
  std::map<std::wstring, std::wstring> entries;
  auto key = [](std::wstring name) {
    for (auto& c : name)
      c = static_cast<wchar_t>(towupper(c));
    return name;
  };
  EnvironmentStrings block(GetEnvironmentStringsW());
  for (const wchar_t* entry = block.get(); *entry; entry += wcslen(entry) + 1) {
    std::wstring text(entry);
    if (text.front() != L'=') // the per-drive directories, not variables
      entries[key(text.substr(0, text.find(L'=', 1)))] = text;
  }
  for (const std::wstring& change : changes) {
    size_t equals = change.find(L'=', 1);
    std::wstring name = key(change.substr(0, equals));
    if (equals == change.size() - 1)
      entries.erase(name);
    else
      entries[name] = change;
  }
  std::wstring result;
  for (const auto& [name, entry] : entries) {
    result += entry;
    result.push_back(L'\0');
  }
  result.push_back(L'\0');
  return result;
}

std::string systemText(DWORD code) {
  for (DWORD language : {DWORD(0x0409), DWORD(0)}) {
    LocalMemory<wchar_t*> text;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(text.receive()), 0, nullptr);
    if (length == 0)
      continue;
    std::wstring message(text.get(), length);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n'))
      message.pop_back();
    return narrow(message);
  }
  ADD_FAILURE() << "the system has no text for code " << code;
  return {};
}

std::string versionText(const fs::path& program, const wchar_t* name) {
  DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
  std::vector<char> info(size);
  std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  wchar_t* value = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, info.data()) ||
      !VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
    return "(missing)";
  return narrow(std::wstring(value, wcsnlen(value, length)));
}

std::string readFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<StandInRecord> readStandInRecords(const fs::path& file) {
  std::vector<StandInRecord> records;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    size_t space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : unescaped(line.substr(space + 1));
    if (key == "start")
      records.emplace_back();
    else if (key == "command-line")
      records.back().commandLine = value;
    else if (key == "argument")
      records.back().arguments.push_back(value);
    else if (key == "environment")
      records.back().environment.push_back(value);
    else if (key == "stdin")
      records.back().standardInput = value;
    else if (key == "stdout")
      records.back().standardOutput = value;
    else if (key == "stderr")
      records.back().standardError = value;
    else if (key == "check-handle")
      records.back().checkHandle = value;
  }
  return records;
}

bool wlanStandInThere() {
  return GetEnvironmentVariableW(L"WLAN_STANDIN_STATE", nullptr, 0) != 0;
}

std::string changeWlanStandIn(const std::string& arguments) {
  fs::path control = buildDirectory() / L"tests" / L"wlan_control.exe";
  ProcessOptions options;
  options.commandLine = L"\"" + control.wstring() + L"\" " + widen(arguments);
  ProcessOutcome outcome = runProgram(control, options);
  EXPECT_EQ(outcome.exitCode, 0u) << arguments << ": " << outcome.standardError;
  return outcome.standardOutput;
}
