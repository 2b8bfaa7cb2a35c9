#include "app/TempOutput.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "util/Func2.h"

namespace velmora {

namespace {

[[maybe_unused]] std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Creates path exclusively (it must not exist yet); false when it exists or cannot be made,
// with err as errno tells it.
bool CreateExclusive(const std::string& path, int& err) {
#ifdef _WIN32
    // The name goes to the system as UTF-16: a narrow name would be read in the ANSI code page.
    const HANDLE h = CreateFileW(PathOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
            case ERROR_FILE_EXISTS:
            case ERROR_ALREADY_EXISTS:
                err = EEXIST;
                break;
            case ERROR_PATH_NOT_FOUND:
            case ERROR_FILE_NOT_FOUND:
                err = ENOENT;
                break;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                err = ENOSPC;
                break;
            case ERROR_WRITE_PROTECT:
                err = EROFS;
                break;
            default:
                err = EACCES;
                break;
        }
        return false;
    }
    CloseHandle(h);
    return true;
#else
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (f == nullptr) {
        err = errno;
        return false;
    }
    std::fclose(f);
    return true;
#endif
}

}  // namespace

std::string TempOutputName(const std::string& dst, unsigned counter) {
#ifdef _WIN32
    const long pid = _getpid();
#else
    const long pid = getpid();
#endif
    return ExtractFilePath(dst) + ".velmora-" + IntToText(pid) + "-" + IntToText(counter) + ".tmp";
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef _WIN32
    // Without the replace flag the move fails on an existing target, atomically.
    return MoveFileExW(PathOf(from).c_str(), PathOf(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
#elif defined(__EMSCRIPTEN__)
    // The browser's in-memory files know no hard links; nothing else writes there while the
    // run does.
    std::error_code ec;
    if (std::filesystem::exists(PathOf(to), ec)) return false;
    std::filesystem::rename(PathOf(from), PathOf(to), ec);
    return !ec;
#else
    // A hard link is made only when the name is free, atomically.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
#endif
}

TTempOutput::~TTempOutput() {
    if (!path_.empty() && !committed_) EraseFile(path_);
}

bool TTempOutput::Create(const std::string& target, unsigned& counter, int& err) {
    // A name left by a process of the same id that died is skipped, not reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TempOutputName(target, ++counter);
        if (CreateExclusive(candidate, err)) {
            path_ = candidate;
            return true;
        }
        if (err != EEXIST) break;
    }
    return false;
}

bool TTempOutput::Commit(const std::string& target) {
    committed_ = RenameNoReplace(path_, target);
    return committed_;
}

}  // namespace velmora
