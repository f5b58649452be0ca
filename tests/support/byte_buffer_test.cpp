#include "support/byte_buffer.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#if !defined(_WIN32)
// Lets a failed allocation come back as a null pointer under AddressSanitizer
// too, as it does without it.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
#endif

namespace {

char patternAt(size_t i) {
  return static_cast<char>(i * 7 + i / 4096);
}

void append(ByteBuffer& buffer, size_t count) {
  ASSERT_TRUE(buffer.reserve(buffer.size() + count).ok());
  ASSERT_GE(buffer.capacity(), buffer.size() + count);
  for (size_t i = 0; i < count; ++i)
    buffer.data()[buffer.size() + i] = patternAt(buffer.size() + i);
  buffer.grow(count);
}

void expectPattern(const ByteBuffer& buffer) {
  for (size_t i = 0; i < buffer.size(); ++i)
    if (buffer.data()[i] != patternAt(i))
      FAIL() << "byte " << i << " of " << buffer.size() << " changed";
}

// Sized as first asked, with no slack (a scan file's buffer is sized once),
// then grown by half again; its bytes stay through small steps and one far
// past anything before.
TEST(ByteBuffer, GrowsKeepingItsBytes) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.reserve(5000).ok());
  EXPECT_EQ(buffer.capacity(), 5000u);
  ASSERT_TRUE(buffer.reserve(5001).ok());
  EXPECT_EQ(buffer.capacity(), 7500u);
  for (int i = 0; i < 1000; ++i)
    append(buffer, 4096);
  expectPattern(buffer);
  size_t size = buffer.size();
  ASSERT_TRUE(buffer.reserve(size + (size_t{300} << 20)).ok());
  EXPECT_EQ(buffer.size(), size);
  append(buffer, 4096);
  expectPattern(buffer);

  ByteBuffer moved = std::move(buffer);
  EXPECT_EQ(moved.size(), size + 4096);
  expectPattern(moved);
  EXPECT_EQ(buffer.capacity(), 0u);
}

TEST(ByteBuffer, RunningOutOfMemoryIsAFailure) {
  ByteBuffer buffer;
  append(buffer, 100);
  Status room = buffer.reserve(size_t{1} << 62);
  ASSERT_FALSE(room.ok());
  EXPECT_EQ(room.failure().text, "realloc: " + std::string(std::strerror(ENOMEM)));
  expectPattern(buffer);
}

} // namespace
