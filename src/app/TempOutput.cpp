#include "app/TempOutput.h"

#include <cerrno>
#include <new>
#include <utility>

#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {

std::string TempOutputName(const std::string& dst, unsigned counter) {
    return ExtractFilePath(dst) + ".velmora-" + IntToText(ProcessId()) + "-" + IntToText(counter) +
           ".tmp";
}

bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
    return RenameFileNoReplace(from, to, err);
}

TTempOutput::~TTempOutput() {
    if (path_.empty() || committed_) return;
    try {
        EraseFile(path_);
    } catch (const std::bad_alloc&) {
        // Out of memory for the name's conversion: a destructor must not throw.
    }
}

bool TTempOutput::Create(const std::string& target, unsigned& counter, int& err) {
    // A name left by a process of the same id that died is skipped, not reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = TempOutputName(target, ++counter);
        if (CreateExclusive(candidate, err)) {
            // Moved, not copied: a copy could fail for memory after the file exists, which
            // would leave it behind unowned.
            path_ = std::move(candidate);
            return true;
        }
        if (err != EEXIST) break;
    }
    return false;
}

bool TTempOutput::Commit(const std::string& target, int& err) {
    committed_ = RenameNoReplace(path_, target, err);
    return committed_;
}

}  // namespace velmora
