// Scan files built to hurt: each reaches its verdict, and records that were
// read hold the file's bytes and little more.
#include "memory_source.h"
#include "scan_evaluation/choice.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string header = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,"
                           "Security,Company\r\n";

std::string row(std::string_view ssid, std::string_view bssid) {
  return std::string(ssid) + "," + std::string(bssid) + ",802.11ac,-50,80,36,5.5,Open,x\r\n";
}

// The verdict on `scan` read through the 4096-byte buffer: the chosen
// access point's SSID and BSSID, or the failure.
std::string verdictOn(std::string scan) {
  size_t fileSize = scan.size();
  MemorySource source(std::move(scan), scanReadSize);
  Result<Records> records = readScan(source);
  if (!records)
    return records.failure().text;
  // A spare byte, whole pages on Windows, and eight bytes for the length of
  // each field of 254 bytes or more.
  EXPECT_LE(records.value().memoryBytes(), fileSize + fileSize / 16 + 2 * scanReadSize);
  Result<AccessPoint> chosen = chooseAccessPoint(records.value());
  if (!chosen)
    return chosen.failure().text;
  return chosen.value().SSID + " " + chosen.value().BSSID;
}

const std::string noneFound = "no suitable 5G eduroam AP found";

TEST(HostileInput, OneFieldOf64Megabytes) {
  std::string bssid(64 << 20, 'B');
  EXPECT_EQ(verdictOn(header + row("eduroam", bssid)), "eduroam " + bssid);
  EXPECT_EQ(verdictOn(std::string(64 << 20, 'x')), noneFound);
}

TEST(HostileInput, AMillionEmptyFieldsInOneRecord) {
  std::string commas(999999, ',');
  EXPECT_EQ(verdictOn(commas + "\n"), noneFound);
  EXPECT_EQ(verdictOn(commas + "\r\neduroam,A1,,-50,,,5.5" + commas.substr(6) + "\r\n"),
            "eduroam A1");
}

TEST(HostileInput, AFileOfNulBytes) {
  EXPECT_EQ(verdictOn(std::string(16 << 20, '\0')), noneFound);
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
  EXPECT_EQ(verdictOn(scan), "error reading CSV: record on line 100002; parse error on line "
                             "101002, column " +
                                 std::to_string(column) +
                                 ": extraneous or missing \" in quoted-field");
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
  EXPECT_EQ(verdictOn(scan), "eduroam " + bad[2] + "BSSID" + bad[5]);
}

} // namespace
