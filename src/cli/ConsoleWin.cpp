#include "cli/Console.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string_view>

#include "util/CodePage.h"
#include "util/platform/Os.h"

namespace velmora {

namespace {

// A console control handler runs on a thread of its own and gets no context: what it needs is
// reached through these, each set before the handler is installed or guarded by an atomic.
std::atomic<std::atomic<bool>*> gInterruptFlag{nullptr};
wchar_t gNotice[512];
std::atomic<UINT> gInputCodePage{0};  // the code page found; 0 while it is not changed

// The temporary file a document is being written to, complete whenever gHaveTemp is true.
std::atomic<bool> gHaveTemp{false};
wchar_t gTempPath[32768];

bool IsConsole(HANDLE h) {
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// Writes UTF-8 to a console as UTF-16, so that the console's code page plays no part. A
// character split by the end of the buffer waits for the rest of its bytes.
class TConsoleBuffer final : public std::streambuf {
  public:
    explicit TConsoleBuffer(HANDLE h) : h_(h) { setp(buf_, buf_ + sizeof buf_); }
    TConsoleBuffer(const TConsoleBuffer&) = delete;
    TConsoleBuffer& operator=(const TConsoleBuffer&) = delete;
    ~TConsoleBuffer() override { sync(); }

  protected:
    int_type overflow(int_type c) override {
        Flush();
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (pptr() == epptr()) return traits_type::eof();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return Flush() ? 0 : -1; }

  private:
    bool Flush() {
        const size_t n = static_cast<size_t>(pptr() - pbase());
        // The start of the last character, and whether all of its bytes are here.
        size_t start = n;
        while (start > 0 && n - start < 4 &&
               (static_cast<unsigned char>(buf_[start - 1]) & 0xC0) == 0x80)
            --start;
        size_t whole = n;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(buf_[start - 1]);
            const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (start - 1 + len > n) whole = start - 1;
        }
        const std::u16string text = Utf8ToUtf16(std::string_view(buf_, whole));
        bool ok = true;
        for (size_t at = 0; at < text.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - at, 8192));
            if (!WriteConsoleW(h_, text.data() + at, chunk, &written, nullptr) || written == 0) {
                ok = false;
                break;
            }
            at += written;
        }
        std::memmove(buf_, buf_ + whole, n - whole);
        setp(buf_, buf_ + sizeof buf_);
        pbump(static_cast<int>(n - whole));
        return ok;
    }

    HANDLE h_;
    char buf_[4096];
};

void RestoreInputCodePage() {
    const UINT found = gInputCodePage.exchange(0);
    if (found != 0) SetConsoleCP(found);
}

void WriteError(const wchar_t* text) {
    const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(h)) {
        DWORD written = 0;
        WriteConsoleW(h, text, static_cast<DWORD>(wcslen(text)), &written, nullptr);
        return;
    }
    const std::string bytes = Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

BOOL WINAPI OnConsoleControl(DWORD type) {
    std::atomic<bool>* flag = gInterruptFlag.load();
    const bool key = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT;
    if (key && flag != nullptr && !flag->exchange(true)) {
        WriteError(gNotice);
        return TRUE;
    }
    // A second key, or the console closing: the system ends the program after this returns,
    // removing nothing, so the half-written document goes first.
    RemovePendingOutput();
    RestoreInputCodePage();
    ExitProcess(130);
}

}  // namespace

struct TConsoleSession::TState {
    std::streambuf* OldOut = nullptr;
    std::streambuf* OldErr = nullptr;
    std::unique_ptr<TConsoleBuffer> Out;
    std::unique_ptr<TConsoleBuffer> Err;
};

TConsoleSession::TConsoleSession() : state_(std::make_unique<TState>()) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(out)) {
        state_->Out = std::make_unique<TConsoleBuffer>(out);
        state_->OldOut = std::cout.rdbuf(state_->Out.get());
    }
    if (IsConsole(err)) {
        state_->Err = std::make_unique<TConsoleBuffer>(err);
        state_->OldErr = std::cerr.rdbuf(state_->Err.get());
    }
    // What is typed at the folder prompt arrives as UTF-8.
    const UINT input = GetConsoleCP();
    if (input != 0 && input != CP_UTF8 && SetConsoleCP(CP_UTF8)) gInputCodePage.store(input);
}

TConsoleSession::~TConsoleSession() {
    if (state_->Out) {
        std::cout.flush();
        std::cout.rdbuf(state_->OldOut);
    }
    if (state_->Err) {
        std::cerr.flush();
        std::cerr.rdbuf(state_->OldErr);
    }
    RestoreInputCodePage();
}

void TConsoleSession::WaitIfAloneOnConsole(const std::string& prompt) {
    DWORD ids[2];
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (GetConsoleProcessList(ids, 2) != 1 || !IsConsole(in) ||
        !IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)))
        return;
    std::cout << prompt << std::flush;
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &record, 1, &read) || read == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
    }
    std::cout << '\n' << std::flush;
}

void WatchConsoleInterrupt(std::atomic<bool>& interrupted, const std::string& notice) {
    const std::u16string wide = Utf8ToUtf16("velmora-cli: " + notice + "\r\n");
    const size_t n = std::min(wide.size(), std::size(gNotice) - 1);
    std::memcpy(gNotice, wide.data(), n * sizeof(wchar_t));
    gNotice[n] = L'\0';
    gInterruptFlag.store(&interrupted);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void SetPendingOutput(const std::string& temp) {
    gHaveTemp.store(false);
    const std::wstring wide = PathFromUtf8(temp).wstring();
    if (wide.empty() || wide.size() >= std::size(gTempPath)) return;
    std::memcpy(gTempPath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    gHaveTemp.store(true);
}

void RemovePendingOutput() {
    if (gHaveTemp.exchange(false)) DeleteFileW(gTempPath);
}

}  // namespace velmora
