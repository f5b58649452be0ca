/*
 * Sets a variable through the Windows API, reads it back through environmentVariable and compares
 * the UTF-8 result. A scoped object sets the variable for one case and removes it before the next,
 * so no case sees an earlier value. Unset and empty both have to give an empty string.
 */
#include "support/environment_variable.h"
#include "support/wide_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Set for the test's process only, and unset again afterwards.
class Variable {
public:
  Variable(const wchar_t* name, const std::wstring* value) : name_(name) {
    EXPECT_TRUE(SetEnvironmentVariableW(name, value ? value->c_str() : nullptr));
  }
  ~Variable() { SetEnvironmentVariableW(name_, nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const wchar_t* name_;
};

TEST(EnvironmentVariable, GivesTheWholeValueAsUtf8) {
  const std::wstring longValue(20000, L'v');
  // With its NUL this value takes 261 units.
  const std::wstring justPastTheFirstBuffer(260, L'w');
  const std::wstring beyondAscii = L"Caf\u00e9 \U0001F4F6";
  const std::wstring empty;
  const struct {
    const char* name;
    const std::wstring* value; // none: unset
    std::string expected;
  } cases[] = {
      {"unset", nullptr, ""},
      {"empty", &empty, ""},
      {"longer than any path", &longValue, narrow(longValue)},
      {"one unit too long for the first buffer", &justPastTheFirstBuffer,
       narrow(justPastTheFirstBuffer)},
      {"beyond ASCII", &beyondAscii, "Caf\xC3\xA9 \xF0\x9F\x93\xB6"},
  };
  for (const auto& c : cases) {
    Variable variable(L"EDUROAM5G_TEST_VARIABLE", c.value);
    EXPECT_EQ(environmentVariable("EDUROAM5G_TEST_VARIABLE"), c.expected) << c.name;
  }
}

} // namespace
