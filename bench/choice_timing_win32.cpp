// Times the choice as the Windows program makes it: findBestEduroamAP() on
// wifi_networks.csv in the current folder, RUNS times in one process; or,
// with "read" or "stops", a limit to compare with: the file through bare
// 4096-byte ReadFile calls and nothing else, or only its stops found.
//
// Usage: choice_timing RUNS [read|stops]   (in a folder holding wifi_networks.csv)
//
// Every line is key=value pairs split by spaces, except chosen= and failure=,
// whose value is the rest of the line:
//   file_MB=... file_bytes=...
//   run=N run_ms=...                        (one line per run)
//   chosen=Best AP found: ...  or  failure=...   (limits: chosen=read N bytes)
//   runs=... min_ms=... median_ms=... median_MB_per_s=...
//   peak_ws_MB=... peak_ws_ratio=...
// MB are decimal megabytes; the ratios are against the file's size. Exit
// status 0 when every run chose the same access point, 1 when a run failed or
// the runs disagreed, 2 for a wrong command line.
#include "run_sequence/line_format.h"
#include "scan_evaluation/record_reader.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/console.h"
#include "support/number_format.h"
#include "support/result.h"
#include "support/scan_file_name.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "visit_stops.h"

// psapi.h builds on windows.h.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int maxRuns = 1000;

std::string megabytes(double bytes) {
  return formatFixed3(bytes / 1e6);
}

Result<uint64_t> scanFileSize() {
  UniqueHandle file(CreateFileW(widen(scanFileName).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
  if (!file.valid())
    return platformFailure("open", scanFileName, GetLastError());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size))
    return platformFailure("GetFileSizeEx", scanFileName, GetLastError());
  return static_cast<uint64_t>(size.QuadPart);
}

// With _WIN32_WINNT at Windows 10 this is kernel32's K32GetProcessMemoryInfo,
// so no psapi.dll import.
Result<PROCESS_MEMORY_COUNTERS> memoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    return platformFailure("GetProcessMemoryInfo", GetLastError());
  return counters;
}

double secondsPerTick() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency); // never fails from Windows XP on
  return 1.0 / static_cast<double>(frequency.QuadPart);
}

int fail(const Failure& failure) {
  printLine("failure=" + failure.text);
  return 1;
}

// The file read to its end in 4096-byte reads, as the reader reads it, each
// read's bytes handed to `look`: the bytes read.
Result<uint64_t> readFile(void (*look)(char* bytes, size_t size)) {
  UniqueHandle file(CreateFileW(widen(scanFileName).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid())
    return platformFailure("open", scanFileName, GetLastError());
  static char buffer[scanReadSize + searchSlack];
  uint64_t total = 0;
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, scanReadSize, &count, nullptr))
      return platformFailure("read", scanFileName, GetLastError());
    if (count == 0)
      return total;
    look(buffer, count);
    total += count;
  }
}

// Keeps the stop visits from being optimised away.
volatile size_t stopSum;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  int runs = 0;
  std::string_view runsText = argc == 2 || argc == 3 ? argv[1] : "";
  std::string_view mode = argc == 3 ? argv[2] : "";
  void (*limit)(char*, size_t) = nullptr;
  if (mode == "read")
    limit = [](char*, size_t) {};
  else if (mode == "stops")
    limit = [](char* bytes, size_t size) { stopSum = visitStops(bytes, size); };
  auto [end, error] = std::from_chars(runsText.data(), runsText.data() + runsText.size(), runs);
  if (runsText.empty() || error != std::errc() || end != runsText.data() + runsText.size() ||
      runs < 1 || runs > maxRuns || (argc == 3 && limit == nullptr)) {
    std::string usage = "usage: choice_timing RUNS [read|stops]   (1 to " + formatInteger(maxRuns) +
                        ", in a folder holding " + std::string(scanFileName) + ")\n";
    std::fputs(usage.c_str(), stderr);
    return 2;
  }

  Result<uint64_t> fileBytes = scanFileSize();
  if (!fileBytes)
    return fail(fileBytes.failure());
  printLine("file_MB=" + megabytes(static_cast<double>(fileBytes.value())) +
            " file_bytes=" + formatInteger(static_cast<int64_t>(fileBytes.value())));

  const double tickSeconds = secondsPerTick();
  std::vector<double> runMilliseconds;
  std::string firstChoice;
  // The peak counters are lifetime peaks that cannot be reset, and each run
  // frees what it took: later runs hide under the first run's peak, so only
  // the first run's rise is measured.
  Result<PROCESS_MEMORY_COUNTERS> before = memoryCounters();
  if (!before)
    return fail(before.failure());
  Result<PROCESS_MEMORY_COUNTERS> afterFirst = before;

  for (int run = 1; run <= runs; ++run) {
    LARGE_INTEGER start, stop;
    QueryPerformanceCounter(&start);
    Result<uint64_t> bytes = Failure{};
    Result<AccessPoint> ap = Failure{};
    if (limit != nullptr)
      bytes = readFile(limit);
    else
      ap = findBestEduroamAP();
    QueryPerformanceCounter(&stop);
    Result<std::string> chosen = Failure{};
    if (limit != nullptr)
      chosen = bytes ? Result<std::string>(
                           "read " + formatInteger(static_cast<int64_t>(bytes.value())) + " bytes")
                     : Result<std::string>(bytes.failure());
    else
      chosen = ap ? Result<std::string>(bestAPLine(ap.value())) : Result<std::string>(ap.failure());
    if (run == 1) {
      afterFirst = memoryCounters();
      if (!afterFirst)
        return fail(afterFirst.failure());
    }

    double milliseconds = static_cast<double>(stop.QuadPart - start.QuadPart) * tickSeconds * 1e3;
    runMilliseconds.push_back(milliseconds);
    printLine("run=" + formatInteger(run) + " run_ms=" + formatFixed3(milliseconds));

    if (!chosen)
      return fail(chosen.failure());
    std::string choice = chosen.value();
    if (run == 1) {
      firstChoice = choice;
      printLine("chosen=" + choice);
    } else if (choice != firstChoice) {
      return fail(Failure{"run " + formatInteger(run) + " chose otherwise: " + choice});
    }
  }

  double medianMilliseconds = median(runMilliseconds);
  printLine("runs=" + formatInteger(runs) + " min_ms=" +
            formatFixed3(*std::min_element(runMilliseconds.begin(), runMilliseconds.end())) +
            " median_ms=" + formatFixed3(medianMilliseconds) + " median_MB_per_s=" +
            formatFixed3(static_cast<double>(fileBytes.value()) / 1e3 / medianMilliseconds));

  // Under Wine the working set is Linux's VmRSS and its peak VmHWM.
  double peakWorkingSet = static_cast<double>(afterFirst.value().PeakWorkingSetSize) -
                          static_cast<double>(before.value().WorkingSetSize);
  printLine("peak_ws_MB=" + megabytes(peakWorkingSet) + " peak_ws_ratio=" +
            formatFixed3(peakWorkingSet / static_cast<double>(fileBytes.value())));
  return 0;
}
