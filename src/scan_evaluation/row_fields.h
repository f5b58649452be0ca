// The tests that a scan row's fields must pass to be chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Field 0: exactly "eduroam" once the ASCII capitals A to Z are made small.
// Nothing is trimmed and no other byte is folded.
bool isEduroamName(std::string_view field);

// Field 3, in dBm: an optional "+" or "-" and one or more ASCII digits, within
// the signed 64-bit range; none for any other text.
std::optional<int64_t> parseSignal(std::string_view field);

// Field 6, in GHz: a decimal or hexadecimal number (underscores allowed
// between digits), an infinity or "nan", rounded to the nearest double with
// ties to even. None for any other text and for a finite text too large for a
// double; a text too small gives zero or a subnormal value.
std::optional<double> parseFrequency(std::string_view field);
