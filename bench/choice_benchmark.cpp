// The whole choice from a scan file, as the program makes it: open, read in
// 4096-byte reads, one pass. One benchmark per file named on the command line
// (after Google Benchmark's own flags).
//
// Reports the throughput (MB_per_s in decimal megabytes; bytes_per_second in
// MiB/s) and the peak resident memory that one run adds (peak_rss_MB, and
// peak_rss_ratio against the file's size, from VmHWM after resetting it
// through /proc/self/clear_refs). The limits read the file the same way and
// do nothing else, or only find its stops.
#include "scan_evaluation/choice.h"
#include "scan_evaluation/stop_finder.h"
#include "visit_stops.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

Failure systemFailure(std::string_view operation, const std::string& path) {
  return Failure{std::string(operation) + " " + path + ": " + std::strerror(errno)};
}

// The scan file through plain POSIX reads, closed when it goes.
class PosixFile final : public ByteSource {
public:
  PosixFile(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  ~PosixFile() override { ::close(descriptor_); }

  Result<size_t> read(std::span<char> buffer) override {
    ssize_t count;
    do
      count = ::read(descriptor_, buffer.data(), buffer.size());
    while (count < 0 && errno == EINTR);
    if (count < 0)
      return systemFailure("read", path_);
    return static_cast<size_t>(count);
  }

private:
  int descriptor_;
  std::string path_;
};

// Kilobytes of one "Name:   123 kB" line of /proc/self/status.
long statusKilobytes(std::string_view name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
      return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
  return -1;
}

// Makes the peak resident size start again from the current one.
bool resetPeakResidentSize() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return clearRefs.good();
}

// A run's failure text, or none.
using Run = std::string;

Run chooseFromFile(const std::string& path) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return systemFailure("open", path).text;
  PosixFile file(descriptor, path);
  Result<AccessPoint> chosen = chooseAccessPoint(file);
  if (!chosen)
    return chosen.failure().text;
  benchmark::DoNotOptimize(chosen.value().RSSI);
  return {};
}

// The limits to compare with: the file through the same 4096-byte reads, each
// read's bytes handed to `look`.
Run readFile(const std::string& path, void (*look)(char* bytes, size_t size)) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return systemFailure("open", path).text;
  PosixFile file(descriptor, path);
  char buffer[scanReadSize + searchSlack] = {};
  for (;;) {
    Result<size_t> count = file.read(std::span(buffer, scanReadSize));
    if (!count)
      return count.failure().text;
    if (count.value() == 0)
      return {};
    look(buffer, count.value());
  }
}

// The reads alone.
Run readOnly(const std::string& path) {
  return readFile(path, [](char* bytes, size_t) { benchmark::DoNotOptimize(bytes); });
}

// The reads, and each stop visited once.
Run readStops(const std::string& path) {
  return readFile(
      path, [](char* bytes, size_t size) { benchmark::DoNotOptimize(visitStops(bytes, size)); });
}

// Every run allocates as the first run of a fresh process does: glibc would
// otherwise raise its mmap threshold when a run frees a large block, and
// later runs would reuse heap pages already faulted in.
constexpr int freshThreshold = 128 * 1024;

void fileBenchmark(benchmark::State& state, Run (*job)(const std::string&), const std::string& path,
                   double fileBytes) {
  bool peakKnown = resetPeakResidentSize();
  long peakAddedKilobytes = 0;
  for (auto _ : state) {
    long before = statusKilobytes("VmRSS");
    peakKnown = peakKnown && resetPeakResidentSize();
    Run run = job(path);
    peakAddedKilobytes = std::max(peakAddedKilobytes, statusKilobytes("VmHWM") - before);
    if (!run.empty()) {
      state.SkipWithError(run.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  state.counters["MB_per_s"] =
      benchmark::Counter(fileBytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = fileBytes / 1e6;
  if (peakKnown) {
    state.counters["peak_rss_MB"] = static_cast<double>(peakAddedKilobytes) * 1024 / 1e6;
    state.counters["peak_rss_ratio"] = static_cast<double>(peakAddedKilobytes) * 1024 / fileBytes;
  }
}

} // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, freshThreshold);
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: choice_benchmark [benchmark flags] SCAN_FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string path = argv[i];
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
      std::perror(path.c_str());
      return 1;
    }
    double fileBytes = static_cast<double>(status.st_size);
    std::string file = path.substr(path.find_last_of('/') + 1);
    const struct {
      const char* prefix;
      Run (*job)(const std::string&);
    } jobs[] = {
        {"choice/", chooseFromFile}, {"limit_read/", readOnly}, {"limit_stops/", readStops}};
    for (const auto& job : jobs)
      benchmark::RegisterBenchmark((job.prefix + file).c_str(), fileBenchmark, job.job, path,
                                   fileBytes)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
