#include "shortcut_launcher/users_access_win32.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <aclapi.h>
#include <algorithm>
#include <array>
#include <sddl.h>
#include <span>

namespace {

// Administrators whatever the token: SYSTEM, the Administrators group, TrustedInstaller.
constexpr std::array<std::string_view, 3> administratorSids = {
    localSystemSid, "S-1-5-32-544",
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};
// Groups every user who logs on is in: Everyone, Authenticated Users, Users, INTERACTIVE.
constexpr std::array<std::string_view, 4> everyUserSids = {"S-1-1-0", "S-1-5-11", "S-1-5-32-545",
                                                           "S-1-5-4"};
// Entries of these grant nothing on the object itself: CREATOR OWNER and
// CREATOR GROUP are replaced by the creator in what inherits them, and OWNER
// RIGHTS is the owner, judged as owner.
constexpr std::array<std::string_view, 3> placeholderSids = {"S-1-3-0", "S-1-3-1", "S-1-3-4"};

// What changes a file, or what a folder holds, or who may.
constexpr ACCESS_MASK changeRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
// Reading and running a file; for a folder the same bits list and enter it.
constexpr ACCESS_MASK runRights = FILE_READ_DATA | FILE_EXECUTE;

// What an entry of a type grants. Denying entries are left aside: at worst a
// right that a user is denied counts as his. The object kinds (never on a
// file) keep their SID past GUIDs: their grant counts as a user's.
enum class Grant { nothing, toItsSid, toWhoever };
Grant grantOf(BYTE type) {
  switch (type) {
  case ACCESS_ALLOWED_ACE_TYPE:
  case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
    return Grant::toItsSid;
  case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
  case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
  case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
    return Grant::toWhoever;
  default:
    return Grant::nothing;
  }
}

bool among(std::string_view sid, std::span<const std::string_view> sids) {
  return std::find(sids.begin(), sids.end(), sid) != sids.end();
}

Result<std::string> sidText(PSID sid) {
  LocalMemory<wchar_t*> text;
  if (!ConvertSidToStringSidW(sid, text.receive()))
    return platformFailure(sidTextOperation, GetLastError());
  return narrow(text.get());
}

} // namespace

Result<UsersAccess> usersAccess(PSECURITY_DESCRIPTOR descriptor,
                                std::string_view administratorSid) {
  auto administrator = [&](std::string_view sid) {
    return among(sid, administratorSids) || (!administratorSid.empty() && sid == administratorSid);
  };
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted))
    return platformFailure(securityOwnerOperation, GetLastError());
  BOOL present = FALSE;
  PACL dacl = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
    return platformFailure(securityDaclOperation, GetLastError());
  // No DACL (a NULL one, or FAT's none) lets everyone do everything.
  if (!present || dacl == nullptr)
    return UsersAccess{true, true};

  UsersAccess access{false, false};
  if (owner != nullptr) {
    Result<std::string> sid = sidText(owner);
    if (!sid)
      return sid.failure();
    access.change = !administrator(sid.value());
  }
  GENERIC_MAPPING fileMapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                              FILE_ALL_ACCESS};
  ACCESS_MASK everyUser = 0;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)))
      return platformFailure(aceOperation, GetLastError());
    // An inherit-only entry is for what a folder will hold, not for the folder.
    Grant grant = grantOf(header->AceType);
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0 || grant == Grant::nothing)
      continue;
    auto* entry = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    ACCESS_MASK mask = entry->Mask;
    MapGenericMask(&mask, &fileMapping);
    if (grant == Grant::toWhoever) {
      access.change = access.change || (mask & changeRights) != 0;
      continue;
    }
    Result<std::string> sid = sidText(&entry->SidStart);
    if (!sid)
      return sid.failure();
    if (among(sid.value(), placeholderSids) || administrator(sid.value()))
      continue;
    access.change = access.change || (mask & changeRights) != 0;
    if (among(sid.value(), everyUserSids))
      everyUser |= mask;
  }
  access.run = (everyUser & runRights) == runRights;
  return access;
}

Result<UsersAccess> usersAccess(const std::string& path, std::string_view administratorSid) {
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  DWORD error = GetNamedSecurityInfoW(widen(path).c_str(), SE_FILE_OBJECT,
                                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, nullptr, nullptr, descriptor.receive());
  if (error != ERROR_SUCCESS)
    return platformFailure(securityInfoOperation, path, error);
  return usersAccess(descriptor.get(), administratorSid);
}
