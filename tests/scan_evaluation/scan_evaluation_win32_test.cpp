/*
 * Runs findBestEduroamAP and diagnoseScanFile against real files, to check what in-memory sources
 * cannot show: opening, sharing, Windows error texts and closing. The fixture moves the process
 * into a temporary folder, because the choice opens its scan by a relative name. Several tests
 * prove that the handle was closed by deleting the file or folder straight after the call.
 */
#include "scan_evaluation/record_reader.h"
#include "scan_evaluation/scan_diagnosis.h"
#include "scan_evaluation/scan_evaluation.h"
#include "support/scan_file_name.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

const std::wstring scanFile = widen(scanFileName);

// The scan file's name is relative: each test runs in a fresh folder of its own.
class ScanFileTest : public testing::Test {
protected:
  void SetUp() override {
    // The first call returns the size needed with the terminating null, the second the length
    // without it, so the second resize trims the null. For C:\x these are 5 and 4.
    previous_.resize(GetCurrentDirectoryW(0, nullptr));
    previous_.resize(GetCurrentDirectoryW(static_cast<DWORD>(previous_.size()), previous_.data()));
    // A fatal failure in SetUp keeps the test body from running, so no scan is written into the
    // folder the tests were started from.
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.path().c_str()));
  }
  // Windows does not remove a folder that is a process's current one, so the way back comes before
  // folder_ is destroyed with the fixture.
  void TearDown() override { SetCurrentDirectoryW(previous_.c_str()); }

  void writeScan(std::string_view bytes) { writeFileBytes(folder_ / scanFile, bytes); }

  TemporaryDirectory folder_;
  std::wstring previous_;
};

