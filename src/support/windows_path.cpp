/*
 * Cleans paths as text by splitting off the volume prefix first and working only on what follows
 * it, so ".." cannot eat into a drive, share or device. The directory part and the joined path go
 * through the same cleaning and come out in one form. A volume with nothing after it is a special
 * case: a share or device is given back bare, while a drive gets a "." after it.
 */
#include "support/windows_path.h"

#include <vector>

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string withBackslashes(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '/')
      c = '\\';
  return out;
}

// Length of the element that starts at `from`: up to the next separator or the end.
size_t elementEnd(std::string_view path, size_t from) {
  while (from < path.size() && !isSeparator(path[from]))
    ++from;
  return from;
}

// The fourth character, if there is one, must be a separator, so \\.host\share still counts as a
// plain share.
bool hasDevicePrefix(std::string_view path) {
  if (path.size() < 3 || !isSeparator(path[0]))
    return false;
  bool device = (isSeparator(path[1]) && (path[2] == '?' || path[2] == '.')) ||
                (path[1] == '?' && path[2] == '?');
  return device && (path.size() == 3 || isSeparator(path[3]));
}

// Length of the volume prefix at the start of `path`, 0 when there is none.
size_t volumeLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':')
    return 2;
  // The element after the prefix belongs to the volume: \\?\C:\Tools gives 6, the length of \\?\C:
  // alone.
  if (hasDevicePrefix(path))
    return path.size() == 3 ? 3 : elementEnd(path, 4);
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // \\server\share: the prefix ends before the separator after the share.
    size_t server = elementEnd(path, 2);
    return server == path.size() ? server : elementEnd(path, server + 1);
  }
  return 0;
}

// Cleans what follows the volume prefix; an empty text becomes ".".
std::string cleanAfterVolume(std::string_view path) {
  bool rooted = !path.empty() && isSeparator(path[0]);
  std::vector<std::string_view> elements;
  for (size_t start = 0; start < path.size();) {
    size_t end = elementEnd(path, start);
    std::string_view element = path.substr(start, end - start);
    start = end + 1;
    if (element.empty() || element == ".")
      continue;
    if (element == "..") {
      // A ".." already kept cannot be taken back by another: a\..\..\b drops a, keeps the second
      // ".." and gives ..\b.
      if (!elements.empty() && elements.back() != "..")
        elements.pop_back();
      else if (!rooted)
        elements.push_back(element);
      continue;
    }
    elements.push_back(element);
  }
  std::string out = rooted ? "\\" : "";
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0)
      out += '\\';
    out += elements[i];
  }
  return out.empty() ? "." : out;
}

bool isUncOrDevice(std::string_view volume) {
  return volume.size() > 2 && isSeparator(volume[0]);
}

} // namespace

bool isFullPath(std::string_view path) {
  bool letter =
      !path.empty() && ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
  // The separator is required because C:file depends on the drive's current folder.
  bool drive = path.size() >= 3 && letter && path[1] == ':' && isSeparator(path[2]);
  bool unc = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
  return drive || unc;
}

std::string cleanPath(std::string_view path) {
  size_t length = volumeLength(path);
  std::string volume = withBackslashes(path.substr(0, length));
  std::string_view rest = path.substr(length);
  // A bare \\server\share stays as it is; a bare drive becomes "C:.".
  if (rest.empty() && isUncOrDevice(volume))
    return volume;
  return volume + cleanAfterVolume(rest);
}

std::string directoryPart(std::string_view path) {
  size_t length = volumeLength(path);
  size_t last = path.size();
  while (last > length && !isSeparator(path[last - 1]))
    --last;
  std::string volume = withBackslashes(path.substr(0, length));
  std::string directory = cleanAfterVolume(path.substr(length, last - length));
  if (directory == "." && isUncOrDevice(volume))
    return volume;
  return volume + directory;
}

std::string joinPath(std::string_view directory, std::string_view name) {
  // The call to back() below needs a character, and a backslash put before `name` would make a
  // relative path rooted.
  if (directory.empty())
    return cleanPath(name);
  std::string joined(directory);
  if (!isSeparator(joined.back()))
    joined += '\\';
  joined += name;
  // Cleaning comes after joining, so a ".." in `name` takes elements of `directory`: C:\Tools with
  // ..\x gives C:\x.
  return cleanPath(joined);
}

std::string_view withoutTrailingDotsAndSpaces(std::string_view path) {
  // A text of nothing but dots and spaces gives an empty view; the result points into the caller's
  // text.
  size_t last = path.find_last_not_of(". ");
  return path.substr(0, last == std::string_view::npos ? 0 : last + 1);
}
