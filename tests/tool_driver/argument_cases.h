// Arguments and how the command line writes them: shared by the text test and
// the round trip through the system's own splitting.
#pragma once

#include <string>
#include <vector>

struct ArgumentCase {
  const char* name;
  std::string argument;
  // Quotes go round an argument only when it is empty or holds a space or tab; backslashes double
  // only directly before a quote, the closing one included. One backslash and a quote thus become
  // three backslashes and the quote, and two backslashes at the end of a quoted argument become
  // four.
  std::string written;
};

// The table is built once, on the first call, and lives until the program ends, so callers may
// keep references.
inline const std::vector<ArgumentCase>& argumentCases() {
  static const std::vector<ArgumentCase> cases = {
      {"empty", "", R"("")"},
      {"plain", "eduroam", "eduroam"},
      {"space", "my network", R"("my network")"},
      {"tab", "a\tb", "\"a\tb\""},
      {"leading and trailing spaces", " x ", R"(" x ")"},
      {"double quote", R"(say"hi)", R"(say\"hi)"},
      {"quotes and space", R"(say "hi")", R"("say \"hi\"")"},
      {"one backslash before a quote", R"(a\"b)", R"(a\\\"b)"},
      {"two backslashes before a quote", R"(a\\"b)", R"(a\\\\\"b)"},
      {"backslashes elsewhere stay single", R"(C:\Tools\x)", R"(C:\Tools\x)"},
      {"trailing backslashes unquoted", R"(a\\)", R"(a\\)"},
      {"trailing backslashes quoted", R"(a b\\)", R"("a b\\\\")"},
      {"quote at the end", R"(a b")", R"("a b\"")"},
      {"only a quote", "\"", R"(\")"},
      {"line feed is no blank", "a\nb", "a\nb"},
      {"non-ASCII", "eduroam \xC3\xA9\xE6\x97\xA5", "\"eduroam \xC3\xA9\xE6\x97\xA5\""},
      {"BSSID", "02:00:00:00:00:03", "02:00:00:00:00:03"},
  };
  return cases;
}
