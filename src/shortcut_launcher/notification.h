// A notification from the notification area, for a program without a
// window: Shell_NotifyIconW's balloon, which Windows 10 and 11 show as a
// notification of their own.
#pragma once

#include "support/unique_handle_win32.h"

#include <string_view>
#include <vector>

// Each notification on a thread of its own, which shows it and stays until
// it is gone or clicked, or at most a minute, so that no run and no watcher
// waits for it. The process waits for them when this goes, after the
// folder's lock (declare it before the lock).
class Notifications {
public:
  Notifications() = default;
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;
  ~Notifications();

  // False when its thread could not start. Windows may still fail to show
  // it (no notification area: no Explorer), which no one hears of.
  bool show(std::string_view title, std::string_view text);

private:
  std::vector<UniqueHandle> threads_;
};
