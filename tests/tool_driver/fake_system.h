// The tests' one stand-in for the system: a program path, a working
// directory, the entries that exist, the environment, what a start of the
// tool gives, and codes that make calls fail. It keeps what it was asked.
#pragma once

#include "tool_driver/system_interface.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class FakeSystem final : public SystemInterface {
public:
  std::u16string program;
  std::u16string directory;
  // A code other than 0 makes that call fail with it.
  uint32_t programFailure = 0;
  uint32_t directoryFailure = 0;
  // Path -> whether it is a directory; any other path does not exist.
  std::map<std::string, bool> entries;
  // Variables by name; any other is unset.
  std::map<std::string, std::string> variables;
  std::vector<std::u16string> environment;
  // What every start of a program gives.
  Result<uint32_t> startAnswer = uint32_t{0};

  int directoryCalls = 0;
  std::vector<std::string> statusAsked;
  // "start APPLICATION COMMANDLINE" and "print LINE", in order.
  std::vector<std::string> transcript;
  std::u16string startEnvironment;

  // As the system does: too small a buffer gets the path cut short and the
  // buffer's size back.
  uint32_t programFileName(std::span<char16_t> buffer) override {
    if (programFailure != 0)
      return fail(programFailure);
    size_t copied = std::min(program.size(), buffer.size() - 1);
    std::copy_n(program.data(), copied, buffer.data());
    buffer[copied] = u'\0';
    return static_cast<uint32_t>(copied < program.size() ? buffer.size() : copied);
  }

  // As the system does: too small a buffer gets nothing and the size needed.
  uint32_t currentDirectory(std::span<char16_t> buffer) override {
    ++directoryCalls;
    if (directoryFailure != 0)
      return fail(directoryFailure);
    if (buffer.size() <= directory.size())
      return static_cast<uint32_t>(directory.size() + 1);
    std::copy_n(directory.c_str(), directory.size() + 1, buffer.data());
    return static_cast<uint32_t>(directory.size());
  }

  uint32_t lastError() override { return lastError_; }

  // With a line end, as the system's texts come.
  std::string errorText(uint32_t code) override {
    return "text of error " + std::to_string(code) + ".\r\n";
  }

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

  std::string environmentVariable(std::string_view name) override {
    auto variable = variables.find(std::string(name));
    return variable == variables.end() ? std::string() : variable->second;
  }

  std::vector<std::u16string> environmentEntries() override { return environment; }

  Result<uint32_t> runWithNullStreams(const std::string& application,
                                      const std::string& commandLine,
                                      const std::u16string& block) override {
    transcript.push_back("start " + application + " " + commandLine);
    startEnvironment = block;
    return startAnswer;
  }

  void printLine(std::string_view line) override {
    transcript.push_back("print " + std::string(line));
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
