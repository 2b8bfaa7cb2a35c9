// The Posix calls shared by Linux (and other Posix systems) and the browser, whose files, clock
// and environment are an emulated Posix.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "util/CodePage.h"
#include "util/platform/Os.h"
#include "util/platform/PosixIconv.h"

#ifndef VELMORA_INSTALL_BIN_DIR
#define VELMORA_INSTALL_BIN_DIR "/usr/bin"
#endif

namespace velmora {

std::string IconvConvert(const char* to, const char* from, std::string_view in, size_t step,
                         std::string_view bad) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one unit of the source (a surrogate pair counts as
            // one) and mark the gap.
            size_t skip = srcLeft < step ? srcLeft : step;
            if (step == 2 && srcLeft >= 4 && (static_cast<uint8_t>(src[1]) & 0xFC) == 0xD8 &&
                (static_cast<uint8_t>(src[3]) & 0xFC) == 0xDC) {
                skip = 4;
            }
            src += skip;
            srcLeft -= skip;
            out += bad;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, sizeof buffer - dstLeft);
    iconv_close(cd);
    return out;
}

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

std::string TrimBlanks(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// The value of KEY="$HOME/..." in user-dirs.dirs; the file is shell syntax, of which only the
// quoted form with an optional leading $HOME is defined.
std::string UserDirsEntry(const std::string& key, const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        line = TrimBlanks(line);
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            v = home + v.substr(5);
        }
        if (!v.empty() && v.front() == '/') return v;
    }
    return {};
}

// An XDG user folder ("DESKTOP", "DOCUMENTS"): the environment variable XDG_<name>_DIR, then
// the user-dirs.dirs file of the configuration folder, then ~/<fallback>. Empty without a home.
std::string XdgUserDir(const std::string& name, const std::string& fallback) {
    const std::string key = "XDG_" + name + "_DIR";
    std::string dir = Env(key.c_str());
    if (!dir.empty()) return dir;
    const std::string home = Env("HOME");
    dir = UserDirsEntry(key, home);
    if (!dir.empty()) return dir;
    if (home.empty()) return {};
    return (home.back() == '/' ? home : home + "/") + fallback;
}

}  // namespace

TPathStyle HostPathStyle() {
    return TPathStyle::Posix;
}

TReason ReasonOfSystemError(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            return TReason::Missing;
        case EACCES:
        case EPERM:
            return TReason::Denied;
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:
            return TReason::InUse;
        default:
            return TReason::Unreadable;
    }
}

TOpenedFile OpenForReading(std::string_view utf8) {
    TOpenedFile r;
    const int fd = ::open(std::string(utf8).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.Reason = ReasonOfSystemError(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        r.Reason = TReason::Unreadable;
        return r;
    }
    r.File.reset(::fdopen(fd, "rb"));
    if (!r.File) {
        ::close(fd);
        r.Reason = TReason::Unreadable;
    }
    return r;
}

std::FILE* OpenForWriting(std::string_view fn) {
    // An empty file is written as it is: ext4 marks a file truncated to nothing for a flush of
    // all its pages when it closes, which made closing a large document take as long as a
    // third of its conversion. The run's temporary files are made empty beforehand.
    const int fd = ::open(std::string(fn).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

bool CreateExclusive(std::string_view path, int& err) {
    std::FILE* f = std::fopen(std::string(path).c_str(), "wbx");
    if (f == nullptr) {
        err = errno;
        return false;
    }
    std::fclose(f);
    return true;
}

bool RenameNoReplaceWithoutLink(const std::string& from, const std::string& to, int& err) {
    // Not atomic: a file that appears between the look and the rename is replaced. Only file
    // systems that offer nothing better come here.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        err = EEXIST;
        return false;
    }
    if (errno != ENOENT) {
        err = errno;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
    return false;
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string RunningProgramFile() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return Utf8FromPath(self);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    if (argc <= 1 || argv == nullptr) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool InteractiveTerminal() {
    return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
}

std::vector<std::string> ExpandFileArgument(const std::string& arg) {
    return {arg};
}

std::string UserLanguageName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::string UserSettingsFolder() {
    std::string config = Env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is no folder the desktop would use: it counts as unset.
    if (config.empty() || config.front() != '/') {
        const std::string home = Env("HOME");
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return (config.back() == '/' ? config : config + "/") + "velmora/";
}

bool InstalledProgramFolder(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return folder == VELMORA_INSTALL_BIN_DIR || folder == "/usr/bin";
}

std::string UserDesktopFolder() {
    return XdgUserDir("DESKTOP", "Desktop");
}

std::string UserDocumentsFolder() {
    return XdgUserDir("DOCUMENTS", "Documents");
}

}  // namespace velmora
