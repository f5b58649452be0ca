// Writing a Windows command line that the standard splitting (as
// CommandLineToArgvW does it) turns back into the same arguments.
#pragma once

#include <span>
#include <string>
#include <string_view>

// One argument as written on the command line.
std::string quoteArgument(std::string_view argument);

// The written arguments joined by single spaces.
std::string commandLine(std::span<const std::string> arguments);

// Whether the program at `application`, started with `arguments` (its own
// path first) written by commandLine, receives exactly those arguments. A
// NUL anywhere would end the text early. Only a name ending in .exe or .com
// (in any case, once Windows has dropped the trailing dots and spaces of the
// last element) is surely a program; anything else, a .bat or .cmd file
// above all, may run through cmd.exe, which reads the command line by rules
// of its own: the arguments after the path must hold nothing cmd.exe acts
// on. The path is ours and exempt, so a folder such as "Program Files (x86)"
// stays usable.
bool argumentsArriveIntact(std::string_view application, std::span<const std::string> arguments);
