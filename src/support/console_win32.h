// Text on a stream the caller holds, for the Windows code.
#pragma once

#include <string_view>
#include <windows.h>

// Writes `text` to `stream`: to a console as UTF-16, whatever its code page,
// to a file or pipe as the UTF-8 bytes. A missing stream or a failed write
// loses the rest of the text.
void writeText(HANDLE stream, std::string_view text);
