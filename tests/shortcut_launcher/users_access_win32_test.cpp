// Who may change or run a file or folder, read from Windows' own security
// descriptors; whether a task is there; and /schedule from a folder anyone may write.
#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/task_scheduler.h"
#include "shortcut_launcher/users_access_win32.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "support/windows_path.h"
#include "test_support/test_support_win32.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

namespace {

// The administrator running the launcher, and some other user.
const std::string administrator = "S-1-5-21-1-2-3-1001";
const std::string otherUser = "S-1-5-21-1-2-3-1002";
const std::string trustedInstaller =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::string show(const Result<UsersAccess>& access) {
  if (!access)
    return access.failure().text;
  return std::string(access.value().change ? "change" : "no change") +
         (access.value().run ? ", run" : ", no run");
}

Result<UsersAccess> ofSddl(const std::string& sddl, const std::string& administratorSid) {
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(widen(sddl).c_str(), SDDL_REVISION_1,
                                                            descriptor.receive(), nullptr))
    return Failure{"SDDL not taken: " + sddl};
  return usersAccess(descriptor.get(), administratorSid);
}

// Each rule, on descriptors as Windows writes them in SDDL: the owner, what
// each entry grants and to whom, generic rights, inherit-only entries, the
// creator's and owner's stand-ins; running needs read and execute for a group
// every user is in, from one entry or several.
TEST(UsersAccess, EachEntryOfTheDescriptorCountsByItsRightsAndWhose) {
  const std::string users = "O:BAD:P(A;;FRFX;;;BU)";
  const struct {
    const char* what;
    std::string sddl;
    std::string seen;
    std::string administratorSid = administrator;
  } cases[] = {
      {"the installer's folder", "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)",
       "no change, run"},
      {"a launcher in it", "O:SYD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)",
       "no change, run"},
      {"a folder of Program Files",
       "O:BAD:AI(A;OICIID;FA;;;" + trustedInstaller +
           ")(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;GRGX;;;BU)(A;OICIIOID;GA;;;CO)"
           "(A;OICIID;GRGX;;;S-1-15-2-1)",
       "no change, run"},
      {"owned by TrustedInstaller", "O:" + trustedInstaller + "D:P(A;;FRFX;;;WD)",
       "no change, run"},
      {"owned by a user", "O:" + otherUser + "D:P(A;;FA;;;BA)(A;;FRFX;;;BU)", "change, run"},
      {"owned by the administrator running it",
       "O:" + administrator + "D:P(A;;FA;;;" + administrator + ")(A;;0x1200a9;;;WD)",
       "no change, run"},
      {"owned by that account, without administrator rights",
       "O:" + administrator + "D:P(A;;FA;;;" + administrator + ")(A;;0x1200a9;;;WD)", "change, run",
       ""},
      {"a user's profile",
       "O:" + otherUser + "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + otherUser + ")",
       "change, no run"},
      {"the administrator's own profile",
       "O:" + administrator + "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + administrator +
           ")",
       "no change, no run"},
      {"write data", users + "(A;;0x2;;;AU)", "change, run"},
      {"append data, or add a folder", users + "(A;;0x4;;;AU)", "change, run"},
      {"delete what a folder holds", users + "(A;;0x40;;;AU)", "change, run"},
      {"delete", users + "(A;;SD;;;IU)", "change, run"},
      {"change the permissions", users + "(A;;WD;;;" + otherUser + ")", "change, run"},
      {"take ownership", users + "(A;;WO;;;WD)", "change, run"},
      {"generic write", users + "(A;;GW;;;BU)", "change, run"},
      {"generic all", users + "(A;;GA;;;BU)", "change, run"},
      {"write attributes and extended attributes alone", users + "(A;;0x110;;;BU)",
       "no change, run"},
      {"inherit-only", users + "(A;OICIIO;FA;;;BU)", "no change, run"},
      {"creator owner on the object", users + "(A;;FA;;;CO)", "no change, run"},
      {"owner rights", users + "(A;;FA;;;OW)", "no change, run"},
      {"a denying entry is left aside", users + "(D;;FA;;;BU)(A;;FW;;;BU)", "change, run"},
      {"read and execute from two entries", "O:BAD:P(A;;FR;;;BU)(A;;FX;;;AU)", "no change, run"},
      {"read alone", "O:BAD:P(A;;FR;;;BU)", "no change, no run"},
      {"run for one user only", "O:BAD:P(A;;FRFX;;;" + otherUser + ")", "no change, no run"},
      {"an empty DACL", "O:BAD:P", "no change, no run"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(show(ofSddl(c.sddl, c.administratorSid)), c.seen) << c.what << ": " << c.sddl;
}

// SDDL's "D:NO_ACCESS_CONTROL" gives an empty DACL under Wine: made by hand.
TEST(UsersAccess, NoDaclLetsEveryoneChangeAndRunIt) {
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
  EXPECT_EQ(show(usersAccess(&descriptor, administrator)), "change, run");
}

std::string currentSid() {
  Result<Account> account = windowsTaskScheduler()->currentAccount();
  EXPECT_TRUE(account) << account.failure().text;
  return account ? account.value().sid : "";
}

void protect(const std::filesystem::path& path, const std::string& dacl) {
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      widen(dacl).c_str(), SDDL_REVISION_1, descriptor.receive(), nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.get(), &present, &acl, &defaulted));
  std::wstring name = path.wstring();
  ASSERT_EQ(SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, acl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
}

