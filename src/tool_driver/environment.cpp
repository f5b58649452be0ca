#include "tool_driver/environment.h"

#include <algorithm>
#include <optional>

namespace {

// The name before the first "=". A leading "=" belongs to the name, as in
// the per-drive entries "=C:=C:\Tools". Entries without "=" have none.
std::optional<std::u16string_view> entryName(std::u16string_view entry) {
  size_t equals = entry.find(u'=', 1);
  if (equals == std::u16string_view::npos)
    return std::nullopt;
  return entry.substr(0, equals);
}

} // namespace

std::u16string environmentBlock(SystemInterface& system,
                                const std::vector<std::u16string>& entries) {
  // Walk backwards so that the first of a name met is the one that stays.
  std::vector<const std::u16string*> kept;
  std::vector<std::u16string_view> keptNames;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    std::optional<std::u16string_view> name = entryName(*entry);
    if (name) {
      auto same = [&](std::u16string_view other) {
        return system.sameEnvironmentName(*name, other);
      };
      if (std::any_of(keptNames.begin(), keptNames.end(), same))
        continue;
      keptNames.push_back(*name);
    }
    kept.push_back(&*entry);
  }

  auto isSystemRoot = [&](std::u16string_view name) {
    return system.sameEnvironmentName(name, u"SYSTEMROOT");
  };
  bool hasSystemRoot = std::any_of(keptNames.begin(), keptNames.end(), isSystemRoot);

  std::u16string block;
  for (auto entry = kept.rbegin(); entry != kept.rend(); ++entry) {
    block += **entry;
    block += u'\0';
  }
  if (!hasSystemRoot) {
    block += u"SYSTEMROOT=";
    block += u'\0';
  }
  block += u'\0';
  return block;
}
