/*
 * Checks the export and connect commands against FakeSystem, whose transcript records starts and
 * printed lines in one list. Comparing that list whole shows that the line is printed after the
 * start, and not at all when the tool fails.
 */
#include "fake_system.h"
#include "tool_driver/tool_commands.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Transcript = std::vector<std::string>;

const WifiInfoView tool{R"(C:\Tools\wifiinfoview.exe)"};
// The path appears twice, as the application and as the command line's first word, which needs no
// quotes because it holds no space. It is built from tool, so it must stay below it.
const std::string start = "start " + tool.path + " " + tool.path;

Status exportScan(SystemInterface& system) {
  return runWifiInfoViewExport(system, tool);
}

Status connect(SystemInterface& system) {
  return connectToAP(system, tool, "eduroam", "02:00:00:00:00:03");
}

// Each command starts the tool with its words; its line is printed only when
// the tool succeeded, else its prefix goes before the failure.
TEST(ToolCommands, RunTheToolThenPrintTheirLine) {
  const struct {
    const char* name;
    std::function<Status(SystemInterface&)> command;
    // Either the exit code the start gives or a failure to start; only 0 counts as success.
    Result<uint32_t> answer;
    std::string outcome; // "" when it succeeded
    Transcript transcript;
  } cases[] = {
      {"export",
       exportScan,
       uint32_t{0},
       "",
       {start + " /scomma wifi_networks.csv", "print Exported Wi-Fi data to wifi_networks.csv"}},
      {"export failed",
       exportScan,
       uint32_t{2},
       "error running WifiInfoView: exit status 2",
       {start + " /scomma wifi_networks.csv"}},
      {"connect",
       connect,
       uint32_t{0},
       "",
       {start + " /ConnectAP eduroam 02:00:00:00:00:03",
        "print Connected to SSID: eduroam, BSSID: 02:00:00:00:00:03"}},
      {"connect failed to start",
       connect,
       Failure{"fork/exec X: denied"},
       "error connecting to AP: fork/exec X: denied",
       {start + " /ConnectAP eduroam 02:00:00:00:00:03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    system.startAnswer = c.answer;
    Status ran = c.command(system);
    EXPECT_EQ(ran ? "" : ran.failure().text, c.outcome);
    EXPECT_EQ(system.transcript, c.transcript);
  }
}

} // namespace
