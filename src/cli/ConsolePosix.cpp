#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "cli/Console.h"

namespace velmora {

namespace {

// A signal handler gets no context and can reach nothing but lock-free atomics of static
// storage: the flag through this pointer, set once before the handler is installed.
std::atomic<std::atomic<bool>*> gInterruptFlag{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);

// The temporary file a document is being written to, for the handler to remove when a second
// Ctrl-C ends the program mid-write. The text is complete whenever gHaveTemp is true.
std::atomic<bool> gHaveTemp{false};
char gTempPath[4096];

// The line of the first Ctrl-C, written before the handler is installed and never after.
char gNotice[512];
size_t gNoticeSize = 0;

// The first Ctrl-C asks the run to stop before the next file and says so at once; a second one
// ends the program at once (a long file or a pending prompt), taking the half-written document
// with it. Only async-signal-safe calls here.
extern "C" void OnInterrupt(int) {
    std::atomic<bool>* flag = gInterruptFlag.load();
    if (flag != nullptr && !flag->exchange(true)) {
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, gNotice, gNoticeSize);
        return;
    }
    RemovePendingOutput();
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
}

}  // namespace

struct TConsoleSession::TState {};

TConsoleSession::TConsoleSession() = default;
TConsoleSession::~TConsoleSession() = default;

void TConsoleSession::WaitIfAloneOnConsole(const std::string& prompt) {
    (void)prompt;
}

void WatchConsoleInterrupt(std::atomic<bool>& interrupted, const std::string& notice) {
    const std::string line = "velmora-cli: " + notice + "\n";
    gNoticeSize = std::min(line.size(), sizeof gNotice);
    std::memcpy(gNotice, line.data(), gNoticeSize);
    gInterruptFlag.store(&interrupted);
    std::signal(SIGINT, OnInterrupt);
}

void SetPendingOutput(const std::string& temp) {
    gHaveTemp.store(false);
    if (temp.empty() || temp.size() >= sizeof gTempPath) return;
    std::memcpy(gTempPath, temp.c_str(), temp.size() + 1);
    gHaveTemp.store(true);
}

void RemovePendingOutput() {
    if (gHaveTemp.exchange(false)) unlink(gTempPath);
}

}  // namespace velmora
