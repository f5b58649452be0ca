// The two commands end to end: the driver probe, installed as the program
// would be, runs the stand-in tool, which records what it received.
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Counterpart of the probe's fromHex: the leading x keeps an empty text as a word of its own, and
// the hexadecimal digits carry quotes, NULs and invalid UTF-8 unharmed through the probe's command
// line. The text a becomes x61.
std::wstring hexWord(std::string_view bytes) {
  std::wstring word = L"x";
  const wchar_t* digits = L"0123456789abcdef";
  // unsigned char matters: as a signed char, 0xFF would shift to -1 and index before the digits.
  for (unsigned char byte : bytes) {
    word += digits[byte >> 4];
    word += digits[byte & 15];
  }
  return word;
}

// Runs `probe` with `words` in `work`, in an environment of exactly `entries`
// (Wine adds its own after them).
ProcessOutcome runProbe(const fs::path& probe, const fs::path& work, const std::wstring& words,
                        const std::vector<std::wstring>& entries) {
  ProcessOptions options;
  // The optional must hold a string before the lines below append to it, even when there are no
  // entries.
  options.environment.emplace();
  for (const std::wstring& entry : entries)
    *options.environment += entry + L'\0';
  *options.environment += L'\0';
  options.workingDirectory = work;
  options.commandLine = L"\"" + probe.wstring() + L"\" " + words;
  return runProgram(probe, options);
}

// The probe installed in a folder of its own (whose name needs quotes on a
// command line), run in a separate working directory.
class Installation {
public:
  // Pass false to leave the place beside the program empty or to lay something else there;
  // copy_file would fail on an entry already in the way.
  explicit Installation(bool toolBeside = true) {
    fs::create_directory(programFolder());
    fs::create_directory(work());
    // The tool is searched for beside the running executable, so the probe has to run from this
    // folder and not from the build tree.
    fs::copy_file(buildDirectory() / L"tests" / L"driver_probe.exe", programFolder() / kProbe);
    if (toolBeside)
      fs::copy_file(standInToolPath(), programFolder() / L"wifiinfoview.exe");
  }

  fs::path programFolder() const { return root_ / L"My Tools"; }
  fs::path work() const { return root_ / L"work"; }
  std::string toolBeside() const {
    return narrow((programFolder() / L"wifiinfoview.exe").wstring());
  }
  std::string toolInWork() const { return narrow((work() / L"wifiinfoview.exe").wstring()); }
  std::vector<StandInRecord> records() const { return readStandInRecords(root_ / L"record"); }

  ProcessOutcome run(const std::wstring& words, std::vector<std::wstring> entries = {}) const {
    // Goes in front of the caller's entries; the environment test relies on finding it first.
    entries.insert(entries.begin(), L"STANDIN_RECORD=" + (root_ / L"record").wstring());
    return runProbe(programFolder() / kProbe, work(), words, entries);
  }

private:
  static constexpr const wchar_t* kProbe = L"driver_probe.exe";
  TemporaryDirectory root_;
};

// The probe prints this line before it carries out its first word, so the expected outputs start
// with it.
std::string located(const std::string& path) {
  return "wifiInfoViewPath=" + path + "\n";
}

TEST(ToolCommands, BothCommandsPrintTheirLinesAndTheToolGetsEveryArgument) {
  Installation installation;
  std::string ssid = "my \"Caf\xC3\xA9\"\t\\\"x\\\\";
  // Split in two because b is a hexadecimal digit and would otherwise join the escape.
  std::string invalid = "a\xFF"
                        "b";
  // A lone x is the empty text, so the first connect has an empty BSSID.
  ProcessOutcome outcome = installation.run(L"export connect " + hexWord(ssid) + L" x connect " +
                                            hexWord(invalid) + L" " + hexWord("02:00:00:00:00:03"));

  std::string tool = installation.toolBeside();
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(outcome.standardOutput, located(tool) + "Exported Wi-Fi data to wifi_networks.csv\n" +
                                        "Connected to SSID: " + ssid + ", BSSID: \n" +
                                        "Connected to SSID: " + invalid +
                                        ", BSSID: 02:00:00:00:00:03\n");
  // The file's name is relative, so its place shows that the tool ran in the probe's working
  // directory.
  EXPECT_TRUE(fs::exists(installation.work() / L"wifi_networks.csv"));

  std::vector<StandInRecord> records = installation.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].commandLine, "\"" + tool + "\" /scomma wifi_networks.csv");
  EXPECT_EQ(records[0].arguments, (std::vector<std::string>{tool, "/scomma", "wifi_networks.csv"}));
  EXPECT_EQ(records[1].arguments, (std::vector<std::string>{tool, "/ConnectAP", ssid, ""}));
  // The printed line keeps the byte 0xFF, but the command line is UTF-16, so the tool receives
  // U+FFFD in its place, here as three UTF-8 bytes.
  EXPECT_EQ(records[2].arguments, (std::vector<std::string>{tool, "/ConnectAP",
                                                            "a\xEF\xBF\xBD"
                                                            "b",
                                                            "02:00:00:00:00:03"}));
  for (const StandInRecord& record : records) {
    EXPECT_EQ(record.standardInput, "null-device read");
    EXPECT_EQ(record.standardOutput, "null-device write");
    EXPECT_EQ(record.standardError, "null-device write");
  }
}

