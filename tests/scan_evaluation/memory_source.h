// A scan in memory, served as the scan file serves it, for the tests.
#pragma once

#include "scan_evaluation/choice.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Serves a scan in pieces no larger than `pieceSize`, then the end or a read
// failure; keeps the buffer sizes it was asked to fill.
class MemorySource : public ByteSource {
public:
  MemorySource(std::string bytes, size_t pieceSize, std::optional<std::string> failure = {})
      : bytes_(std::move(bytes)), pieceSize_(pieceSize), failure_(std::move(failure)) {}

  Result<size_t> read(std::span<char> buffer) override {
    requests.push_back(buffer.size());
    size_t count = std::min({buffer.size(), pieceSize_, bytes_.size() - position_});
    if (count == 0 && failure_)
      return Failure{*failure_};
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }

  std::vector<size_t> requests;

private:
  std::string bytes_;
  size_t pieceSize_;
  size_t position_ = 0;
  std::optional<std::string> failure_;
};
