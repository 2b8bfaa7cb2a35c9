#pragma once

#include <string>

namespace velmora {

// What decides where a copy of the program keeps its settings.
struct TSettingsPlaceFacts {
    bool DatBesideProgram = false;  // the program's folder holds a settings file of its own
    bool InstalledFolder = false;   // the program's folder is one where programs are installed
    bool FolderWritable = true;     // a file can be made in the program's folder
};

// True when the settings file and the working folder belong in the user's own folder: a copy
// without a settings file beside it that is installed or cannot write beside itself. A
// portable copy (the Windows zip, a build) keeps them beside the program.
bool SettingsInUserFolder(const TSettingsPlaceFacts& facts);

// The program's own folders and files, fixed at start-up and shared by both front ends:
// the settings file and the working folder "TEMP" live beside the program, or in the user's
// settings folder for an installed copy.
struct TAppPaths {
    std::string ExeFolder;    // folder of the program file, with trailing delimiter
    std::string TempFolder;   // "TEMP" + delimiter in the settings' folder
    std::string DatFileName;  // the program file name with ".dat" for its extension
    std::string UserFolder;   // the user's settings folder when it holds them, else empty

    // Derives the three names from the full name of the program file, all beside it.
    static TAppPaths FromProgramFile(const std::string& programFile);
    // As FromProgramFile, with the settings file and TEMP moved into the user's settings
    // folder when SettingsInUserFolder says so for the program's folder as found on disk.
    static TAppPaths ForProgram(const std::string& programFile);

    // Creates TempFolder with any missing parents; false on failure, which callers ignore
    // (readers that need the folder fail on their own).
    bool CreateTempFolder() const;
    // Removes TempFolder when it is empty (not recursively), and then the user's settings folder
    // when that is empty too; false when TempFolder stays.
    bool RemoveTempFolderIfEmpty() const;
    // Where a folder browser opens: folder when it names an existing folder, else ExeFolder.
    std::string StartFolder(const std::string& folder) const;
};

// Full UTF-8 name of the running program file (argv0 is the fallback where the system cannot
// tell).
std::string ProgramFilePath(const char* argv0);

}  // namespace velmora
