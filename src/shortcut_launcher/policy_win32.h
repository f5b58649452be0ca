// The policy as the registry holds it now.
#pragma once

#include "shortcut_launcher/policy.h"

Policy readPolicy();
std::optional<bool> readUserChoice();
