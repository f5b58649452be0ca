// Scan files built to hurt: each reaches its verdict, and the reader's memory
// stays bounded by the longest record, whatever the file's size.
#include "memory_source.h"
#include "scan_evaluation/choice.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string header = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,"
                           "Security,Company\r\n";

std::string row(std::string_view ssid, std::string_view bssid) {
  return std::string(ssid) + "," + std::string(bssid) + ",802.11ac,-50,80,36,5.5,Open,x\r\n";
}

// `head`, then `count` copies of `filler`, then `tail`, in reads of any size:
// a file too large to hold in a test.
class RepeatingSource : public ByteSource {
public:
  RepeatingSource(std::string head, uint64_t count, char filler, std::string tail)
      : head_(std::move(head)), tail_(std::move(tail)), count_(count), filler_(filler) {}

  Result<size_t> read(std::span<char> buffer) override {
    size_t done = 0;
    while (done < buffer.size()) {
      std::span<char> rest = buffer.subspan(done);
      if (position_ < head_.size()) {
        size_t count = std::min(rest.size(), static_cast<size_t>(head_.size() - position_));
        std::copy_n(head_.data() + position_, count, rest.data());
        done += count;
        position_ += count;
      } else if (position_ < head_.size() + count_) {
        size_t count =
            static_cast<size_t>(std::min<uint64_t>(rest.size(), head_.size() + count_ - position_));
        std::fill_n(rest.data(), count, filler_);
        done += count;
        position_ += count;
      } else {
        uint64_t at = position_ - head_.size() - count_;
        size_t count = std::min(rest.size(), static_cast<size_t>(tail_.size() - at));
        if (count == 0)
          break;
        std::copy_n(tail_.data() + at, count, rest.data());
        done += count;
        position_ += count;
      }
    }
    return done;
  }

private:
  std::string head_, tail_;
  uint64_t count_;
  char filler_;
  uint64_t position_ = 0;
};

using SourceMaker = std::function<std::unique_ptr<ByteSource>()>;

SourceMaker inMemory(std::string scan) {
  return [scan = std::move(scan)] { return std::make_unique<MemorySource>(scan); };
}

SourceMaker repeating(std::string head, uint64_t count, char filler, std::string tail) {
  return [=] { return std::make_unique<RepeatingSource>(head, count, filler, tail); };
}

// The chosen access point's SSID and BSSID, or the failure.
std::string verdictOn(const SourceMaker& scan) {
  Result<AccessPoint> chosen = chooseAccessPoint(*scan());
  if (!chosen)
    return chosen.failure().text;
  return chosen.value().SSID + " " + chosen.value().BSSID;
}

// The most memory the reader holds while it reads the scan, keeping fields 0
// to 6 as the choice does.
size_t peakMemory(const SourceMaker& scan) {
  std::unique_ptr<ByteSource> source = scan();
  RecordReader reader(*source, 7);
  size_t peak = reader.memoryBytes();
  while (true) {
    Result<bool> next = reader.next();
    peak = std::max(peak, reader.memoryBytes());
    if (!next || !next.value())
      return peak;
  }
}

// The window, with room for the fields' places.
const size_t windowMemory = 2 * scanWindowSize;

const std::string noneFound = "no suitable 5G eduroam AP found";

// 2^32 bytes and more in a field that the choice does not read: its row is
// chosen, and a column past it is counted right.
TEST(HostileInput, AFieldOfFourGigabytes) {
  const uint64_t size = (uint64_t{1} << 32) + 5;
  std::string before = "eduroam,AA,802.11ac,-50,80,36,5.5,Open,";
  SourceMaker chosen = repeating(header + before, size, 'x', "\r\n" + row("eduroam", "BB"));
  EXPECT_EQ(verdictOn(chosen), "eduroam AA");
  EXPECT_LE(peakMemory(chosen), windowMemory);
  EXPECT_EQ(verdictOn(repeating(header + before, size, 'x', "\"\r\n")),
            "error reading CSV: parse error on line 2, column " +
                std::to_string(before.size() + size + 1) + ": bare \" in non-quoted-field");
}

