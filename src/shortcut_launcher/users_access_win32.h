// users_access.h's rule on a security descriptor in memory, for its tests.
#pragma once

#include "shortcut_launcher/users_access.h"

#include <windows.h>

Result<UsersAccess> usersAccess(PSECURITY_DESCRIPTOR descriptor, std::string_view administratorSid);
