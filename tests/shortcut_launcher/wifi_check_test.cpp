#include "shortcut_launcher/wifi_check.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t now = 1'800'000'000;

WifiLink eduroamAt(uint32_t kHz, int32_t rssi, std::string BSSID = "3C:51:0E:4A:10:01") {
  return WifiLink{true, "eduroam", std::move(BSSID), kHz, rssi};
}

WifiReading on(std::vector<WifiLink> links) {
  return WifiReading{false, std::move(links)};
}

const char* name(Verdict verdict) {
  switch (verdict) {
  case Verdict::unreadable:
    return "unreadable";
  case Verdict::runBelowFiveGHz:
    return "runBelowFiveGHz";
  case Verdict::runWeakSignal:
    return "runWeakSignal";
  case Verdict::detailsRefused:
    return "detailsRefused";
  case Verdict::automaticOff:
    return "automaticOff";
  case Verdict::accessPointHeld:
    return "accessPointHeld";
  case Verdict::weakTooSoon:
    return "weakTooSoon";
  case Verdict::runLimitReached:
    return "runLimitReached";
  case Verdict::weakSettled:
    return "weakSettled";
  case Verdict::onFiveGHz:
    return "onFiveGHz";
  case Verdict::bandUnknown:
    return "bandUnknown";
  case Verdict::otherNetwork:
    return "otherNetwork";
  case Verdict::notConnected:
    return "notConnected";
  }
  return "?";
}

