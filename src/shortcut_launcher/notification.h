// A notification from the notification area, for a program without a
// window: Shell_NotifyIconW's balloon, which Windows 10 and 11 show as a
// notification of their own.
#pragma once

#include <string_view>

// Shows it and waits until it is gone or clicked, or at most a minute;
// false when Windows could not show it (no notification area: no Explorer).
bool showNotification(std::string_view title, std::string_view text);
