// The tests' one stand-in for the system: a program path, a working
// directory, the entries that exist, and codes that make calls fail. It keeps
// what it was asked.
#pragma once

#include "tool_driver/system_interface.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class FakeSystem final : public SystemInterface {
public:
  std::wstring program;
  std::wstring directory;
  // A code other than 0 makes that call fail with it.
  uint32_t programFailure = 0;
  uint32_t directoryFailure = 0;
  // Path -> whether it is a directory; any other path does not exist.
  std::map<std::string, bool> entries;

  int directoryCalls = 0;
  std::vector<std::string> statusAsked;

  // As the system does: too small a buffer gets the path cut short and the
  // buffer's size back.
  uint32_t programFileName(std::span<wchar_t> buffer) override {
    if (programFailure != 0)
      return fail(programFailure);
    size_t copied = std::min(program.size(), buffer.size() - 1);
    std::copy_n(program.data(), copied, buffer.data());
    buffer[copied] = L'\0';
    return static_cast<uint32_t>(copied < program.size() ? buffer.size() : copied);
  }

  // As the system does: too small a buffer gets nothing and the size needed.
  uint32_t currentDirectory(std::span<wchar_t> buffer) override {
    ++directoryCalls;
    if (directoryFailure != 0)
      return fail(directoryFailure);
    if (buffer.size() <= directory.size())
      return static_cast<uint32_t>(directory.size() + 1);
    std::copy_n(directory.c_str(), directory.size() + 1, buffer.data());
    return static_cast<uint32_t>(directory.size());
  }

  uint32_t lastError() override { return lastError_; }

  Result<FileStatus> fileStatus(std::string_view path) override {
    statusAsked.emplace_back(path);
    auto entry = entries.find(std::string(path));
    if (entry == entries.end())
      return Failure{"no entry " + std::string(path)};
    return FileStatus{entry->second};
  }

  // The system's rules fold all of Unicode; ASCII is enough for the tests.
  std::string lowerCase(std::string_view text) override {
    std::string out(text);
    for (char& c : out)
      c = asciiLower(c);
    return out;
  }

  bool sameEnvironmentName(std::u16string_view a, std::u16string_view b) override {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return asciiLower(x) == asciiLower(y); });
  }

private:
  template <typename Char> static Char asciiLower(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
  }

  uint32_t fail(uint32_t code) {
    lastError_ = code;
    return 0;
  }

  uint32_t lastError_ = 0;
};
