// The scan file's records in memory: the field values back to back in one
// buffer, and one byte per field for its length. Every field but the file's
// last costs the file at least one byte (its comma or line end), so the
// records stay near the file's own size whatever its shape.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

// A growable array of plain values that grows with realloc: large blocks then
// grow in place or by remapping, without a second copy alive at the peak.
template <typename T> class PlainBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  PlainBuffer() = default;
  PlainBuffer(const PlainBuffer&) = delete;
  PlainBuffer& operator=(const PlainBuffer&) = delete;
  PlainBuffer(PlainBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  PlainBuffer& operator=(PlainBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~PlainBuffer() { std::free(data_); }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  const T* data() const { return data_; }
  const T& operator[](size_t i) const { return data_[i]; }

  void push_back(T value) {
    if (size_ == capacity_)
      grow(size_ + 1);
    data_[size_++] = value;
  }

  // Makes room for `count` more values; until then, writes through
  // unusedSpace() and commit() need no checks.
  void reserveMore(size_t count) {
    if (count > capacity_ - size_)
      grow(size_ + count);
  }
  T* unusedSpace() { return data_ + size_; }
  void commit(size_t count) { size_ += count; }

  void shrinkToFit() {
    if (size_ == capacity_)
      return;
    if (size_ == 0) {
      std::free(std::exchange(data_, nullptr));
      capacity_ = 0;
      return;
    }
    if (void* shrunk = std::realloc(data_, size_ * sizeof(T))) {
      data_ = static_cast<T*>(shrunk);
      capacity_ = size_;
    }
  }

private:
  // By half again: the slack stays below half of what is held.
  void grow(size_t needed) {
    size_t capacity = std::max({needed, capacity_ + capacity_ / 2, size_t{64}});
    void* grown = std::realloc(data_, capacity * sizeof(T));
    if (grown == nullptr)
      throw std::bad_alloc(); // as the standard containers do
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Records as the record reader read them. All records have the same number of
// fields: the reader fails on any record that differs from the first.
class Records {
  static constexpr uint8_t longLength = 255;      // the length is in longLengths_
  static constexpr size_t checkpointSpacing = 64; // fields between checkpoints

  struct Checkpoint {
    uint64_t valueStart; // in bytes_, of the field at this checkpoint
    uint64_t longIndex;  // in longLengths_, of the first long field from here
  };

public:
  size_t size() const { return recordCount_; }
  size_t fieldCount(size_t /*record*/) const { return fieldsPerRecord_; }

  // Any field; it adds up the lengths from the checkpoint before it.
  std::string_view field(size_t record, size_t index) const {
    size_t position = record * fieldsPerRecord_ + index;
    const Checkpoint& checkpoint = checkpoints_[position / checkpointSpacing];
    uint64_t start = checkpoint.valueStart;
    uint64_t longIndex = checkpoint.longIndex;
    for (size_t i = position - position % checkpointSpacing; i < position; ++i)
      start += lengthAt(i, longIndex);
    return {bytes_.data() + start, static_cast<size_t>(lengthAt(position, longIndex))};
  }

  // The bytes held, slack included.
  size_t memoryBytes() const {
    return bytes_.capacity() + lengths_.capacity() + longLengths_.capacity() * sizeof(uint64_t) +
           checkpoints_.capacity() * sizeof(Checkpoint);
  }

  // Every field of every record, in file order: the quick way through.
  class Cursor {
  public:
    explicit Cursor(const Records& records) : records_(records) {}

    std::string_view next() {
      uint64_t length = records_.lengthAt(position_++, longIndex_);
      std::string_view value(records_.bytes_.data() + start_, static_cast<size_t>(length));
      start_ += length;
      return value;
    }

    // Asks the processor early for the values `distance` bytes on: a walk
    // that looks at a few fields of each record would otherwise wait on
    // memory for each of them.
    void prefetch(uint64_t distance) const {
      uint64_t at = std::min<uint64_t>(start_ + distance, records_.bytes_.size());
      __builtin_prefetch(records_.bytes_.data() + at);
    }

  private:
    const Records& records_;
    size_t position_ = 0;
    uint64_t start_ = 0;
    uint64_t longIndex_ = 0;
  };

private:
  friend class RecordReader;

  uint64_t lengthAt(size_t position, uint64_t& longIndex) const {
    uint8_t length = lengths_[position];
    return length != longLength ? length : longLengths_[longIndex++];
  }

  // Always inlined, as it is called for every field of the reader's loop.
  [[gnu::always_inline]] void addField(uint64_t start, uint64_t length) {
    if (lengths_.size() % checkpointSpacing == 0)
      checkpoints_.push_back({start, longLengths_.size()});
    if (length < longLength) {
      lengths_.push_back(static_cast<uint8_t>(length));
    } else {
      lengths_.push_back(longLength);
      longLengths_.push_back(length);
    }
  }

  void shrinkToFit() {
    bytes_.shrinkToFit();
    lengths_.shrinkToFit();
    longLengths_.shrinkToFit();
    checkpoints_.shrinkToFit();
  }

  PlainBuffer<char> bytes_;           // every field's value, back to back
  PlainBuffer<uint8_t> lengths_;      // of each field, or longLength
  PlainBuffer<uint64_t> longLengths_; // of the fields of longLength bytes or more
  PlainBuffer<Checkpoint> checkpoints_;
  size_t fieldsPerRecord_ = 0;
  size_t recordCount_ = 0;
};
