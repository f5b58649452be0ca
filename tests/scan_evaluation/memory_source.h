// A scan in memory, served as the scan file serves it, for the tests and the
// fuzz target.
#pragma once

#include "scan_evaluation/record_reader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Serves a scan in pieces no larger than `pieceSize`, then the end or a read
// failure. Its pieces are of one size unless a test sets otherwise.
class MemorySource : public ByteSource {
public:
  explicit MemorySource(std::string bytes, size_t pieceSize = scanReadSize,
                        std::optional<std::string> failure = {})
      : bytes_(std::move(bytes)), pieceSize_(pieceSize), failure_(std::move(failure)) {}

  Result<size_t> read(std::span<char> buffer) override {
    size_t left = bytes_.size() - position_;
    size_t pieceSize =
        pieceSizeAt && left != 0 ? std::max<size_t>(1, pieceSizeAt(position_)) : pieceSize_;
    size_t count = std::min({buffer.size(), pieceSize, left});
    if (count == 0 && failure_)
      return Failure{*failure_};
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }

  // When set, the size of the piece at each position (one byte at least).
  std::function<size_t(size_t)> pieceSizeAt;

private:
  std::string bytes_;
  size_t pieceSize_;
  size_t position_ = 0;
  std::optional<std::string> failure_;
};

// What a read gave, comparable: every field of every record, or the failure.
struct Outcome {
  std::vector<std::vector<std::string>> rows;
  std::string failure;
  bool operator==(const Outcome&) const = default;
};

// Every record that `source` holds, with its first `fieldsKept` fields.
inline Outcome readOutcome(ByteSource& source, size_t fieldsKept = SIZE_MAX,
                           ReadWindow window = {}) {
  RecordReader reader(source, fieldsKept, window);
  Outcome outcome;
  for (;;) {
    Result<bool> read = reader.next();
    if (!read)
      return {{}, read.failure().text};
    if (!read.value())
      return outcome;
    outcome.rows.emplace_back(reader.fields().begin(), reader.fields().end());
  }
}
