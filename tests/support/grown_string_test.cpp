/*
 * Drives grownString with a fake system call that logs the size of each buffer offered and answers
 * from a script. The fake reports a short buffer either by returning the size needed or by filling
 * the buffer, so both ways of growing are checked. The logged sizes show that no call is wasted.
 */
#include "support/grown_string.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A string as a system call hands it out, in either way of saying that the
// buffer was too small; it may change between two calls.
struct SystemString {
  std::vector<std::u16string> answers; // the string at each call; the last stays
  bool cutsShort = false;              // as GetModuleFileNameW, else as GetCurrentDirectoryW
  std::vector<size_t> sizesAsked;

  uint32_t operator()(std::span<char16_t> buffer) {
    sizesAsked.push_back(buffer.size());
    // The size is logged first, so the count is at least 1. With two answers, calls 1, 2 and 3
    // take answers 0, 1 and 1. The list must not be empty.
    const std::u16string& text = answers[std::min(sizesAsked.size(), answers.size()) - 1];
    // Strictly less, to leave room for the NUL: 259 units fit a buffer of 260, but 260 do not.
    if (text.size() < buffer.size()) {
      std::copy(text.begin(), text.end(), buffer.begin());
      buffer[text.size()] = u'\0';
      return static_cast<uint32_t>(text.size());
    }
    if (!cutsShort)
      return static_cast<uint32_t>(text.size() + 1);
    std::copy_n(text.begin(), buffer.size() - 1, buffer.begin());
    buffer.back() = u'\0';
    // A full count is the only sign of the cut, since a string that fits returns less than the
    // buffer size.
    return static_cast<uint32_t>(buffer.size());
  }
};

std::u16string units(size_t count) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i)
    text += static_cast<char16_t>(u'a' + i % 26);
  return text;
}

TEST(GrownString, AsksUntilTheWholeStringFits) {
  const struct {
    const char* name;
    std::vector<std::u16string> answers;
    bool cutsShort;
    std::vector<size_t> sizesAsked;
  } cases[] = {
      {"fits at once", {units(259)}, false, {260}},
      {"one unit too long for the NUL", {units(260)}, false, {260, 261}},
      {"size needed given", {units(5000)}, false, {260, 5001}},
      {"cut short: doubled until it fits", {units(1000)}, true, {260, 520, 1040}},
      {"cut short by one unit", {units(260)}, true, {260, 520}},
      {"grew between the calls", {units(300), units(400)}, false, {260, 301, 401}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemString call{c.answers, c.cutsShort, {}};
    std::optional<std::u16string> text = grownString(call);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.answers.back());
    EXPECT_EQ(call.sizesAsked, c.sizesAsked);
  }
}

TEST(GrownString, FailedCallGivesNothing) {
  int calls = 0;
  auto failing = [&](std::span<char16_t>) {
    ++calls;
    // Zero stands for failure, and the single call counted below shows that it is not tried again.
    return 0u;
  };
  EXPECT_FALSE(grownString(failing));
  EXPECT_EQ(calls, 1);
}

} // namespace