// Opened as the choice opens it.
UniqueHandle openAsTheChoiceDoes() {
  return UniqueHandle(CreateFileW(scanFile.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Signals climb from -99 to -50 and start again every 50 rows, so no generated row is stronger
// than -50. Zero rows give the header alone.
std::string scanOf(int rows) {
  std::string scan = "SSID,MAC Address,PHY Type,RSSI,Signal Quality,Channel,Frequency,Security\r\n";
  for (int i = 0; i < rows; ++i)
    scan += "eduroam,00:11:22:33:" + std::to_string(i) + ",802.11ac," +
            std::to_string(-99 + i % 50) + ",80,36,5.18,WPA2\r\n";
  return scan;
}

TEST_F(ScanFileTest, MissingFileCannotBeOpened) {
  Result<AccessPoint> chosen = findBestEduroamAP();
  ASSERT_FALSE(chosen.ok());
  EXPECT_EQ(chosen.failure().text,
            "error opening CSV: open wifi_networks.csv: " + systemText(ERROR_FILE_NOT_FOUND));
}

TEST_F(ScanFileTest, ReadsTheWholeFileInPieces) {
  std::string scan = scanOf(3000) + "Eduroam,\"AA:BB\",x,-38,x,x,5.745,x\r\n";
  // The strongest row comes last, more than two windows into the file, so stopping early would
  // give a different choice. Its quoted address must also lose its quotes.
  ASSERT_GT(scan.size(), 2 * scanWindowSize);
  writeScan(scan);
  Result<AccessPoint> chosen = findBestEduroamAP();
  ASSERT_TRUE(chosen.ok()) << chosen.failure().text;
  EXPECT_EQ(chosen.value().SSID, "Eduroam");
  EXPECT_EQ(chosen.value().BSSID, "AA:BB");
  EXPECT_EQ(chosen.value().RSSI, -38);
  EXPECT_EQ(chosen.value().Frequency, 5.745);
}

TEST_F(ScanFileTest, ReaderFailureIsReported) {
  writeScan(scanOf(3) + "eduroam,x\r\n");
  Result<AccessPoint> chosen = findBestEduroamAP();
  ASSERT_FALSE(chosen.ok());
  EXPECT_EQ(chosen.failure().text, "error reading CSV: record on line 5: wrong number of fields");
}

// Backup semantics open a directory of that name; reading it then fails, as
// reading a directory does.
TEST_F(ScanFileTest, DirectoryOfThatNameOpensAndFailsToRead) {
  ASSERT_TRUE(CreateDirectoryW(scanFile.c_str(), nullptr));
  Result<AccessPoint> chosen = findBestEduroamAP();
  ASSERT_FALSE(chosen.ok());
  EXPECT_EQ(chosen.failure().text,
            "error reading CSV: read wifi_networks.csv: " + systemText(ERROR_INVALID_FUNCTION));
  // Removal would fail while a handle without delete sharing is open, so this also checks closing
  // after a failed read.
  EXPECT_TRUE(RemoveDirectoryW(scanFile.c_str())) << "still open: " << GetLastError();
}

// While the choice holds the file nobody can delete it, so a deletion that
// works right after the call shows the file was closed before it returned.
TEST_F(ScanFileTest, ClosedBeforeTheResultOnEveryWayOut) {
  writeScan(scanOf(1));
  {
    // Checks the premise first: with such a handle open, deletion fails with a sharing violation.
    // The inner scope closes the handle before the loop begins.
    UniqueHandle open = openAsTheChoiceDoes();
    ASSERT_TRUE(open.valid());
    EXPECT_FALSE(DeleteFileW(scanFile.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  // The third scan ends inside an open quote, which makes the reader fail after good rows.
  const std::pair<const char*, std::string> scans[] = {
      {"access point", scanOf(5)},
      {"none found", scanOf(0)},
      {"reader failure", scanOf(2) + "\"eduroam"},
      {"empty file", ""},
  };
  for (const auto& [name, scan] : scans) {
    writeScan(scan);
    (void)findBestEduroamAP();
    // The deletion also clears the way for the next pass, which writes the file anew.
    EXPECT_TRUE(DeleteFileW(scanFile.c_str())) << name << ": still open, " << GetLastError();
  }
}

TEST_F(ScanFileTest, SharedWithWritersButNotWithDeleters) {
  writeScan(scanOf(5));
  {
    // Both sides must agree: the writer shares reading, and the choice shares writing.
    UniqueHandle writer(CreateFileW(scanFile.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
    ASSERT_TRUE(writer.valid());
    Result<AccessPoint> chosen = findBestEduroamAP();
    ASSERT_TRUE(chosen.ok()) << chosen.failure().text;
    EXPECT_EQ(chosen.value().RSSI, -95); // the best of -99 to -95
  }
  // This handle shares everything, so the refusal can come only from the choice, which does not
  // share deletion with a handle that already holds DELETE access.
  UniqueHandle deleter(CreateFileW(scanFile.c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(deleter.valid());
  Result<AccessPoint> chosen = findBestEduroamAP();
  ASSERT_FALSE(chosen.ok());
  EXPECT_EQ(chosen.failure().text,
            "error opening CSV: open wifi_networks.csv: " + systemText(ERROR_SHARING_VIOLATION));
}

// The launcher reads the scan the program kept, by its full path and with the
// program's own reading of it.
TEST_F(ScanFileTest, DiagnosisReadsAFileByItsPath) {
  std::string path = narrow((folder_ / scanFile).c_str());
  Result<ScanDiagnosis> missing = diagnoseScanFile(path);
  ASSERT_FALSE(missing.ok());
  // The text has no "error opening CSV" in front, unlike that of findBestEduroamAP, and names the
  // full path it was given.
  EXPECT_EQ(missing.failure().text, "open " + path + ": " + systemText(ERROR_FILE_NOT_FOUND));

  writeScan(scanOf(0) + "eduroam,AA,x,-40,x,x,2.412,x\r\n");
  Result<ScanDiagnosis> below = diagnoseScanFile(path);
  ASSERT_TRUE(below.ok()) << below.failure().text;
  EXPECT_EQ(below.value().kind, ScanCase::eduroamBelow5GHz);
  EXPECT_EQ(below.value().RSSI, -40);
  EXPECT_TRUE(DeleteFileW(scanFile.c_str())) << "still open: " << GetLastError();
}

} // namespace