TEST(ToolCommands, NonZeroExitCodesAreDescribed) {
  const struct {
    const wchar_t* code;
    // Codes up to 65535 are written in decimal, larger ones in hexadecimal: 65536 becomes 0x10000.
    // One with its top bit set must not come out negative.
    const char* description;
  } cases[] = {
      {L"1", "exit status 1"},
      {L"259", "exit status 259"},
      {L"65535", "exit status 65535"},
      {L"65536", "exit status 0x10000"},
      {L"0xC0000005", "exit status 0xc0000005"},
  };
  Installation installation;
  for (const auto& c : cases) {
    // Both commands run in one go, since the probe reports a failure and carries on with its next
    // word.
    ProcessOutcome outcome = installation.run(L"export connect x61 x62",
                                              {std::wstring(L"STANDIN_EXPORT_EXIT=") + c.code,
                                               std::wstring(L"STANDIN_CONNECT_EXIT=") + c.code});
    EXPECT_EQ(outcome.standardOutput, located(installation.toolBeside()) +
                                          "error running WifiInfoView: " + c.description + "\n" +
                                          "error connecting to AP: " + c.description + "\n");
  }
}

enum class Entry { none, standIn, directory, notAProgram };

// Entry::none matches no branch, so nothing is laid.
void lay(Entry entry, const fs::path& path) {
  if (entry == Entry::standIn)
    fs::copy_file(standInToolPath(), path);
  else if (entry == Entry::directory)
    fs::create_directory(path);
  else if (entry == Entry::notAProgram)
    writeFileBytes(path, "not a program");
}

// The tool's start failed with one of `codes` (Windows and Wine differ for a
// directory: 5 on Windows, 6 under Wine).
bool failedToStart(const std::string& line, const std::string& path,
                   std::initializer_list<DWORD> codes) {
  for (DWORD code : codes)
    if (line == "error running WifiInfoView: fork/exec " + path + ": " + systemText(code) + "\n")
      return true;
  return false;
}

// What lies beside the program and in the working directory -> the path
// located and the line the export prints.
TEST(ToolCommands, ToolIsTakenFromBesideTheProgramElseFromTheWorkingDirectory) {
  const struct {
    const char* name;
    Entry beside, inWork;
    bool locatedBeside;
    std::initializer_list<DWORD> startFailures; // none: the export succeeds
  } cases[] = {
      {"beside is preferred", Entry::standIn, Entry::notAProgram, true, {}},
      {"working directory's serves", Entry::none, Entry::standIn, false, {}},
      {"none anywhere fails to start from the working directory",
       Entry::none,
       Entry::none,
       false,
       {ERROR_FILE_NOT_FOUND}},
      {"a directory beside is taken and fails to start",
       Entry::directory,
       Entry::standIn,
       true,
       {ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE}},
  };
  for (const auto& c : cases) {
    // Starts with the place beside the program empty, and anew for each row so that no entry is
    // left over.
    Installation installation(false);
    lay(c.beside, installation.programFolder() / L"wifiinfoview.exe");
    // In the first row this is a file that cannot start, so a successful export proves the other
    // one was used.
    lay(c.inWork, installation.work() / L"wifiinfoview.exe");
    std::string tool = c.locatedBeside ? installation.toolBeside() : installation.toolInWork();
    ProcessOutcome outcome = installation.run(L"export");
    // The probe ends with 0 even when the tool fails to start, as that failure is only printed.
    EXPECT_EQ(outcome.exitCode, 0u) << c.name;
    // Must stop the test on a mismatch: the substr below throws when the output is shorter than
    // this line.
    ASSERT_EQ(outcome.standardOutput.substr(0, located(tool).size()), located(tool)) << c.name;
    std::string line = outcome.standardOutput.substr(located(tool).size());
    if (c.startFailures.size() == 0)
      EXPECT_EQ(line, "Exported Wi-Fi data to wifi_networks.csv\n") << c.name;
    else
      EXPECT_TRUE(failedToStart(line, tool, c.startFailures)) << c.name << ": " << line;
  }
}

std::string doubledBackslashes(const std::string& path) {
  std::string out;
  // C:\a becomes C:\\a, as in the quoted path of the message. std::string(1, c) gives both
  // branches of the conditional a common type.
  for (char c : path)
    out += c == '\\' ? "\\\\" : std::string(1, c);
  return out;
}

