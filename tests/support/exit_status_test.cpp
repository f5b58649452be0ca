/*
 * Pins the wording of exitStatusText on both sides of its switch: 65535 stays decimal, while 65536
 * becomes 0x10000, in lower-case digits without padding.
 */
#include "support/exit_status.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitStatusText, DecimalBelow65536ElseHexadecimal) {
  const struct {
    uint32_t code;
    const char* text;
  } cases[] = {
      {1, "exit status 1"},
      {259, "exit status 259"},
      {65535, "exit status 65535"},
      {65536, "exit status 0x10000"},
      {0xC0000005, "exit status 0xc0000005"},
      {0xFFFFFFFF, "exit status 0xffffffff"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exitStatusText(c.code), c.text) << c.code;
}

} // namespace
