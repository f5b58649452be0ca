// The numbers in both programs' lines, written alike.
#pragma once

#include <cstdint>
#include <string>

// Decimal, "-" before a negative value, no "+" and no leading zeros.
std::string formatInteger(int64_t value);

// Fixed point with exactly three decimals, from the exact binary value rounded
// half to even, never an exponent; "NaN", "+Inf" and "-Inf" for the specials.
// The C runtime's printf is not used: msvcrt's is not exact.
std::string formatFixed3(double value);
