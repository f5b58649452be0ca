// Windows path text: the directory part, joining and cleaning, the name
// Windows opens. Operations on the text alone; the file system is never
// consulted.
#pragma once

#include <string>
#include <string_view>

// The volume prefix (drive, \\server\share, or \\?\ \\.\ \??\ with the one
// element after it) and everything after it up to and including the last
// separator, cleaned: "C:\Tools\prog.exe" gives "C:\Tools", "C:\prog.exe"
// gives "C:\".
std::string directoryPart(std::string_view path);

// Whether `path` begins at a drive's root ("C:\") or is a UNC or device path
// ("\\server\share"): a path the working folder never changes.
bool isFullPath(std::string_view path);

// `directory` and `name` with one backslash between them, cleaned.
std::string joinPath(std::string_view directory, std::string_view name);

// Backslashes only, one between elements; "." dropped; ".." takes the element
// before it (and is dropped at the root); no trailing separator except on a
// root. The volume prefix is kept as written, apart from its slashes.
std::string cleanPath(std::string_view path);

// `path` without the dots and spaces at the end of its last element, which
// Windows drops when it normalizes a path: "C:\Tools\tool.bat. ." opens
// "C:\Tools\tool.bat".
std::string_view withoutTrailingDotsAndSpaces(std::string_view path);
