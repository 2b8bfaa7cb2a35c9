#include "app/AppPaths.h"

#include <filesystem>
#include <system_error>

#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {

namespace fs = std::filesystem;

TAppPaths TAppPaths::FromProgramFile(const std::string& programFile) {
    TAppPaths p;
    p.ExeFolder = AddPathDelimiter(ExtractFilePath(programFile));
    p.TempFolder = AddPathDelimiter(p.ExeFolder + "TEMP");
    p.DatFileName = ChangeExtSafe(programFile, ".dat");
    return p;
}

bool TAppPaths::CreateTempFolder() const {
    return MakeFolder(TempFolder);
}

bool TAppPaths::RemoveTempFolderIfEmpty() const {
    return EraseFolder(TempFolder);
}

std::string TAppPaths::StartFolder(const std::string& folder) const {
    return !folder.empty() && FolderThere(folder) ? folder : ExeFolder;
}

std::string ProgramFilePath(const char* argv0) {
    const std::string self = RunningProgramFile();
    if (!self.empty()) return self;
    if (argv0 == nullptr || *argv0 == '\0') return {};
    std::error_code ec;
    const fs::path p = fs::absolute(PathFromUtf8(argv0), ec);
    if (ec) return argv0;
    return Utf8FromPath(p.lexically_normal());
}

}  // namespace velmora
