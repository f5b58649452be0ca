// Starting eduroam5g.exe and waiting for it.
#pragma once

#include "shortcut_launcher/launcher_platform.h"
#include "support/result.h"

#include <functional>
#include <string>
#include <string_view>

// Starts the program by its full path `path` (nothing is looked up) in the
// folder `folder`, hands it no handle but its standard ones, and waits for
// its exit code. It runs in a job that is closed when the launcher ends,
// however it ends, so that neither it nor the tool it starts outlives the
// launcher. Its standard output comes through a pipe: each whole line goes
// to `passOn` as it comes, and all of it into the result.
// - ProgramOutput::window: standard input and error are the launcher's own.
// - ProgramOutput::log: standard input is the null device, standard error
//   the pipe too, and it has no window.
Result<ProgramRun> runWithPipedOutput(const std::string& path, const std::string& folder,
                                      ProgramOutput output,
                                      const std::function<void(std::string_view)>& passOn);
