// The whole choice from a scan file, as the program makes it: open, read
// through the 4096-byte buffer, records, walk. One benchmark per file named
// on the command line (after Google Benchmark's own flags).
//
// Reports the throughput (MB_per_s in decimal megabytes; bytes_per_second in
// MiB/s), the peak resident memory that one run adds (peak_rss_MB, and
// peak_rss_ratio against the file's size, from VmHWM after resetting it
// through /proc/self/clear_refs), and the memory that a run keeps at its end
// (kept_MB, kept_ratio: for the choice, the records' own count,
// Records::memoryBytes()). The limits read the file the same way and do
// nothing else.
#include "scan_evaluation/choice.h"
#include "support/byte_buffer.h"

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

  uint64_t sizeHint() override {
    struct stat status;
    return ::fstat(descriptor_, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
  }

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

// What one run gave: a failure text, or none; and the bytes it kept.
struct Run {
  std::string failure;
  size_t keptBytes = 0;
};

Run chooseFromFile(const std::string& path) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return {systemFailure("open", path).text};
  Result<Records> records = [&] {
    PosixFile file(descriptor, path);
    return readScan(file);
  }();
  if (!records)
    return {records.failure().text};
  Result<AccessPoint> chosen = chooseAccessPoint(records.value());
  if (!chosen)
    return {chosen.failure().text};
  benchmark::DoNotOptimize(chosen.value().RSSI);
  return {{}, records.value().memoryBytes()};
}

// Limits to compare with: the file through the same 4096-byte reads alone,
// and with every piece copied into one buffer sized from the file's size, as
// the reader keeps them (fresh memory, as the records need).
template <bool keep> Run readFile(const std::string& path) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return {systemFailure("open", path).text};
  PosixFile file(descriptor, path);
  ByteBuffer kept;
  if (Status room = kept.reserve(keep ? file.sizeHint() : 0); !room)
    return {room.failure().text};
  char buffer[scanReadSize];
  for (;;) {
    Result<size_t> count = file.read(buffer);
    if (!count)
      return {count.failure().text};
    if (count.value() == 0)
      break;
    if (keep) {
      if (Status room = kept.reserve(kept.size() + count.value()); !room)
        return {room.failure().text};
      std::memcpy(kept.data() + kept.size(), buffer, count.value());
      kept.grow(count.value());
    }
    benchmark::DoNotOptimize(buffer);
  }
  return {{}, kept.capacity()};
}

// With `reuseMemory`, the heap keeps its pages between runs, so the runs show
// the code's own time without the cost of fresh memory.
// Every run allocates as the first run of a fresh process does: glibc would
// otherwise raise its mmap threshold when the first run frees its records,
// and later runs would reuse heap pages already faulted in.
constexpr int freshThreshold = 128 * 1024;

void fileBenchmark(benchmark::State& state, Run (*job)(const std::string&), const std::string& path,
                   double fileBytes, bool reuseMemory) {
  if (reuseMemory) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)job(path);
  }
  bool peakKnown = resetPeakResidentSize();
  long peakAddedKilobytes = 0;
  size_t keptBytes = 0;
  for (auto _ : state) {
    long before = statusKilobytes("VmRSS");
    peakKnown = peakKnown && resetPeakResidentSize();
    Run run = job(path);
    peakAddedKilobytes = std::max(peakAddedKilobytes, statusKilobytes("VmHWM") - before);
    if (!run.failure.empty()) {
      state.SkipWithError(run.failure.c_str());
      break;
    }
    keptBytes = run.keptBytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  state.counters["MB_per_s"] =
      benchmark::Counter(fileBytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["kept_MB"] = static_cast<double>(keptBytes) / 1e6;
  state.counters["kept_ratio"] = static_cast<double>(keptBytes) / fileBytes;
  if (peakKnown) {
    state.counters["peak_rss_MB"] = static_cast<double>(peakAddedKilobytes) * 1024 / 1e6;
    state.counters["peak_rss_ratio"] = static_cast<double>(peakAddedKilobytes) * 1024 / fileBytes;
  }
  if (reuseMemory) {
    mallopt(M_MMAP_THRESHOLD, freshThreshold);
    mallopt(M_TRIM_THRESHOLD, freshThreshold);
    malloc_trim(0);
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
      bool reuseMemory;
    } jobs[] = {{"choice/", chooseFromFile, false},
                {"choice_reused_memory/", chooseFromFile, true},
                {"limit_read/", readFile<false>, false},
                {"limit_read_keep/", readFile<true>, false}};
    for (const auto& job : jobs)
      benchmark::RegisterBenchmark((job.prefix + file).c_str(), fileBenchmark, job.job, path,
                                   fileBytes, job.reuseMemory)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
