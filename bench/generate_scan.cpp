// Writes a scan file of realistic shape for the benchmark: a header and ROWS
// access points of nine fields, CRLF line ends, some quoted names, eduroam
// and other networks on 2.4, 5 and 6 GHz. The same seed gives the same file.
//
// Usage: generate_scan ROWS SEED OUTPUT
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }

  // In [0, bound); the bias is far too small to matter here.
  uint64_t below(uint64_t bound) { return next() % bound; }

  template <typename T, size_t N> const T& pick(const std::array<T, N>& items) {
    return items[below(N)];
  }

private:
  uint64_t state_;
};

// Names as the tool writes them: quoted when they hold a comma or a quote.
constexpr std::array<std::string_view, 16> networks = {
    "eduroam",
    "eduroam",
    "eduroam",
    "EDUROAM",
    "Eduroam",
    "UniCampus-Guest",
    "UniCampus-Guest",
    "UniCampus-Staff",
    "\"Cafe Luna, Free WiFi\"",
    "\"Say \"\"hello\"\"\"",
    "eduroam-guest",
    "DIRECT-7F-HP LaserJet",
    "FRITZ!Box 7590 XQ",
    "Vodafone-5G-2A1C",
    "\xC3\x9C"
    "nicafe",
    "",
};

struct Band {
  std::string_view phy;
  int firstChannel;
  int channelStep;
  int channels;
  int firstMegahertz; // of the first channel
};

constexpr std::array<Band, 3> bands = {{
    {"802.11n", 1, 1, 13, 2412},
    {"802.11ac", 36, 4, 25, 5180},
    {"802.11ax", 1, 4, 59, 5955},
}};

constexpr std::array<std::string_view, 5> securities = {"WPA2-Enterprise", "WPA2-Enterprise",
                                                        "WPA3-Enterprise", "WPA2-Personal", "Open"};

constexpr std::array<std::string_view, 6> companies = {
    "Cisco", "\"Aruba, HPE\"", "Ubiquiti", "AVM", "Huawei", "\"TP-Link, Inc.\""};

void appendHexByte(std::string& out, uint64_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  out += digits[(value >> 4) & 15];
  out += digits[value & 15];
}

void appendRow(std::string& out, Random& random) {
  out += random.pick(networks);
  out += ',';
  for (int i = 0; i < 6; ++i) {
    if (i != 0)
      out += ':';
    appendHexByte(out, random.next());
  }
  const Band& band = random.pick(bands);
  int channelIndex = static_cast<int>(random.below(static_cast<uint64_t>(band.channels)));
  int rssi = -30 - static_cast<int>(random.below(66));
  int quality = std::min(100, 2 * (rssi + 100));
  int megahertz = band.firstMegahertz + 5 * band.channelStep * channelIndex;
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ",%.*s,%d,%d,%d,%d.%03d,",
                static_cast<int>(band.phy.size()), band.phy.data(), rssi, quality,
                band.firstChannel + band.channelStep * channelIndex, megahertz / 1000,
                megahertz % 1000);
  out += numbers;
  out += random.pick(securities);
  out += ',';
  out += random.pick(companies);
  out += "\r\n";
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: generate_scan ROWS SEED OUTPUT\n");
    return 2;
  }
  uint64_t rows = std::strtoull(argv[1], nullptr, 10);
  Random random(std::strtoull(argv[2], nullptr, 10));
  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  std::string chunk = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,Security,"
                      "Company\r\n";
  bool written = true;
  for (uint64_t row = 0; row < rows && written; ++row) {
    appendRow(chunk, random);
    if (chunk.size() >= (1 << 20)) {
      written = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
      chunk.clear();
    }
  }
  written = written && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
