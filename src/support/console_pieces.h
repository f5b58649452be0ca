// Splitting console output into pieces that one WriteConsoleW call takes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Characters per WriteConsoleW call, well below the 64 KiB that the consoles
// of older Windows versions take in one call.
constexpr size_t consolePieceCharacters = 16000;

// `text` in pieces of at most consolePieceCharacters characters each, a
// surrogate pair counting as one character and never split between pieces.
std::vector<std::u16string_view> consolePieces(std::u16string_view text);
