// What users other than administrators may do with a file or folder, as its
// owner and permissions say: whether a launcher there may run for every user.
// Windows answers in users_access_win32.cpp.
#pragma once

#include "support/result.h"

#include <string>
#include <string_view>

// The account the installer runs the launcher as.
inline constexpr std::string_view localSystemSid = "S-1-5-18";

// Administrators here: SYSTEM, the Administrators group, TrustedInstaller, and
// the account `administratorSid` names (the one running with administrator
// rights, "" for none). Every other account, group and Everyone are users.
struct UsersAccess {
  // A user owns it, or may write it, delete it, or change its permissions or
  // owner; for a folder also add to it or delete what is in it.
  bool change = true;
  // Everyone, the authenticated users, the Users group or the interactive
  // users may read and run it (list and enter it, for a folder).
  bool run = false;
};

// Of the file or folder `path`, read from its owner and permissions.
Result<UsersAccess> usersAccess(const std::string& path, std::string_view administratorSid);
