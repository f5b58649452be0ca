#include "support/byte_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

Status ByteBuffer::reserve(size_t capacity) {
  if (capacity <= capacity_)
    return {};
  // The first size is taken as asked; later ones by half again, so that
  // growing step by step stays linear.
  if (capacity_ != 0)
    capacity = std::max(capacity, capacity_ + capacity_ / 2);
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr)
    return Failure{"realloc: " + std::string(std::strerror(ENOMEM))};
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return {};
}
