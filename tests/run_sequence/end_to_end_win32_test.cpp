// Whole runs of eduroam5g.exe, installed beside the stand-in tool in a
// scratch folder that is also its working directory.
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

const std::string exported = "Exported Wi-Fi data to wifi_networks.csv\n";

// Two eduroam rows at 5 GHz; the second, stronger one is chosen.
const std::string scan = "SSID,BSSID,Security,RSSI,Quality,Channel,Frequency\r\n"
                         "eduroam,02:00:5e:10:00:01,WPA2,-70,60,36,5.180\r\n"
                         "Eduroam,02:00:5e:10:00:02,WPA2,-52,96,149,5.745\r\n";
const std::string chosen =
    "Best AP found: SSID=Eduroam, BSSID=02:00:5e:10:00:02, RSSI=-52 dBm, Frequency=5.745 GHz\n";
const std::string connected = "Connected to SSID: Eduroam, BSSID: 02:00:5e:10:00:02\n";
const std::string cleanedUp = "Cleaned up wifi_networks.csv\n";

using Command = std::vector<std::string>;
const Command exportCommand{"/scomma", "wifi_networks.csv"};
const Command connectCommand{"/ConnectAP", "Eduroam", "02:00:5e:10:00:02"};

// The program and the tool in one folder, with the scan the tool exports
// and the record of what the tool was asked kept in another.
class Installation {
public:
  Installation() {
    fs::copy_file(buildDirectory() / L"eduroam5g.exe", program());
    fs::copy_file(standInToolPath(), folder_ / L"wifiinfoview.exe");
    writeScanSource(scan);
  }

