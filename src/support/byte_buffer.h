// A byte buffer for a file read whole, that grows at its end.
#pragma once

#include "support/result.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

// Memory from malloc, grown with realloc. The Windows heap grows a large block
// by allocating a new one and copying, with both alive at the peak, so the
// buffer is sized once for what it will hold and grows only when that falls
// short.
class ByteBuffer {
public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~ByteBuffer() { std::free(data_); }

  // Makes room for `capacity` bytes in all; the bytes held stay. The first
  // call sizes the buffer, so it should be given the expected final size.
  Status reserve(size_t capacity);

  char* data() { return data_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  // The memory held, slack included.
  size_t capacity() const { return capacity_; }

  // The next `count` bytes after size(), written through data() + size(),
  // now belong to the buffer; they must lie within capacity().
  void grow(size_t count) { size_ += count; }

private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
