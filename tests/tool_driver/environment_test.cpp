/*
 * Checks the block environmentBlock builds from NAME=VALUE entries: which duplicates survive, in
 * what order, and when SYSTEMROOT is added. FakeSystem supplies the comparison of names.
 */
#include "fake_system.h"
#include "tool_driver/environment.h"

#include <gtest/gtest.h>

namespace {

// Entries joined by NULs, with the closing NUL.
std::u16string block(std::initializer_list<std::u16string> entries) {
  std::u16string out;
  for (const auto& entry : entries)
    out += entry + u'\0';
  // One entry A=1 gives A=1, NUL, NUL; the second NUL is the empty entry that ends a Windows
  // environment block.
  return out + u'\0';
}

TEST(EnvironmentBlock, KeepsOrderAndTheLastOfEachName) {
  const struct {
    const char* name;
    std::vector<std::u16string> entries;
    std::u16string expected;
  } cases[] = {
      {"order kept",
       {u"B=2", u"A=1", u"SYSTEMROOT=C:\\Windows"},
       block({u"B=2", u"A=1", u"SYSTEMROOT=C:\\Windows"})},
      {"duplicate in another case keeps the last, where it stands",
       {u"Path=1", u"X=2", u"PATH=3", u"SystemRoot=R"},
       block({u"X=2", u"PATH=3", u"SystemRoot=R"})},
      {"value holding =", {u"A=b=c", u"SYSTEMROOT=R"}, block({u"A=b=c", u"SYSTEMROOT=R"})},
      {"per-drive entries are named by their leading =",
       {u"=C:=C:\\a", u"=D:=D:\\b", u"=C:=C:\\c", u"C:=x", u"SYSTEMROOT=R"},
       block({u"=D:=D:\\b", u"=C:=C:\\c", u"C:=x", u"SYSTEMROOT=R"})},
      {"SYSTEMROOT appended when absent", {u"A=1"}, block({u"A=1", u"SYSTEMROOT="})},
      {"SYSTEMROOT in any case counts",
       {u"systemroot=x", u"A=1"},
       block({u"systemroot=x", u"A=1"})},
      {"empty SYSTEMROOT counts", {u"SystemRoot="}, block({u"SystemRoot="})},
      {"empty environment", {}, block({u"SYSTEMROOT="})},
  };
  // One fake serves all rows, as they set nothing in it; its name comparison folds ASCII case, so
  // Path and PATH count as one name.
  FakeSystem system;
  for (const auto& c : cases)
    EXPECT_EQ(environmentBlock(system, c.entries), c.expected) << c.name;
}

} // namespace
