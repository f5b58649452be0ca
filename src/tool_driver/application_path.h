// Which file runTool hands to CreateProcessW, by the PATHEXT rules.
#pragma once

#include "support/result.h"
#include "tool_driver/system_interface.h"

#include <string>
#include <string_view>
#include <vector>

// The executable extensions from PATHEXT's value, already lower-cased: split
// at ";", empty entries skipped, a dot put before an entry without one. An
// empty value gives ".com", ".exe", ".bat", ".cmd"; one of empty entries only
// gives none.
std::vector<std::string> executableExtensions(std::string_view lowerCasePathext);

// `path` itself when its extension, lower-cased, is in `extensions`, with no
// test of the file. Otherwise the first of `path`, then `path` with each
// extension appended, that the system finds to be a file (an existing entry,
// no directory); failing that, the failure
// "exec: \"PATH\": file does not exist".
Result<std::string> applicationPath(SystemInterface& system, std::string_view path,
                                    const std::vector<std::string>& extensions);
