// The tests that a scan row's fields must pass to be chosen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Where a row holds what is read of it; a row of fewer fields is passed over.
inline constexpr size_t nameField = 0, hardwareAddressField = 1, signalField = 3,
                        frequencyField = 6;
inline constexpr size_t fieldsRead = 7;

// A signal must be stronger than this, in dBm.
inline constexpr int64_t signalFloor = -100;

// At 5 GHz or above. Written so that NaN passes: it is not less than 5.
inline bool isFiveGHz(double frequency) {
  return !(frequency < 5.0);
}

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
