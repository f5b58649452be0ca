#include "shortcut_launcher/event_log.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"

#include <windows.h>

namespace {

WORD eventType(EventLevel level) {
  switch (level) {
  case EventLevel::information:
    return EVENTLOG_INFORMATION_TYPE;
  case EventLevel::warning:
    return EVENTLOG_WARNING_TYPE;
  case EventLevel::error:
    return EVENTLOG_ERROR_TYPE;
  }
  return EVENTLOG_ERROR_TYPE;
}

} // namespace

// Without the package's registration the event is still written; Event
// Viewer then shows its inserts without the message around them.
Status reportEvent(const OutcomeEvent& event) {
  EventSource source(RegisterEventSourceW(nullptr, widen(eventSourceName).c_str()));
  if (!source.valid())
    return platformFailure(registerEventSourceOperation, GetLastError());
  std::vector<std::wstring> inserts;
  for (const std::string& insert : event.inserts)
    inserts.push_back(widen(insert));
  std::vector<const wchar_t*> pointers;
  for (const std::wstring& insert : inserts)
    pointers.push_back(insert.c_str());
  if (!ReportEventW(source.get(), eventType(event.level), 0, messageId(event), nullptr,
                    static_cast<WORD>(pointers.size()), 0, pointers.data(), nullptr))
    return platformFailure(reportEventOperation, GetLastError());
  return {};
}
