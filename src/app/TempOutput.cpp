#include "app/TempOutput.h"

#include <cerrno>

#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {

std::string TempOutputName(const std::string& dst, unsigned counter) {
    return ExtractFilePath(dst) + ".velmora-" + IntToText(ProcessId()) + "-" + IntToText(counter) +
           ".tmp";
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameFileNoReplace(from, to);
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
