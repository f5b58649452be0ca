#include "shortcut_launcher/notice.h"

#include <string_view>

namespace {

constexpr std::string_view whyPrefix = "Why: ";

} // namespace

bool isNoticed(Outcome outcome) {
  switch (outcome) {
  case Outcome::toolMissing:
  case Outcome::noAccessPoints:
  case Outcome::locationOff:
  case Outcome::exportFailed:
  case Outcome::connectFailed:
    return true;
  default:
    return false;
  }
}

void noticeOutcome(Outcome outcome, const std::string& why, LauncherPlatform& platform,
                   RunLog& log) {
  if (!isNoticed(outcome))
    return;
  std::string_view cause = outcomeWord(outcome);
  int64_t now = platform.secondsNow();
  std::optional<int64_t> last = platform.lastNotice(cause);
  if (last && now >= *last && now - *last < noticeQuietSeconds)
    return;
  std::string_view text = why;
  if (text.substr(0, whyPrefix.size()) == whyPrefix)
    text.remove_prefix(whyPrefix.size());
  if (!platform.showNotice(noticeTitle, text))
    return;
  log.note(noticeShownLine(text));
  if (Status recorded = platform.recordNotice(cause, now); !recorded)
    log.note(lastRunFailureLine(recorded.failure()));
}
