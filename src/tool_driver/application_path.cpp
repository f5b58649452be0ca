/*
 * Decides which file a program path stands for when its extension may be left out. A path ending
 * in a listed extension is taken at its word, with no look at the disk; for other paths the same
 * list gives the endings to try, in order. Its entries must be in lower case, as only the path's
 * extension is lowered before comparing.
 */
#include "tool_driver/application_path.h"

#include "support/user_texts.h"

#include <algorithm>

namespace {

// From the last dot of the last element; empty when that element has none.
std::string_view extension(std::string_view path) {
  // Separators are searched for too, so a dot in a folder's name does not count: C:\my.tools\run
  // stops at the last backslash.
  size_t dot = path.find_last_of(".\\/:");
  if (dot == std::string_view::npos || path[dot] != '.')
    return {};
  return path.substr(dot);
}

Failure fileDoesNotExist(std::string_view path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return Failure{std::string(execPrefix) + quoted + std::string(fileDoesNotExistSuffix)};
}

bool isFile(SystemInterface& system, const std::string& path) {
  Result<FileStatus> status = system.fileStatus(path);
  // A status that cannot be read counts as no file.
  return status && !status.value().directory;
}

} // namespace

std::vector<std::string> executableExtensions(std::string_view lowerCasePathext) {
  if (lowerCasePathext.empty())
    return {".com", ".exe", ".bat", ".cmd"};
  std::vector<std::string> extensions;
  for (size_t start = 0; start <= lowerCasePathext.size();) {
    // After the last ";" find gives npos, which min turns into the end of the text.
    size_t end = std::min(lowerCasePathext.find(';', start), lowerCasePathext.size());
    std::string_view entry = lowerCasePathext.substr(start, end - start);
    start = end + 1;
    if (entry.empty())
      continue;
    std::string extension = entry.front() == '.' ? "" : ".";
    extensions.push_back(extension.append(entry));
  }
  return extensions;
}

Result<std::string> applicationPath(SystemInterface& system, std::string_view path,
                                    const std::vector<std::string>& extensions) {
  std::string_view ext = extension(path);
  if (!ext.empty() &&
      std::find(extensions.begin(), extensions.end(), system.lowerCase(ext)) != extensions.end())
    return std::string(path);

  // The exact name goes before the guesses, and endings are added, not swapped: run.v2 is tried as
  // run.v2.exe.
  if (isFile(system, std::string(path)))
    return std::string(path);
  for (const std::string& candidateExtension : extensions) {
    std::string candidate = std::string(path) + candidateExtension;
    if (isFile(system, candidate))
      return candidate;
  }
  return fileDoesNotExist(path);
}
