/*
 * Pins startupStopText's layout: a line break inside the message or a call is followed by a tab,
 * so continuations stay indented.
 */
#include "tool_driver/startup_stop.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupStopText, PanicLineEmptyLineThenTheCalls) {
  EXPECT_EQ(startupStopText("cannot: getwd: Line one.\nLine two.", {"inner", "outer\nmore"}),
            "panic: cannot: getwd: Line one.\n\tLine two.\n"
            "\n"
            "calls in progress, innermost first:\n"
            "\tinner\n"
            "\touter\n\tmore\n");
}

} // namespace
