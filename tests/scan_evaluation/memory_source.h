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
// failure; keeps the buffer sizes it was asked to fill. Its size hint is the
// scan's size and its pieces are of one size unless a test sets otherwise.
class MemorySource : public ByteSource {
public:
  explicit MemorySource(std::string bytes, size_t pieceSize = scanReadSize,
                        std::optional<std::string> failure = {})
      : hint(bytes.size()), bytes_(std::move(bytes)), pieceSize_(pieceSize),
        failure_(std::move(failure)) {}

  uint64_t sizeHint() override { return hint; }

  Result<size_t> read(std::span<char> buffer) override {
    requests.push_back(buffer.size());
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

  uint64_t hint;
  // When set, the size of the piece at each position (one byte at least).
  std::function<size_t(size_t)> pieceSizeAt;
  std::vector<size_t> requests;

private:
  std::string bytes_;
  size_t pieceSize_;
  size_t position_ = 0;
  std::optional<std::string> failure_;
};

// Every field of every record, read as the choice reads them.
inline std::vector<std::vector<std::string>> rowsOf(const Records& records) {
  std::vector<std::vector<std::string>> rows(records.size());
  Records::Cursor cursor(records);
  for (auto& row : rows)
    for (size_t i = 0; i < records.fieldsPerRecord(); ++i)
      row.emplace_back(cursor.next());
  return rows;
}

// What a read gave, comparable: every field with its record, or the failure.
struct Outcome {
  std::vector<std::vector<std::string>> rows;
  std::string failure;
  bool operator==(const Outcome&) const = default;
};

inline Outcome outcomeOf(const Result<Records>& result) {
  if (!result)
    return {{}, result.failure().text};
  return {rowsOf(result.value()), {}};
}