// A field that the choice reads is held, and only it.
TEST(HostileInput, OneReadFieldOf64Megabytes) {
  std::string bssid(64 << 20, 'B');
  SourceMaker scan = inMemory(header + row("eduroam", bssid) + row("eduroam", "CC"));
  EXPECT_EQ(verdictOn(scan), "eduroam " + bssid);
  EXPECT_LE(peakMemory(scan), 2 * bssid.size() + windowMemory);
  SourceMaker oneField = inMemory(std::string(64 << 20, 'x'));
  EXPECT_EQ(verdictOn(oneField), noneFound);
  EXPECT_LE(peakMemory(oneField), 2 * (64 << 20) + windowMemory);
}

// Tens of megabytes of commas (one record of as many fields) or of line ends
// (no record at all).
TEST(HostileInput, SeparatorsOnly) {
  const uint64_t size = 32 << 20;
  for (char separator : {',', '\n'}) {
    SCOPED_TRACE(testing::Message() << "separator " << static_cast<int>(separator));
    SourceMaker scan = repeating("", size, separator, "");
    EXPECT_EQ(verdictOn(scan), noneFound);
    EXPECT_LE(peakMemory(scan), windowMemory);
  }
  std::string commas(999999, ',');
  EXPECT_EQ(verdictOn(inMemory(commas + "\r\neduroam,A1,,-50,,,5.5" + commas.substr(6) + "\r\n")),
            "eduroam A1");
}

TEST(HostileInput, AFileOfNulBytes) {
  SourceMaker scan = repeating("", 16 << 20, '\0', "");
  EXPECT_EQ(verdictOn(scan), noneFound);
  EXPECT_LE(peakMemory(scan), 2 * (16 << 20) + windowMemory);
}

TEST(HostileInput, AQuoteThatNeverClosesAtTheEndOfALargeFile) {
  std::string scan = header;
  for (int i = 0; i < 100000; ++i)
    scan += row("eduroam", "AA:BB");
  // Opened on line 100002; the file then goes on for 1000 more lines.
  std::string last = row("eduroam", "CC:DD");
  scan += "\"eduroam,\r\n";
  for (int i = 0; i < 1000; ++i)
    scan += last;
  // Past the last line: its bytes, its line end counting as one, then one on.
  size_t column = (last.size() - 2) + 1 + 1;
  EXPECT_EQ(verdictOn(inMemory(scan)),
            "error reading CSV: record on line 100002; parse error on line "
            "101002, column " +
                std::to_string(column) + ": extraneous or missing \" in quoted-field");
}

TEST(HostileInput, InvalidUtf8Everywhere) {
  // Overlong forms, lone continuation bytes, encoded surrogates, cut-off
  // sequences and bytes that never occur in UTF-8.
  const std::string bad[] = {"\xC0\xAF", "\x80\xBF", "\xED\xA0\x80",
                             "\xE2\x82", "\xFF\xFE", "\xF8\x88\x80\x80\x80"};
  std::string scan = bad[0] + "," + bad[1] + "," + bad[2] + "," + bad[3] + "," + bad[4] + "," +
                     bad[5] + "," + bad[0] + "," + bad[1] + "," + bad[2] + "\r\n";
  for (int i = 0; i < 100000; ++i) {
    const std::string& b = bad[i % 6];
    scan += "edu" + b + "roam," + b + ",\"" + b + "\"," + b + "-40," + b + "," + b + ",5.5" + b +
            "," + b + "," + b + "\r\n";
  }
  scan += row("eduroam", bad[2] + "BSSID" + bad[5]);
  EXPECT_EQ(verdictOn(inMemory(scan)), "eduroam " + bad[2] + "BSSID" + bad[5]);
}

} // namespace
