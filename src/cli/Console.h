#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace velmora {

// The terminal the command line runs in. CMake picks one source per system: ConsoleWin.cpp on
// Windows, ConsolePosix.cpp elsewhere.

// The console for the life of the program. On Windows text reaches a console through the
// system's wide calls, whatever its code page, and output redirected to a file or a pipe gets
// the UTF-8 bytes; the console's input code page is UTF-8 while the program runs and is put
// back as it was found when this ends (also when a second Ctrl-C ends the program). A terminal
// elsewhere takes the UTF-8 as it is.
class TConsoleSession {
  public:
    TConsoleSession();
    ~TConsoleSession();
    TConsoleSession(const TConsoleSession&) = delete;
    TConsoleSession& operator=(const TConsoleSession&) = delete;

    // When the program is alone on a console the system opened for it (a drop on its icon),
    // which closes the moment the program ends: shows prompt and waits for a key. Does nothing
    // otherwise.
    void WaitIfAloneOnConsole(const std::string& prompt);

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Ctrl-C (and Ctrl-Break on Windows): the first sets interrupted, which lets the run stop before
// its next file, and writes the line notice to standard error at once; the next one, or closing
// the console window, ends the program with status 130, removing the pending output file (see
// SetPendingOutput) first. interrupted must live as long as the program.
void WatchConsoleInterrupt(std::atomic<bool>& interrupted, const std::string& notice);

// The temporary file a document is being written to; empty once there is none.
void SetPendingOutput(const std::string& temp);

// Removes the pending output file, if any, with calls a signal handler may make: what the
// handler does when the program ends mid-write.
void RemovePendingOutput();

}  // namespace velmora
