// The scan file's records in memory: one buffer of field bytes and one offset
// per field, so a large scan costs little more than its own size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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
  const T* data() const { return data_; }
  const T& operator[](size_t i) const { return data_[i]; }

  void push_back(T value) {
    if (size_ == capacity_)
      grow(size_ + 1);
    data_[size_++] = value;
  }

  void append(const T* values, size_t count) {
    if (count > capacity_ - size_)
      grow(size_ + count);
    if (count != 0)
      std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }

private:
  void grow(size_t needed) {
    size_t capacity = std::max({needed, capacity_ * 2, size_t{64}});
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

// Nondecreasing offsets of any size, stored as their low bits only, plus the
// few indexes at which the high part steps up (one per 4 GiB with uint32_t).
template <typename Low> class OffsetList {
  static constexpr int lowBits = sizeof(Low) * 8;

public:
  size_t size() const { return lows_.size(); }

  void push_back(uint64_t offset) {
    if ((offset >> lowBits) != steps_.size()) [[unlikely]]
      stepUp(offset);
    lows_.push_back(static_cast<Low>(offset));
  }

  uint64_t operator[](size_t i) const {
    uint64_t high =
        steps_.empty() ? 0 : std::upper_bound(steps_.begin(), steps_.end(), i) - steps_.begin();
    return (high << lowBits) | lows_[i];
  }

private:
  void stepUp(uint64_t offset) { steps_.resize(offset >> lowBits, lows_.size()); }

  PlainBuffer<Low> lows_;
  std::vector<size_t> steps_; // steps_[k]: first index whose offset is at least (k + 1) << lowBits
};

// Records as the record reader read them. All records have the same number of
// fields: the reader fails on any record that differs from the first.
class Records {
public:
  size_t size() const { return recordCount_; }
  size_t fieldCount(size_t /*record*/) const { return fieldsPerRecord_; }

  std::string_view field(size_t record, size_t index) const {
    size_t position = record * fieldsPerRecord_ + index;
    uint64_t start = position == 0 ? 0 : fieldEnds_[position - 1];
    return {bytes_.data() + start, static_cast<size_t>(fieldEnds_[position] - start)};
  }

private:
  friend class RecordReader;

  PlainBuffer<char> bytes_;        // every field's value, back to back
  OffsetList<uint32_t> fieldEnds_; // end of each field in bytes_
  size_t fieldsPerRecord_ = 0;
  size_t recordCount_ = 0;
};
