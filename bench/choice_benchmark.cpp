// The whole choice from a scan file, as the program makes it: open, read
// through the 4096-byte buffer, records, walk. One benchmark per file named
// on the command line (after Google Benchmark's own flags).
//
// Reports the throughput (MB_per_s in decimal megabytes; bytes_per_second in
// MiB/s), the peak resident memory that one run adds (peak_rss_MB, and
// peak_rss_ratio against the file's size, from VmHWM after resetting it
// through /proc/self/clear_refs), and the memory that the records account for
// (records_MB, records_ratio: Records::memoryBytes()).
#include "scan_evaluation/choice.h"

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

struct Run {
  Result<AccessPoint> chosen;
  size_t recordBytes;
};

Run chooseFromFile(const std::string& path) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return {systemFailure("open", path), 0};
  Result<Records> records = [&] {
    PosixFile file(descriptor, path);
    return readScan(file);
  }();
  if (!records)
    return {records.failure(), 0};
  return {chooseAccessPoint(records.value()), records.value().memoryBytes()};
}

void chooseBenchmark(benchmark::State& state, const std::string& path, double fileBytes) {
  bool peakKnown = resetPeakResidentSize();
  long peakAddedKilobytes = 0;
  size_t recordBytes = 0;
  for (auto _ : state) {
    long before = statusKilobytes("VmRSS");
    peakKnown = peakKnown && resetPeakResidentSize();
    Run run = chooseFromFile(path);
    peakAddedKilobytes = std::max(peakAddedKilobytes, statusKilobytes("VmHWM") - before);
    if (!run.chosen) {
      state.SkipWithError(run.chosen.failure().text.c_str());
      break;
    }
    recordBytes = run.recordBytes;
    benchmark::DoNotOptimize(run.chosen.value().RSSI);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  state.counters["MB_per_s"] =
      benchmark::Counter(fileBytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["records_MB"] = static_cast<double>(recordBytes) / 1e6;
  state.counters["records_ratio"] = static_cast<double>(recordBytes) / fileBytes;
  if (peakKnown) {
    state.counters["peak_rss_MB"] = static_cast<double>(peakAddedKilobytes) * 1024 / 1e6;
    state.counters["peak_rss_ratio"] = static_cast<double>(peakAddedKilobytes) * 1024 / fileBytes;
  }
}

} // namespace

int main(int argc, char** argv) {
  // Every run allocates as the first run of a fresh process does: glibc would
  // otherwise raise its mmap threshold when the first run frees its records,
  // and later runs would reuse heap pages already faulted in.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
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
    std::string name = "choice/" + path.substr(path.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(name.c_str(), chooseBenchmark, path, fileBytes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