// Files on disk, read by path. Wine keeps no descriptor: it makes one from
// the file's Unix owner and mode (its one account owns everything and may do
// anything; Everyone gets the mode's bits for others, and a DACL set there
// gives Everyone writing or takes it away, but never takes reading away), so
// what shows through it is whether Everyone may write; Windows keeps each
// descriptor as set.
TEST(UsersAccess, ReadFromTheFileOrFolderByPath) {
  std::string me = currentSid();
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  std::string kernel = narrow(system) + "\\kernel32.dll";
  EXPECT_EQ(show(usersAccess(kernel, me)), "no change, run") << kernel;

  TemporaryDirectory scratch;
  std::string folder = narrow(scratch.path().wstring());
  const std::string mine = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + me + ")";
  const struct {
    const char* what;
    std::string dacl;
    std::string seen;
  } cases[] = {
      {"everyone reads and runs it", mine + "(A;OICI;FRFX;;;WD)", "no change, run"},
      {"everyone may do anything", mine + "(A;OICI;FA;;;WD)", "change, run"},
  };
  for (const auto& c : cases) {
    protect(scratch.path(), c.dacl);
    EXPECT_EQ(show(usersAccess(folder, me)), c.seen) << c.what;
  }

  std::string missing = folder + "\\missing.exe";
  EXPECT_EQ(show(usersAccess(missing, me)), std::string(securityInfoOperation) + " " + missing +
                                                ": " + systemText(ERROR_FILE_NOT_FOUND));
}

// Through Task Scheduler itself: a task of the user's own, registered,
// found, removed, and then not found.
TEST(TaskExists, SeesATaskComeAndGo) {
  std::unique_ptr<TaskScheduler> scheduler = windowsTaskScheduler();
  Result<Account> account = scheduler->currentAccount();
  ASSERT_TRUE(account) << account.failure().text;
  std::string name = "eduroam5g test " + std::to_string(GetCurrentProcessId());
  TaskPrincipal principal{account.value().sid};
  ASSERT_TRUE(scheduler->registerTask(
      name, taskDefinition("C:\\eduroam5g\\eduroam5g-launcher.exe", principal), principal));
  Result<bool> there = scheduler->taskExists(name);
  Result<bool> removed = scheduler->deleteTask(name);
  Result<bool> gone = scheduler->taskExists(name);
  ASSERT_TRUE(there && removed && gone);
  EXPECT_TRUE(there.value());
  EXPECT_TRUE(removed.value());
  EXPECT_FALSE(gone.value());
}

// The whole of /schedule, from a folder Everyone may write: the account's
// own task, and with administrator rights (as Wine gives) the line saying
// why. (From a folder only administrators can change it would register the
// task for every user, which a test leaves alone on a real Windows.)
TEST(Schedule, FromAFolderEveryoneMayWriteRegistersTheAccountsOwnTask) {
  std::unique_ptr<TaskScheduler> scheduler = windowsTaskScheduler();
  Result<Account> account = scheduler->currentAccount();
  ASSERT_TRUE(account) << account.failure().text;
  TemporaryDirectory scratch;
  protect(scratch.path(),
          "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + account.value().sid + ")(A;OICI;FA;;;WD)");
  std::filesystem::path launcher = scratch / L"eduroam5g-launcher.exe";
  std::filesystem::copy_file(buildDirectory() / L"eduroam5g-launcher.exe", launcher);

  ProcessOptions options;
  options.commandLine = L"\"" + launcher.wstring() + L"\" /schedule";
  ProcessOutcome outcome = runProgram(launcher, options);
  std::string name = userTaskName(account.value().name);
  Result<bool> removed = scheduler->deleteTask(name);
  EXPECT_TRUE(removed && removed.value()) << name;

  EXPECT_EQ(outcome.exitCode, 0u) << outcome.standardError;
  std::string start = "Registered the scheduled task \"" + name + "\": \"";
  std::string end = "\" /watch\n";
  size_t lineEnd = outcome.standardError.find('\n');
  ASSERT_EQ(outcome.standardError.rfind(start, 0), 0u) << outcome.standardError;
  ASSERT_NE(lineEnd, std::string::npos);
  std::string registered = outcome.standardError.substr(start.size(), lineEnd + 1 - start.size());
  ASSERT_TRUE(registered.ends_with(end)) << outcome.standardError;
  std::string path = registered.substr(0, registered.size() - end.size());
  EXPECT_TRUE(std::filesystem::equivalent(widen(path), launcher)) << path;
  std::string why = scheduler->isAdministrator()
                        ? notForEveryUserLine(usersCanChangeReason(directoryPart(path))) + "\n"
                        : "";
  EXPECT_EQ(outcome.standardError.substr(lineEnd + 1), why);
}

} // namespace