  fs::path program() const { return folder_ / L"eduroam5g.exe"; }
  fs::path scanFile() const { return folder_ / L"wifi_networks.csv"; }
  bool scanFileExists() const {
    return GetFileAttributesW(scanFile().c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void writeScanSource(std::string_view bytes) const {
    writeFileBytes(inputs_ / L"scan.csv", bytes);
  }

  // Runs the program with these environment settings (NAME=VALUE) on top of
  // the stand-in's inputs, and `arguments` after its path.
  ProcessOutcome run(std::vector<std::wstring> settings = {},
                     const std::wstring& arguments = {}) const {
    settings.insert(settings.begin(), {L"STANDIN_SCAN_SOURCE=" + (inputs_ / L"scan.csv").wstring(),
                                       L"STANDIN_RECORD=" + (inputs_ / L"record").wstring()});
    ProcessOptions options;
    options.workingDirectory = folder_.path();
    options.environment = environmentWith(settings);
    options.commandLine = L"\"" + program().wstring() + L"\"" + arguments;
    return runProgram(program(), options);
  }

  // Where the program looks for the tool when none is beside it: the
  // working directory, which is the program's folder here.
  fs::path toolPath() const { return folder_ / L"wifiinfoview.exe"; }

  // The tool's arguments after its own name, one list per start.
  std::vector<Command> commands() const {
    std::vector<Command> commands;
    for (StandInRecord& record : readStandInRecords(inputs_ / L"record"))
      commands.emplace_back(record.arguments.begin() + 1, record.arguments.end());
    return commands;
  }

private:
  TemporaryDirectory folder_;
  TemporaryDirectory inputs_;
};

TEST(EndToEnd, FullRunPrintsFourLinesRemovesTheScanAndExitsZero) {
  Installation installation;
  ProcessOutcome outcome = installation.run();
  EXPECT_EQ(outcome.standardOutput, exported + chosen + connected + cleanedUp);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_FALSE(installation.scanFileExists());
  EXPECT_EQ(installation.commands(), (std::vector<Command>{exportCommand, connectCommand}));
}

// Anything after the program's name is ignored: the run goes ahead.
TEST(EndToEnd, ArgumentsAreIgnored) {
  for (const wchar_t* arguments : {L" /?", L" --help", L" /? --help -h"}) {
    Installation installation;
    ProcessOutcome outcome = installation.run({}, arguments);
    EXPECT_EQ(outcome.standardOutput, exported + chosen + connected + cleanedUp);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(installation.commands(), (std::vector<Command>{exportCommand, connectCommand}));
  }
}

struct StageFailure {
  const char* name;
  std::wstring setting;
  std::string scan;
  std::string output;
  uint32_t exitCode;
  bool scanStays;
  std::vector<Command> commands;
};

TEST(EndToEnd, EachStageFailurePrintsTheLinesUpToItAndExits) {
  const std::string notFound = systemText(ERROR_FILE_NOT_FOUND);
  const std::string onlyTwoPointFour = "SSID,BSSID,Security,RSSI,Quality,Channel,Frequency\r\n"
                                       "eduroam,02:00:5e:10:00:03,WPA2,-40,100,6,2.437\r\n";
  const std::string fieldMissing = scan + "eduroam,02:00:5e:10:00:04,WPA2,-30\r\n";
  const StageFailure cases[] = {
      {"export exits non-zero",
       L"STANDIN_EXPORT_EXIT=3",
       scan,
       "error running WifiInfoView: exit status 3\n",
       1,
       true,
       {exportCommand}},
      {"scan file missing",
       L"STANDIN_EXPORT_SKIPS_SCAN=1",
       scan,
       exported + "error opening CSV: open wifi_networks.csv: " + notFound + "\n",
       1,
       false,
       {exportCommand}},
      {"scan file unreadable",
       L"STANDIN_EXPORT_EXIT=0",
       fieldMissing,
       exported + "error reading CSV: record on line 4: wrong number of fields\n",
       1,
       true,
       {exportCommand}},
      {"no suitable access point",
       L"STANDIN_EXPORT_EXIT=0",
       onlyTwoPointFour,
       exported + "no suitable 5G eduroam AP found\n",
       1,
       true,
       {exportCommand}},
      {"connect exits non-zero",
       L"STANDIN_CONNECT_EXIT=0xC0000005",
       scan,
       exported + chosen + "error connecting to AP: exit status 0xc0000005\n",
       1,
       true,
       {exportCommand, connectCommand}},
  };
  for (const StageFailure& c : cases) {
    Installation installation;
    installation.writeScanSource(c.scan);
    ProcessOutcome outcome = installation.run({c.setting});
    EXPECT_EQ(outcome.standardOutput, c.output) << c.name;
    EXPECT_EQ(outcome.standardError, "") << c.name;
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(installation.scanFileExists(), c.scanStays) << c.name;
    EXPECT_EQ(installation.commands(), c.commands) << c.name;
  }
}

// Missing, or no program at all: either fails to start, with the system's
// text as it stands.
TEST(EndToEnd, ToolThatCannotStartFailsTheExport) {
  const struct {
    const char* name;
    const char* contents; // none: no file
    DWORD code;
  } cases[] = {
      {"missing", nullptr, ERROR_FILE_NOT_FOUND},
      {"not a program", "not a program\r\n", ERROR_BAD_EXE_FORMAT},
  };
  for (const auto& c : cases) {
    Installation installation;
    fs::remove(installation.toolPath());
    if (c.contents)
      writeFileBytes(installation.toolPath(), c.contents);
    ProcessOutcome outcome = installation.run();
    EXPECT_EQ(outcome.standardOutput, "error running WifiInfoView: fork/exec " +
                                          narrow(installation.toolPath().wstring()) + ": " +
                                          systemText(c.code) + "\n")
        << c.name;
    EXPECT_EQ(outcome.exitCode, 1u) << c.name;
    EXPECT_TRUE(installation.commands().empty()) << c.name;
    if (c.code == ERROR_BAD_EXE_FORMAT) { // Windows and Wine word it around "%1"
      EXPECT_NE(outcome.standardOutput.find("%1"), std::string::npos) << c.name;
    }
  }
}

// Without .EXE in PATHEXT the tool can be a batch file, which cmd.exe runs:
// this one hands its arguments on to the stand-in.
class BatchFileInstallation : public Installation {
public:
  BatchFileInstallation() {
    fs::rename(toolPath(), toolPath().parent_path() / L"stand-in.exe");
    writeFileBytes(batchFile(), "@\"%~dp0stand-in.exe\" %*\r\n");
  }
  fs::path batchFile() const { return toolPath().wstring() + L".bat"; }
  ProcessOutcome run() const { return Installation::run({L"PATHEXT=.COM;.BAT"}); }
};

TEST(EndToEnd, BatchFileToolGetsPlainArguments) {
  BatchFileInstallation installation;
  ProcessOutcome outcome = installation.run();
  EXPECT_EQ(outcome.standardOutput, exported + chosen + connected + cleanedUp);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(installation.commands(), (std::vector<Command>{exportCommand, connectCommand}));
}

// cmd.exe would run the command inside this BSSID; the connect stage stops
// before anything starts.
TEST(EndToEnd, BatchFileToolIsNotStartedWithWhatCmdWouldRun) {
  BatchFileInstallation installation;
  const std::string bssid = R"(x" & echo INJECTED> pwned.txt & rem ")";
  installation.writeScanSource("SSID,BSSID,Security,RSSI,Quality,Channel,Frequency\r\n"
                               "eduroam,\"x\"\" & echo INJECTED> pwned.txt & rem \"\"\",WPA2,"
                               "-50,90,36,5.180\r\n");
  ProcessOutcome outcome = installation.run();
  EXPECT_EQ(outcome.standardOutput,
            exported + "Best AP found: SSID=eduroam, BSSID=" + bssid +
                ", RSSI=-50 dBm, Frequency=5.180 GHz\n" + "error connecting to AP: fork/exec " +
                narrow(installation.batchFile().wstring()) + ": invalid argument\n");
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(installation.commands(), (std::vector<Command>{exportCommand}));
  EXPECT_FALSE(fs::exists(installation.toolPath().parent_path() / L"pwned.txt"));
}

// What lies at the scan file's name at clean-up -> the last line; the run
// counts as connected whatever it says.
TEST(EndToEnd, CleanUpRemovesWhatLiesThereOrSaysWhyNot) {
  enum class AtCleanUp { readOnlyFile, emptyDirectory, nothing };
  const struct {
    const char* name;
    AtCleanUp atCleanUp;
    std::string lastLine;
  } cases[] = {
      {"read-only file", AtCleanUp::readOnlyFile, cleanedUp},
      {"empty directory", AtCleanUp::emptyDirectory, cleanedUp},
      {"nothing", AtCleanUp::nothing,
       "Error cleaning up wifi_networks.csv: remove wifi_networks.csv: " +
           systemText(ERROR_FILE_NOT_FOUND) + "\n"},
  };
  for (const auto& c : cases) {
    Installation installation;
    std::vector<std::wstring> settings;
    if (c.atCleanUp == AtCleanUp::readOnlyFile) {
      // The tool exports nothing; the program reads the read-only file
      // already there.
      writeFileBytes(installation.scanFile(), scan);
      ASSERT_TRUE(SetFileAttributesW(installation.scanFile().c_str(), FILE_ATTRIBUTE_READONLY));
      settings.push_back(L"STANDIN_EXPORT_SKIPS_SCAN=1");
    } else if (c.atCleanUp == AtCleanUp::emptyDirectory) {
      // A tool of the tests' own leaves an empty directory in the scan
      // file's place while connecting.
      fs::copy_file(buildDirectory() / L"tests" / L"directory_tool.exe", installation.toolPath(),
                    fs::copy_options::overwrite_existing);
    } else {
      settings.push_back(L"STANDIN_CONNECT_DELETES_SCAN=1");
    }
    ProcessOutcome outcome = installation.run(settings);
    EXPECT_EQ(outcome.standardOutput.substr(0, exported.size()), exported) << c.name;
    EXPECT_NE(outcome.standardOutput.find("\nConnected to SSID: "), std::string::npos) << c.name;
    EXPECT_TRUE(outcome.standardOutput.ends_with("\n" + c.lastLine))
        << c.name << ": " << outcome.standardOutput;
    EXPECT_EQ(outcome.exitCode, 0u) << c.name;
    EXPECT_FALSE(installation.scanFileExists()) << c.name;
  }
}

// Names and addresses outside ASCII reach a redirected output as their UTF-8
// bytes, every line ended by a line feed alone.
TEST(EndToEnd, RedirectedOutputIsUtf8WithLineFeedsOnly) {
  Installation installation;
  const std::string bssid = "\xC3\x84P-\xE2\x80\x94-\xF0\x9F\x93\xB6"; // Ä P — 📶
  installation.writeScanSource("SSID,BSSID,Security,RSSI,Quality,Channel,Frequency\r\n"
                               "EDUROAM," +
                               bssid + ",WPA3,-61,78,33,6.115\r\n");
  ProcessOutcome outcome = installation.run();
  EXPECT_EQ(outcome.standardOutput, exported + "Best AP found: SSID=EDUROAM, BSSID=" + bssid +
                                        ", RSSI=-61 dBm, Frequency=6.115 GHz\n" +
                                        "Connected to SSID: EDUROAM, BSSID: " + bssid + "\n" +
                                        cleanedUp);
  EXPECT_EQ(outcome.standardOutput.find('\r'), std::string::npos);
  EXPECT_EQ(outcome.exitCode, 0u);
}

} // namespace
