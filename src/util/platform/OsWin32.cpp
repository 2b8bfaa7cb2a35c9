// Windows: every name goes to the system as UTF-16 through the W functions, since a narrow name
// would be read in the ANSI code page.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they build on.
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <process.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cerrno>

#include "util/CodePage.h"
#include "util/platform/Os.h"

namespace velmora {

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string out;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr)
        out = Utf16ToUtf8(reinterpret_cast<const char16_t*>(path));
    CoTaskMemFree(path);
    return out;
}

std::string WideToUtf8(const wchar_t* text, size_t n) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
}

}  // namespace

TPathStyle HostPathStyle() {
    return TPathStyle::Windows;
}

TReason ReasonOfSystemError(int code) {
    switch (static_cast<DWORD>(code)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
            return TReason::Missing;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return TReason::InUse;
        case ERROR_ACCESS_DENIED:
            return TReason::Denied;
        default:
            return TReason::Unreadable;
    }
}

TOpenedFile OpenForReading(std::string_view utf8) {
    TOpenedFile r;
    const std::filesystem::path path = PathFromUtf8(utf8);
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // A folder is refused as access denied; it is no file to read rather than a refusal.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        r.Reason = folder ? TReason::Unreadable : ReasonOfSystemError(static_cast<int>(err));
        // What the C library would have told of the same failure, for messages made from errno.
        errno = r.Reason == TReason::Missing ? ENOENT : EACCES;
        return r;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        r.Reason = TReason::Unreadable;
        return r;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        r.Reason = TReason::Unreadable;
        return r;
    }
    r.File.reset(_fdopen(fd, "rb"));
    if (!r.File) {
        _close(fd);
        r.Reason = TReason::Unreadable;
    }
    return r;
}

std::FILE* OpenForWriting(std::string_view fn) {
    // Shared for deletion: a program ended by a second Ctrl-C removes the document it was
    // writing while the writer still holds it open.
    const HANDLE h =
        CreateFileW(PathFromUtf8(fn).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = ReasonOfSystemError(static_cast<int>(GetLastError())) == TReason::Missing ? ENOENT
                                                                                          : EACCES;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EACCES;
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "wb");
    if (f == nullptr) _close(fd);
    return f;
}

bool CreateExclusive(std::string_view path, int& err) {
    const HANDLE h = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
}

bool RenameFileNoReplace(std::string_view from, std::string_view to, int& err) {
    // Without the replace flag the move fails on an existing target, atomically.
    if (MoveFileExW(PathFromUtf8(from).c_str(), PathFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH) !=
        0) {
        return true;
    }
    switch (GetLastError()) {
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            err = EEXIST;
            break;
        case ERROR_ACCESS_DENIED:
            err = EACCES;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            err = ENOSPC;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            err = ENAMETOOLONG;
            break;
        default:
            err = EIO;
            break;
    }
    return false;
}

long ProcessId() {
    return static_cast<long>(_getpid());
}

std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    localtime_s(&tm, &t);
    return tm;
}

bool ThreadsAvailable() {
    return true;
}

std::string RunningProgramFile() {
    // The module's own name, whatever argv[0] holds or however it was started.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return WideToUtf8(buffer.data(), n);
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    (void)argc;
    (void)argv;
    const wchar_t* line = GetCommandLineW();
    std::vector<std::string> args = SplitWindowsCommandLine(WideToUtf8(line, wcslen(line)));
    args.erase(args.begin());
    return args;
}

std::vector<std::string> ExpandFileArgument(const std::string& arg) {
    const size_t part = arg.find_last_of("\\/:") + 1;  // 0 when the name has no folder
    if (arg.find_first_of("*?", part) == std::string::npos) return {arg};
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW(PathFromUtf8(arg).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(arg.substr(0, part) +
                            WideToUtf8(found.cFileName, wcslen(found.cFileName)));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

std::string UserLanguageName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const int n = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                                   LOCALE_NAME_MAX_LENGTH, 0);
    // Velmora is made for Japanese users first.
    if (n <= 1) return "ja";
    return WideToUtf8(name, static_cast<size_t>(n - 1));
}

bool InteractiveTerminal() {
    return _isatty(0) && _isatty(2);
}

std::string UserSettingsFolder() {
    const std::string appData = KnownFolder(FOLDERID_RoamingAppData);
    return appData.empty() ? std::string() : appData + "\\Velmora\\";
}

bool InstalledProgramFolder(std::string_view folder) {
    // Compared case-blind as the file system does, for ASCII; the known folders' own names
    // are taken as the system gives them.
    const auto under = [folder](const std::string& base) {
        if (base.empty() || folder.size() < base.size()) return false;
        for (size_t i = 0; i < base.size(); ++i) {
            const auto lower = [](char c) {
                return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            };
            if (lower(folder[i]) != lower(base[i])) return false;
        }
        return folder.size() == base.size() || folder[base.size()] == '\\';
    };
    // The user's programs folder is Programs in the local application data where the system
    // does not name it (Wine).
    std::string userPrograms = KnownFolder(FOLDERID_UserProgramFiles);
    if (userPrograms.empty()) {
        const std::string local = KnownFolder(FOLDERID_LocalAppData);
        if (!local.empty()) userPrograms = local + "\\Programs";
    }
    return under(userPrograms) || under(KnownFolder(FOLDERID_ProgramFilesX64)) ||
           under(KnownFolder(FOLDERID_ProgramFiles));
}

std::string UserDesktopFolder() {
    return KnownFolder(FOLDERID_Desktop);
}

std::string UserDocumentsFolder() {
    return KnownFolder(FOLDERID_Documents);
}

std::string SystemCp932ToUtf8(std::string_view bytes) {
    // One character at a time, so that an undefined sequence becomes U+FFFD and decoding goes on
    // at its next byte, as iconv does; the system's own replacement would be a middle dot.
    std::u16string wide;
    wide.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const size_t len = lead && i + 1 < bytes.size() ? 2 : 1;
        wchar_t w[2];
        const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                          static_cast<int>(len), w, 2);
        if (n == 1 && !(lead && len == 1)) {
            wide += static_cast<char16_t>(w[0]);
            i += len;
        } else {
            wide += u'\uFFFD';
            ++i;
        }
    }
    return Utf16ToUtf8(wide);
}

std::string SystemUtf8ToCp932(std::string_view text) {
    // A character beyond the BMP is never in the code page: one "?" for its surrogate pair.
    std::u16string wide;
    for (char16_t u : Utf8ToUtf16(text)) {
        if (u >= 0xDC00 && u <= 0xDFFF) continue;
        wide += u >= 0xD800 && u <= 0xDBFF ? u'?' : u;
    }
    if (wide.empty()) return {};
    const auto* w = reinterpret_cast<const wchar_t*>(wide.data());
    const int n =
        WideCharToMultiByte(932, 0, w, static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(932, 0, w, static_cast<int>(wide.size()), out.data(), n, "?", nullptr);
    return out;
}

void AdviseHugePageRange(void* data, size_t bytes) {
    (void)data;
    (void)bytes;
}

size_t PrefaultPageSize() {
    return 0;
}

bool PopulateForWriting(void* data, size_t bytes) {
    (void)data;
    (void)bytes;
    return false;
}

}  // namespace velmora
