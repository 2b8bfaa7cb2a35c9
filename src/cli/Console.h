#pragma once

#include <atomic>
#include <string>

namespace velmora {

// The terminal the command line runs in. CMake picks one source per system: ConsoleWin.cpp on
// Windows, ConsolePosix.cpp elsewhere.

// The console shows the UTF-8 that the program writes; redirected output gets the same bytes.
void UseUtf8Console();

// Ctrl-C (and Ctrl-Break on Windows): the first sets interrupted and lets the run stop before
// its next file, the next one ends the program at once, taking the pending output file (see
// SetPendingOutput) with it where the system lets a handler do so. interrupted must live as
// long as the program.
void WatchConsoleInterrupt(std::atomic<bool>& interrupted);

// The temporary file a document is being written to; empty once there is none.
void SetPendingOutput(const std::string& temp);

}  // namespace velmora
