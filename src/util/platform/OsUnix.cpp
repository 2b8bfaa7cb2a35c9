// What Linux and other Posix systems do beyond the Posix calls the browser shares.
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "util/CodePage.h"
#include "util/platform/Os.h"
#include "util/platform/PosixIconv.h"

namespace velmora {

bool RenameFileNoReplace(std::string_view from, std::string_view to, int& err) {
    // A hard link is made only when the name is free, atomically.
    const std::string source(from);
    const std::string target(to);
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return true;
    }
    err = errno;
    // FAT, exFAT and some network and FUSE file systems know no hard links; the kernel's rename
    // that refuses to replace is atomic where the file system has it.
    if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP && err != ENOSYS && err != EMLINK)
        return false;
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP) return false;
    return RenameNoReplaceWithoutLink(source, target, err);
}

bool ThreadsAvailable() {
    return true;
}

std::string SystemCp932ToUtf8(std::string_view bytes) {
    return IconvConvert("UTF-8", "CP932", bytes, 1, "\xEF\xBF\xBD");
}

std::string SystemUtf8ToCp932(std::string_view text) {
    // Go through UTF-16 so that one unconvertible character is skipped as a whole.
    return IconvConvert("CP932", "UTF-16LE", Utf8ToUtf16Le(text), 2, "?");
}

void AdviseHugePageRange(void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    // A refusal (no such support) costs nothing but the advice.
    madvise(data, bytes, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

size_t PrefaultPageSize() {
#ifdef MADV_POPULATE_WRITE
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 0;
#else
    return 0;
#endif
}

bool PopulateForWriting(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    return madvise(data, bytes, MADV_POPULATE_WRITE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

}  // namespace velmora
