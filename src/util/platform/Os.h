#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Reason.h"

namespace velmora {

// What the program needs from the system it runs on. Os.cpp holds what every system shares;
// CMake adds one more source per system: OsWin32.cpp on Windows, OsPosix.cpp with OsUnix.cpp
// on Linux and other Posix systems, OsPosix.cpp with OsWeb.cpp in the browser (whose files and
// clock are an emulated Posix). Names are UTF-8 here; each source converts at its own edge.

// ---- Names ----

// Which path convention a routine follows. Windows: "\" with ":" as drive delimiter and the
// characters no Windows name may hold; Posix: "/" and only NUL forbidden.
enum class TPathStyle { Windows, Posix };
// The convention of the system the program runs on.
TPathStyle HostPathStyle();

// A UTF-8 name as a path of std::filesystem (which would read a narrow name in the ANSI code
// page on Windows), and back.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// ---- Files ----

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// A file opened for reading, or why it was not.
struct TOpenedFile {
    TFileHandle File;                // null unless Reason is None
    TReason Reason = TReason::None;  // Missing, InUse, Denied or Unreadable on failure
};

// Opens a regular file for binary reading, sharing it with every other reader and writer.
// Something else under that name (a folder) is Unreadable. On failure errno tells the cause as
// the C library would. Never throws.
TOpenedFile OpenForReading(std::string_view utf8);

// The reason for an error code of the system's file calls: errno on Posix, GetLastError on
// Windows. Codes that tell nothing more specific are Unreadable.
TReason ReasonOfSystemError(int code);

// fn opened for binary writing from its start, made when missing and emptied when it holds
// bytes; nullptr with errno set when it cannot be opened.
std::FILE* OpenForWriting(std::string_view fn);

// Creates path exclusively (it must not exist yet) and closes it empty; false when it exists or
// cannot be made, with err set to the errno value that says why (EEXIST when it exists).
bool CreateExclusive(std::string_view path, int& err);

// Renames from to to unless to exists (also one that appeared meanwhile). False otherwise, with
// err the errno value of why: EEXIST when the name was taken, the system's own reason else.
bool RenameFileNoReplace(std::string_view from, std::string_view to, int& err);

// Posix systems: the same for a file system without hard links, by a look for to and a rename.
bool RenameNoReplaceWithoutLink(const std::string& from, const std::string& to, int& err);

// ---- Process ----

// The id of this process, for names that other processes must not choose.
long ProcessId();

// The calendar time t in the local time zone.
std::tm LocalTime(std::time_t t);

// Whether this process may start threads (the browser build has none).
bool ThreadsAvailable();

// Full UTF-8 name of the running program file as the system tells it; empty where it cannot.
std::string RunningProgramFile();

// The arguments after the program name as UTF-8. Windows ignores argv: its narrow arguments
// hold the ANSI code page and lose every character that lacks, so the wide command line is read.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether both standard input and standard error are terminals (someone can be asked).
bool InteractiveTerminal();

// Splits a Windows command line (UTF-8) into its arguments, the program's name first, by the
// rules of the C runtime with one exception: a quoted argument ending in an odd run of
// backslashes before its closing quote and a blank ("C:\out dir\") keeps the backslashes and
// ends there, since that is how a folder is typed, not a quote inside the argument.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

// The names a file argument stands for: on Windows, whose shell leaves patterns to the program,
// the files that match "*" and "?" in its last part, sorted, in the argument's own folder
// spelling (none when nothing matches); elsewhere the shell has expanded them, and the argument
// stands for itself. An argument without a pattern stands for itself everywhere.
std::vector<std::string> ExpandFileArgument(const std::string& arg);

// The user's language for messages as the system names it ("ja-JP", "en_US.UTF-8"): Windows
// the user interface's language, Japanese when it cannot tell; Posix the first set of
// LC_ALL, LC_MESSAGES and LANG; empty when unknown.
std::string UserLanguageName();

// ---- Folders of the user ----

// The user's desktop and documents folders; empty when the system knows none. Posix follows
// XDG: the variable XDG_DESKTOP_DIR (XDG_DOCUMENTS_DIR), then the user-dirs.dirs file of the
// configuration folder, then ~/Desktop (~/Documents).
std::string UserDesktopFolder();
std::string UserDocumentsFolder();

// The folder of this user's settings of Velmora, with a trailing delimiter: Velmora in the
// roaming application data (%APPDATA%) on Windows; on Posix $XDG_CONFIG_HOME/velmora/, else
// ~/.config/velmora/. Empty when the system tells none. The folder need not exist yet.
std::string UserSettingsFolder();

// Whether folder (with or without a trailing delimiter) is one where programs are installed:
// on Windows under the user's or the system's programs folder, on Posix the binaries folder
// this build installs into, or /usr/bin.
bool InstalledProgramFolder(std::string_view folder);

// ---- Text ----

// Code page 932 through the system's tables, for text that is not pure ASCII. An undefined
// sequence becomes U+FFFD and decoding goes on at its next byte.
std::string SystemCp932ToUtf8(std::string_view bytes);
// UTF-8 to code page 932; a character the code page lacks becomes "?".
std::string SystemUtf8ToCp932(std::string_view text);

// ---- Memory ----

// Advises the system to back [data, data + bytes) with huge pages; the caller has aligned both
// ends to huge pages. A system without the request ignores it.
void AdviseHugePageRange(void* data, size_t bytes);
// The page size when the system can make reserved pages resident ahead of their writes
// (PopulateForWriting); 0 when it cannot.
size_t PrefaultPageSize();
// Makes the whole pages [data, data + bytes) resident without changing their bytes; false when
// the system refuses.
bool PopulateForWriting(void* data, size_t bytes);

}  // namespace velmora