TEST(ToolCommands, PathextDecidesWhetherTheToolIsLookedFor) {
  Installation missing(false);
  std::string tool = missing.toolInWork();
  std::string forkExec = "fork/exec " + tool + ": " + systemText(ERROR_FILE_NOT_FOUND);
  std::string doesNotExist = "exec: \"" + doubledBackslashes(tool) + "\": file does not exist";
  const struct {
    // With .exe listed, dotted or not, the failure comes from the start; without it, the lookup
    // fails first, with another message.
    const wchar_t* pathext;
    std::string description;
  } cases[] = {
      {L"PATHEXT=.COM;.EXE;.BAT", forkExec},
      {L"PATHEXT=exe", forkExec},
      {L"PATHEXT=.COM;.BAT", doesNotExist},
  };
  for (const auto& c : cases) {
    ProcessOutcome outcome = missing.run(L"export", {c.pathext});
    EXPECT_EQ(outcome.standardOutput,
              located(tool) + "error running WifiInfoView: " + c.description + "\n");
  }

  // Without ".exe" listed, a tool that is there is still found and started.
  Installation present;
  ProcessOutcome outcome = present.run(L"export", {L"PATHEXT=.COM;.BAT"});
  EXPECT_EQ(outcome.standardOutput,
            located(present.toolBeside()) + "Exported Wi-Fi data to wifi_networks.csv\n");
}

TEST(ToolCommands, NulInAnArgumentFailsBeforeAnythingStarts) {
  Installation installation;
  ProcessOutcome outcome = installation.run(L"connect x610062 x62");
  EXPECT_EQ(outcome.standardOutput, located(installation.toolBeside()) +
                                        "error connecting to AP: fork/exec " +
                                        installation.toolBeside() + ": invalid argument\n");
  EXPECT_TRUE(installation.records().empty());
}

TEST(ToolCommands, ToolOutputNeverReachesTheProgramsStreams) {
  Installation installation;
  ProcessOutcome outcome =
      installation.run(L"export connect x61 x62",
                       {L"STANDIN_STDOUT=tool says out", L"STANDIN_STDERR=tool says err"});
  EXPECT_EQ(outcome.standardOutput, located(installation.toolBeside()) +
                                        "Exported Wi-Fi data to wifi_networks.csv\n"
                                        "Connected to SSID: a, BSSID: b\n");
  EXPECT_EQ(outcome.standardError, "");
}

TEST(ToolCommands, NoOtherInheritableHandleReachesTheTool) {
  Installation installation;
  // check-handle has to come first: the words are carried out in order, and the event must exist
  // when the tool starts.
  ProcessOutcome outcome = installation.run(L"check-handle export");
  std::vector<StandInRecord> records = installation.records();
  ASSERT_EQ(records.size(), 1u) << outcome.standardOutput;
  // An empty value would make the next check pass without anything having been looked at.
  ASSERT_NE(records[0].checkHandle, "");
  // The check goes by the event's name, because the same handle number may belong to something
  // else in the tool's process.
  EXPECT_EQ(records[0].checkHandle.find("eduroam5g-probe-event"), std::string::npos)
      << records[0].checkHandle;
}

TEST(ToolCommands, EnvironmentKeepsOrderAndTheLastOfEachName) {
  Installation installation;
  // b=2 is the same name as B=1 in another case, so B=1 goes and ZZ=0 moves up to be first after
  // STANDIN_RECORD.
  ProcessOutcome outcome = installation.run(L"export", {L"B=1", L"ZZ=0", L"b=2", L"A=3"});
  std::vector<StandInRecord> records = installation.records();
  ASSERT_EQ(records.size(), 1u) << outcome.standardOutput;
  // At least four, as more entries may follow, and the range below needs that many.
  ASSERT_GE(records[0].environment.size(), 4u);
  std::vector<std::string> first(records[0].environment.begin(),
                                 records[0].environment.begin() + 4);
  EXPECT_EQ(first[0].rfind("STANDIN_RECORD=", 0), 0u) << first[0];
  EXPECT_EQ(std::vector<std::string>(first.begin() + 1, first.end()),
            (std::vector<std::string>{"ZZ=0", "b=2", "A=3"}));
}

// The layouts come from ctest's fixture (tool_driver_link_layouts) in the
// build tree, and from run-tests.cmd in the test bundle, where Windows makes
// links only in Developer Mode or for an administrator. Their maker leaves
// links-made.txt once both links are in place: Wine shows no dangling link.
TEST(ToolCommands, LinksBesideTheProgramAreFollowed) {
  fs::path layouts = buildDirectory() / L"tests" / L"link-layouts";
  if (!fs::exists(layouts / L"links-made.txt"))
    GTEST_SKIP() << "no links in " << narrow(layouts.wstring()) << ": they could not be made here";
  TemporaryDirectory work;
  // The fallback for the dangling link, and a rival that must lose to the link that can be
  // followed.
  fs::copy_file(standInToolPath(), work / L"wifiinfoview.exe");
  std::string exported = "Exported Wi-Fi data to wifi_networks.csv\n";

  // A link without a target counts as no tool, so the search goes on to the working directory.
  ProcessOutcome dangling =
      runProbe(layouts / L"dangling" / L"driver_probe.exe", work.path(), L"export", {});
  EXPECT_EQ(dangling.standardOutput,
            located(narrow((work / L"wifiinfoview.exe").wstring())) + exported);

  ProcessOutcome followed =
      runProbe(layouts / L"followed" / L"driver_probe.exe", work.path(), L"export", {});
  // The path stays that of the link, not of its target.
  EXPECT_EQ(followed.standardOutput,
            located(narrow((layouts / L"followed" / L"wifiinfoview.exe").wstring())) + exported);
}

} // namespace
