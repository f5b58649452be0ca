// How a program's exit code reads: in a failure of the tool, on the launcher's log.
#pragma once

#include <cstdint>
#include <string>

// "exit status N": decimal below 65536, else "0x" and lower-case hexadecimal
// (the codes of NTSTATUS values such as 0xc0000005 read better that way).
std::string exitStatusText(uint32_t exitCode);
