#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"
#include "tool_driver/file_status.h"
#include "tool_driver/locate_win32.h"
#include "tool_driver/tool_driver.h"

#include <gtest/gtest.h>

namespace {

// Calls that behave as the system's do for the given program path and
// working directory: too small a buffer gets the program path cut short
// (and the buffer's size back), and the working directory's needed size.
struct FakeSystem {
  std::wstring program;
  std::wstring directory;
  int directoryCalls = 0;

  LocateCalls calls() {
    return LocateCalls{[this](wchar_t* buffer, DWORD size) {
                         DWORD copied =
                             std::min<DWORD>(static_cast<DWORD>(program.size()), size - 1);
                         std::copy_n(program.data(), copied, buffer);
                         buffer[copied] = L'\0';
                         if (copied < program.size()) {
                           SetLastError(ERROR_INSUFFICIENT_BUFFER);
                           return size;
                         }
                         return copied;
                       },
                       [this](DWORD size, wchar_t* buffer) {
                         ++directoryCalls;
                         if (size <= directory.size())
                           return static_cast<DWORD>(directory.size() + 1);
                         std::copy_n(directory.c_str(), directory.size() + 1, buffer);
                         return static_cast<DWORD>(directory.size());
                       }};
  }
};

std::wstring longPath(const wchar_t* root, const wchar_t* last) {
  std::wstring path = root;
  for (int i = 0; i < 60; ++i)
    path += L"a-rather-long-folder-name-" + std::to_wstring(i) + L"\\";
  return path + last;
}

TEST(LocateWifiInfoView, ToolBesideTheProgramIsTakenWithoutTheWorkingDirectory) {
  TemporaryDirectory folder;
  writeFileBytes(folder / L"wifiinfoview.exe", "any file passes");
  FakeSystem system{(folder / L"prog.exe").wstring(), L"C:\\elsewhere", 0};
  locateWifiInfoView(system.calls());
  EXPECT_EQ(wifiInfoViewPath, narrow((folder / L"wifiinfoview.exe").wstring()));
  EXPECT_EQ(system.directoryCalls, 0);
}

TEST(LocateWifiInfoView, DirectoryOfThatNameBesideTheProgramPasses) {
  TemporaryDirectory folder;
  ASSERT_TRUE(CreateDirectoryW((folder / L"wifiinfoview.exe").c_str(), nullptr));
  FakeSystem system{(folder / L"prog.exe").wstring(), L"C:\\elsewhere", 0};
  locateWifiInfoView(system.calls());
  EXPECT_EQ(wifiInfoViewPath, narrow((folder / L"wifiinfoview.exe").wstring()));
}

TEST(LocateWifiInfoView, LongPathsAreTakenWhole) {
  // Neither path exists: the tool is not beside the program, and the
  // working directory's tool is not tested.
  std::wstring directory = longPath(L"C:\\wd\\", L"last");
  FakeSystem system{longPath(L"C:\\program\\", L"prog.exe"), directory, 0};
  ASSERT_GT(system.program.size(), 4u * MAX_PATH);
  locateWifiInfoView(system.calls());
  EXPECT_EQ(wifiInfoViewPath, narrow(directory + L"\\wifiinfoview.exe"));
}

TEST(LocateWifiInfoView, ProgramPathFailureFallsBackToTheWorkingDirectory) {
  FakeSystem system{L"", L"C:\\work", 0};
  LocateCalls calls = system.calls();
  calls.moduleFileName = [](wchar_t*, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return DWORD(0);
  };
  locateWifiInfoView(calls);
  EXPECT_EQ(wifiInfoViewPath, R"(C:\work\wifiinfoview.exe)");
}

TEST(FileStatus, ExistingEntriesPassMissingOnesAndNulsFail) {
  TemporaryDirectory folder;
  writeFileBytes(folder / L"file", "x");
  std::string file = narrow((folder / L"file").wstring());
  std::string directory = narrow(folder.path().wstring());

  Result<FileStatus> fileResult = fileStatus(file);
  ASSERT_TRUE(fileResult);
  EXPECT_FALSE(fileResult.value().directory);
  Result<FileStatus> directoryResult = fileStatus(directory);
  ASSERT_TRUE(directoryResult);
  EXPECT_TRUE(directoryResult.value().directory);

  EXPECT_FALSE(fileStatus(file + ".missing"));
  // The system would see only the part before the NUL, which exists.
  EXPECT_FALSE(fileStatus(directory + std::string(1, '\0') + "x"));
}

} // namespace
