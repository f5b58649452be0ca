// The start that both programs share. The programs' own tests start it with
// their streams; here also with none at all, which the launcher gives when
// it has none of its own.
#include "support/process_start.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(RunProcess, HandsOnOnlyTheStreamsGivenInItsFolderAndGivesItsExitCode) {
  TemporaryDirectory folder;
  UniqueHandle file(CreateFileW((folder / L"out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file.valid());
  // CreateFileW without security attributes gives a handle that children do not inherit, so the
  // flag is set afterwards.
  ASSERT_TRUE(SetHandleInformation(file.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  Result<UniqueHandle> input = openNullDevice(GENERIC_READ);
  ASSERT_TRUE(input);
  // Inheritable, and never handed on.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // The name identifies the event in the record: the child may have another object under the same
  // handle number.
  UniqueHandle event(CreateEventW(&inheritable, TRUE, FALSE, L"process-start-test-event"));
  ASSERT_TRUE(event.valid());
  const struct {
    const char* name;
    HANDLE input, output;
    std::string inputSeen, outputSeen;
  } cases[] = {
      {"no streams", nullptr, nullptr, "none", "none"},
      {"one file for output and error", input.value().get(), file.get(), "null-device read",
       "file write"},
  };
  for (const auto& c : cases) {
    fs::path record = folder / L"record";
    // Both files go before each start, so that what is found afterwards comes from this case
    // alone.
    fs::remove(record);
    fs::remove(folder / L"wifi_networks.csv");
    // The event's handle travels as a plain number, because an inherited handle keeps its value in
    // the child.
    std::wstring environment = environmentWith(
        {L"STANDIN_RECORD=" + record.wstring(), L"STANDIN_EXPORT_EXIT=0xC0000005",
         L"STANDIN_CHECK_HANDLE=" + std::to_wstring(reinterpret_cast<uintptr_t>(event.get()))});
    ProcessStart start;
    start.application = narrow(standInToolPath().wstring());
    // The first word differs from the application's path, which shows that the command line is
    // passed on as given and not rebuilt.
    start.commandLine = "stand-in /scomma wifi_networks.csv";
    start.input = c.input;
    start.output = c.output;
    start.error = c.output;
    start.environment = std::u16string(environment.begin(), environment.end());
    start.folder = narrow(folder.path().wstring());

    Result<uint32_t> exitCode = runProcess(start);
    ASSERT_TRUE(exitCode) << c.name << ": " << exitCode.failure().text;
    EXPECT_EQ(exitCode.value(), 0xC0000005u) << c.name;
    // The command line names this file without a folder, so it lands here only if the child ran in
    // start.folder.
    EXPECT_TRUE(fs::exists(folder / L"wifi_networks.csv")) << c.name;
    std::vector<StandInRecord> records = readStandInRecords(record);
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].commandLine, start.commandLine) << c.name;
    EXPECT_EQ(records[0].standardInput, c.inputSeen) << c.name;
    EXPECT_EQ(records[0].standardOutput, c.outputSeen) << c.name;
    EXPECT_EQ(records[0].standardError, c.outputSeen) << c.name;
    // An empty answer would pass the next check although the tool had reported nothing about the
    // handle.
    ASSERT_NE(records[0].checkHandle, "") << c.name;
    EXPECT_EQ(records[0].checkHandle.find("process-start-test-event"), std::string::npos)
        << c.name << ": " << records[0].checkHandle;
  }
}

} // namespace
