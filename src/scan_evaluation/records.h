// The scan file's records in memory: the file's own bytes, each field's value
// left where it stands in the file (compacted in place where quotes or line
// ends inside a quoted field are dropped from it), with its length in the byte
// just before it: a comma or line end, an opening quote, or a spare byte
// before the file. So the records take the file's memory and little more,
// whatever the file's shape.
#pragma once

#include "support/byte_buffer.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

class Records {
public:
  // A length byte: below `filler`, the value's length.
  static constexpr uint8_t filler = 254;     // not a length: skipped
  static constexpr uint8_t longLength = 255; // the length is the next long length

  Records() = default;
  Records(ByteBuffer bytes, ByteBuffer longLengths, size_t count, size_t fieldsPerRecord)
      : bytes_(std::move(bytes)), longLengths_(std::move(longLengths)), count_(count),
        fieldsPerRecord_(fieldsPerRecord) {}

  size_t size() const { return count_; }
  // Every record has the first record's field count.
  size_t fieldsPerRecord() const { return fieldsPerRecord_; }

  // The memory held, slack included.
  size_t memoryBytes() const { return bytes_.capacity() + longLengths_.capacity(); }

  // Every field of every record, in file order.
  class Cursor {
  public:
    explicit Cursor(const Records& records)
        : at_(records.bytes_.data()), longLength_(records.longLengths_.data()) {}

    // The next field; there must be one.
    std::string_view next() {
      uint8_t length;
      while ((length = static_cast<uint8_t>(*at_++)) == filler) {
      }
      uint64_t size = length;
      if (length == longLength) {
        std::memcpy(&size, longLength_, sizeof size);
        longLength_ += sizeof size;
      }
      std::string_view value(at_, static_cast<size_t>(size));
      at_ += size;
      return value;
    }

  private:
    const char* at_;
    const char* longLength_;
  };

private:
  ByteBuffer bytes_;       // length bytes and values, fillers between
  ByteBuffer longLengths_; // uint64_t each, for the lengths of `filler` or more
  size_t count_ = 0;
  size_t fieldsPerRecord_ = 0;
};