// The band is the centre frequency's: 2.4 GHz and 6 GHz share channel
// numbers (channel 1 is 2.412 GHz or 5.955 GHz).
TEST(CheckConnection, RunsOnlyOnEduroamBelowFiveGHzOrWeakAbove) {
  const WifiLink off{false, "eduroam", "3C:51:0E:4A:10:09", 2'412'000, -40};
  const WifiLink other{true, "eduroam-guest", "02:00:00:00:00:01", 2'412'000, -40};
  const struct {
    const char* what;
    WifiReading reading;
    bool automaticOn;
    Verdict verdict;
  } cases[] = {
      {"2.4 GHz channel 1", on({eduroamAt(2'412'000, -40)}), true, Verdict::runBelowFiveGHz},
      {"6 GHz channel 1", on({eduroamAt(5'955'000, -40)}), true, Verdict::onFiveGHz},
      {"4.9 GHz", on({eduroamAt(4'940'000, -40)}), true, Verdict::runBelowFiveGHz},
      {"5 GHz exactly", on({eduroamAt(5'000'000, -40)}), true, Verdict::onFiveGHz},
      {"5 GHz at the threshold", on({eduroamAt(5'180'000, -75)}), true, Verdict::onFiveGHz},
      {"5 GHz past the threshold", on({eduroamAt(5'180'000, -76)}), true, Verdict::runWeakSignal},
      {"6 GHz weak", on({eduroamAt(6'115'000, -90)}), true, Verdict::runWeakSignal},
      {"2.4 GHz weak", on({eduroamAt(2'437'000, -90)}), true, Verdict::runBelowFiveGHz},
      {"no frequency", on({eduroamAt(0, -40)}), true, Verdict::bandUnknown},
      {"name in capitals", on({{true, "EduRoam", "X", 2'412'000, -40}}), true,
       Verdict::runBelowFiveGHz},
      {"name with a space", on({{true, "eduroam ", "X", 2'412'000, -40}}), true,
       Verdict::otherNetwork},
      {"another network", on({other}), true, Verdict::otherNetwork},
      {"eduroam not connected", on({off}), true, Verdict::notConnected},
      {"no interface", on({}), true, Verdict::notConnected},
      {"second interface on eduroam", on({off, other, eduroamAt(2'462'000, -60)}), true,
       Verdict::runBelowFiveGHz},
      {"details refused", WifiReading{true, {}}, true, Verdict::detailsRefused},
      {"off, below 5 GHz", on({eduroamAt(2'412'000, -40)}), false, Verdict::automaticOff},
      {"off, weak", on({eduroamAt(5'180'000, -80)}), false, Verdict::automaticOff},
      {"off, details refused", WifiReading{true, {}}, false, Verdict::automaticOff},
      {"off, another network", on({other}), false, Verdict::otherNetwork},
      {"off, on 5 GHz", on({eduroamAt(5'180'000, -40)}), false, Verdict::onFiveGHz},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(name(checkConnection(c.reading, {}, now, c.automaticOn).verdict), name(c.verdict))
        << c.what;
}

RunMemory ran(std::initializer_list<PastRun> runs) {
  RunMemory memory;
  memory.runs = runs;
  return memory;
}
RunMemory settledOn(std::string BSSID) {
  RunMemory memory;
  memory.settledBSSID = std::move(BSSID);
  return memory;
}

// What the bounds remember, against a look at `now` on `link`.
TEST(CheckConnection, BoundsHoldBackRunsThatWouldRepeatThemselves) {
  const WifiLink hall = eduroamAt(2'437'000, -52, "AA:00:00:00:00:01");
  const WifiLink weak = eduroamAt(5'500'000, -81, "AA:00:00:00:00:02");
  auto band = [](int64_t ago, std::string BSSID, bool connected) {
    return PastRun{now - ago, std::move(BSSID), false, connected};
  };
  auto weakRun = [](int64_t ago, std::string BSSID, bool connected) {
    return PastRun{now - ago, std::move(BSSID), true, connected};
  };
  const struct {
    const char* what;
    WifiLink link;
    RunMemory memory;
    Verdict verdict;
    int64_t sinceRun;
  } cases[] = {
      {"failed here just now", hall, ran({band(1, hall.BSSID, false)}), Verdict::accessPointHeld,
       1},
      {"failed here 299 s ago", hall, ran({band(299, hall.BSSID, false)}), Verdict::accessPointHeld,
       299},
      {"failed here 300 s ago", hall, ran({band(300, hall.BSSID, false)}), Verdict::runBelowFiveGHz,
       0},
      {"failed elsewhere", hall, ran({band(10, weak.BSSID, false)}), Verdict::runBelowFiveGHz, 0},
      {"connected from here", hall, ran({band(10, hall.BSSID, true)}), Verdict::runBelowFiveGHz, 0},
      {"the latest failure counts", hall,
       ran({band(200, hall.BSSID, false), band(20, hall.BSSID, false)}), Verdict::accessPointHeld,
       20},
      {"a run timed ahead of the clock", hall, ran({band(-60, hall.BSSID, false)}),
       Verdict::runBelowFiveGHz, 0},
      {"weak, settled here", weak, settledOn(weak.BSSID), Verdict::weakSettled, 0},
      {"weak, settled elsewhere", weak, settledOn(hall.BSSID), Verdict::runWeakSignal, 0},
      {"weak, a weak run 100 s ago", weak, ran({weakRun(100, hall.BSSID, true)}),
       Verdict::weakTooSoon, 100},
      {"weak, a weak run 300 s ago", weak, ran({weakRun(300, hall.BSSID, true)}),
       Verdict::runWeakSignal, 0},
      {"weak, a band run 100 s ago", weak, ran({band(100, hall.BSSID, true)}),
       Verdict::runWeakSignal, 0},
      {"band, a weak run 100 s ago", hall, ran({weakRun(100, weak.BSSID, true)}),
       Verdict::runBelowFiveGHz, 0},
      {"four runs within the hour", hall,
       ran({band(3599, "1", true), band(2000, "2", true), band(1000, "3", true),
            band(500, "4", true)}),
       Verdict::runLimitReached, 0},
      {"the first of four an hour ago", hall,
       ran({band(3600, "1", true), band(2000, "2", true), band(1000, "3", true),
            band(500, "4", true)}),
       Verdict::runBelowFiveGHz, 0},
  };
  for (const auto& c : cases) {
    Check check = checkConnection(on({c.link}), c.memory, now, true);
    EXPECT_STREQ(name(check.verdict), name(c.verdict)) << c.what;
    EXPECT_EQ(check.sinceRun, c.sinceRun) << c.what;
    EXPECT_EQ(check.link.BSSID, c.link.BSSID) << c.what;
  }
}

// A run for a weak signal is not repeated where it left the computer; the
// computer moving to another access point lifts that.
TEST(CheckConnection, WeakLinkRunsOnceWhereTheRunLeftTheComputerUntilItMoves) {
  const WifiReading there = on({eduroamAt(5'500'000, -81, "AA:00:00:00:00:02")});
  const WifiReading elsewhere = on({eduroamAt(5'180'000, -60, "AA:00:00:00:00:03")});
  const WifiReading weakElsewhere = on({eduroamAt(5'180'000, -80, "AA:00:00:00:00:03")});
  for (bool connected : {true, false}) {
    RunMemory memory;
    Check first = checkConnection(there, memory, now, true);
    ASSERT_EQ(first.verdict, Verdict::runWeakSignal);
    rememberRun(memory, first, connected, now);
    // Windows' connection after the program's: the same access point.
    noteConnection(memory, there);
    EXPECT_EQ(checkConnection(there, memory, now + 3600, true).verdict, Verdict::weakSettled);
    noteConnection(memory, WifiReading{true, {}});
    noteConnection(memory, on({}));
    EXPECT_EQ(checkConnection(there, memory, now + 3600, true).verdict, Verdict::weakSettled)
        << "a disconnect or a refused look is no move";
    noteConnection(memory, elsewhere);
    EXPECT_EQ(checkConnection(there, memory, now + 3600, true).verdict, Verdict::runWeakSignal);
    EXPECT_EQ(checkConnection(weakElsewhere, memory, now + 60, true).verdict, Verdict::weakTooSoon);
  }
}

TEST(RunMemory, ReadsBackWhatItWrote) {
  RunMemory memory = ran({{now - 3000, "3C:51:0E:4A:10:01", false, false},
                          {now - 10, "3C:51:0E:4A:10:11", true, true}});
  memory.settledBSSID = "3C:51:0E:4A:10:21";
  memory.settleOnNext = true;
  RunMemory read = readRunMemory(writeRunMemory(memory), now);
  EXPECT_EQ(writeRunMemory(read), writeRunMemory(memory));
  EXPECT_EQ(read.runs.size(), 2u);
  EXPECT_EQ(read.runs[1].BSSID, "3C:51:0E:4A:10:11");
  EXPECT_TRUE(read.runs[1].weak);
  EXPECT_TRUE(read.settleOnNext);
  EXPECT_EQ(writeRunMemory(readRunMemory(writeRunMemory({}), now)), "1;;0");
}

// A value that is not one the launcher wrote, or one written by a later
// version, holds nothing back; a run timed ahead of the clock or before the
// hour is dropped, never subtracted into an overflow.
TEST(RunMemory, BadOrForeignValuesHoldNothingBack) {
  const std::string run = std::to_string(now - 10) + ",AA:00:00:00:00:01,b,0";
  const struct {
    std::string text;
    size_t runs;
  } cases[] = {
      {"", 0},
      {"garbage", 0},
      {"2;;0;" + run, 0},
      {"1;;0;" + run, 1},
      {"1;;2;" + run, 0},
      {"1;;0;" + run + ";", 0},
      {"1;;0;" + std::to_string(now - 10) + ",AA:00:00:00:00:01,x,0", 0},
      {"1;;0;" + std::to_string(now - 10) + ",,b,0", 0},
      {"1;;0;" + std::to_string(now - 10) + ",AA;00,b,0", 0},
      {"1;;0;-5,AA:00:00:00:00:01,b,0", 0},
      {"1;;0;9223372036854775808,AA:00:00:00:00:01,b,0", 0},
      {"1;;0;999999999999999999,AA:00:00:00:00:01,b,0", 0}, // ahead: dropped
      {"1;;0;" + std::to_string(now - 3600) + ",AA:00:00:00:00:01,b,0", 0},
      {"1;;0;" + run + ";" + run + ";" + run + ";" + run + ";" + run + ";" + run, runLimit},
      {"1;not a BSSID!;0", 0},
  };
  for (const auto& c : cases) {
    RunMemory memory = readRunMemory(c.text, now);
    EXPECT_EQ(memory.runs.size(), c.runs) << c.text;
    EXPECT_EQ(
        checkConnection(on({eduroamAt(2'437'000, -52, "AA:00:00:00:00:01")}), memory, now, true)
            .verdict,
        c.runs == 0 ? Verdict::runBelowFiveGHz : Verdict::accessPointHeld)
        << c.text;
  }
}

} // namespace
