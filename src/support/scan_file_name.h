// The name of the scan file that the tool writes and the program reads and removes.
#pragma once

#include <string_view>

// Relative on purpose: the tool and the program resolve it against the one
// working directory they share, at each call.
inline constexpr std::string_view scanFileName = "wifi_networks.csv";
