/*
 * Works out where the program keeps its settings file and temporary folder: beside the program by
 * default, or in the user's settings folder when no settings file lies beside the program and that
 * folder is an installed one or cannot be written to. ForProgram starts from the layout
 * FromProgramFile gives and only moves TempFolder and DatFileName after SettingsInUserFolder
 * decides so. UserFolder is set only in that case, and RemoveTempFolderIfEmpty then removes it as
 * well.
 */
#include "app/AppPaths.h"

#include <cerrno>
#include <filesystem>
#include <string>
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

bool SettingsInUserFolder(const TSettingsPlaceFacts& facts) {
    // A settings file beside the program always wins; otherwise an installed folder (even a
    // writable one) or an unwritable folder sends settings to the user's folder.
    return !facts.DatBesideProgram && (facts.InstalledFolder || !facts.FolderWritable);
}

namespace {

// Whether a file can be made in folder: the only sure test, since rights, read-only media and
// redirected folders all decide it.
bool FolderWritable(const std::string& folder) {
    const std::string probe = folder + ".velmora-" + std::to_string(ProcessId()) + ".tmp";
    int err = 0;
    // A name that is already taken counts as writable, because creation was refused over the name
    // and not over rights.
    if (!CreateExclusive(probe, err)) return err == EEXIST;
    EraseFile(probe);
    return true;
}

}  // namespace

TAppPaths TAppPaths::ForProgram(const std::string& programFile) {
    TAppPaths p = FromProgramFile(programFile);
    const std::string user = UserSettingsFolder();
    // Without a user folder the layout beside the program is kept whatever the facts.
    if (user.empty()) return p;
    TSettingsPlaceFacts facts;
    facts.DatBesideProgram = FileThere(p.DatFileName);
    facts.InstalledFolder = !facts.DatBesideProgram && InstalledProgramFolder(p.ExeFolder);
    // An existing settings file beside the program skips the probe, so no test file is created.
    facts.FolderWritable = facts.DatBesideProgram || FolderWritable(p.ExeFolder);
    if (!SettingsInUserFolder(facts)) return p;
    p.UserFolder = user;
    p.TempFolder = AddPathDelimiter(user + "TEMP");
    p.DatFileName = user + ExtractFileName(p.DatFileName);
    return p;
}

bool TAppPaths::CreateTempFolder() const {
    return MakeFolder(TempFolder);
}

bool TAppPaths::RemoveTempFolderIfEmpty() const {
    // The user folder is tried only once the temporary folder is gone.
    if (!EraseFolder(TempFolder)) return false;
    // A run that saved no settings leaves no trace in the user's folder either.
    if (!UserFolder.empty()) EraseFolder(UserFolder);
    return true;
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
    // If no absolute path can be formed, the argument is returned as given.
    if (ec) return argv0;
    return Utf8FromPath(p.lexically_normal());
}

}  // namespace velmora
