/*
 * Runs the command-line converter. It parses the arguments, handles the help, version and info
 * modes, then loads the shared settings file, applies the options, checks each input and hands the
 * list to a batch run, mapping how the run ended to an exit status. The console session spans all
 * of main, and the interrupt handler is installed only after the inputs are checked, just before
 * the batch starts. Exit status is 0 for success, 1 for a failed or missing file, 2 for a usage
 * problem, 3 for partial output and 130 for an interrupt.
 */
#include <atomic>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/BatchRun.h"
#include "app/ConversionEngine.h"
#include "app/Engine.h"
#include "app/FileInfo.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "cli/CliOptions.h"
#include "cli/CliPlatform.h"
#include "cli/Console.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace {

// Set by the interrupt handler, read before each file: a handler can reach nothing but a
// lock-free atomic of static storage.
std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPartial = 3;
constexpr int kExitInterrupted = 130;

// Falls back to the name as given when the path cannot be made absolute.
std::string Absolute(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(velmora::PathFromUtf8(name), ec);
    if (ec) return name;
    return velmora::Utf8FromPath(p);
}

// Writes "velmora-cli: text" as one line of standard error.
void Tell(const std::string& text) {
    std::cerr << "velmora-cli: " << text << '\n';
}

int UsageError(const std::string& text, velmora::TLanguage language) {
    Tell(text);
    // Every usage error ends with the hint line and status 2.
    std::cerr << velmora::Words(velmora::TText::TryHelp, language) << '\n';
    return kExitUsage;
}

int Run(const std::vector<std::string>& args, const char* argv0, velmora::TLanguage language) {
    using namespace velmora;
    std::string error;
    std::optional<TCliOptions> options = ParseCommandLine(args, error, language);
    if (!options) return UsageError(error, language);
    if (options->Mode == TCliOptions::TMode::Help) {
        std::cout << UsageText(language);
        return kExitOk;
    }
    if (options->Mode == TCliOptions::TMode::Version) {
        std::cout << "Velmora " VELMORA_VERSION "\n";
        return kExitOk;
    }
    if (options->Mode == TCliOptions::TMode::Info) {
        if (options->Files.empty())
            return UsageError(Words(TText::InfoNeedsFiles, language), language);
        // Info goes on past an unreadable file, printing one JSON line per readable file, and
        // returns 2 if any file was unreadable.
        int status = kExitOk;
        for (const std::string& f : options->Files) {
            if (!OpenForReading(f).File) {
                Tell(Words(TText::InputUnreadable, language, {f}));
                status = kExitUsage;
                continue;
            }
            std::cout << FileInfoJson(f) << '\n';
        }
        return status;
    }
    if (options->Files.empty()) return UsageError(Words(TText::NoInputFiles, language), language);

    // Both front ends share velmora.dat and the working folder beside the programs.
    const std::string exeFolder = AddPathDelimiter(ExtractFilePath(ProgramFilePath(argv0)));
    const TAppPaths paths = TAppPaths::ForProgram(exeFolder + "velmora");
    paths.CreateTempFolder();

    TFormState state;
    const std::string datFile =
        options->SettingsFile ? Absolute(*options->SettingsFile) : paths.DatFileName;
    // A file named on purpose must be there; the implicit one may be missing.
    if (options->SettingsFile && !FileThere(datFile))
        return UsageError(Words(TText::NoSettingsFile, language, {*options->SettingsFile}),
                          language);
    if (!OpenDatFile(datFile, paths.ExeFolder, state))
        Tell(Words(TText::SettingsUnread, language, {datFile}));
    // The folder is resolved against the current working folder here, before ApplyTo adds the path
    // delimiter.
    if (options->OutputButton == 4) options->OutputFolder = Absolute(options->OutputFolder);
    options->ApplyTo(state);

    // An input that is not there or is no file counts as a failed file: a batch file's
    // "if errorlevel 1" must see it.
    int missing = 0;
    std::vector<std::string> files;
    for (const std::string& arg : options->Files) {
        const std::vector<std::string> names = ExpandFileArgument(arg);
        // When a wildcard matches a file that is then not there, it is reported as an unmatched
        // pattern rather than a missing input.
        const bool pattern = arg.find_first_of("*?") != std::string::npos;
        if (names.empty()) {
            Tell(Words(TText::PatternUnmatched, language, {arg}));
            ++missing;
        }
        for (const std::string& f : names) {
            const std::string name = Absolute(f);
            if (FolderThere(name)) {
                Tell(Words(TText::InputIsFolder, language, {f}));
                ++missing;
                continue;
            }
            // An unknown extension only draws a warning; the file is still queued, and skips the
            // existence check.
            if (!TBatchRun::HasInputExtension(name)) {
                Tell(Words(TText::InputNotDrawing, language, {f}));
            } else if (!FileThere(name)) {
                Tell(Words(pattern ? TText::PatternUnmatched : TText::InputMissing, language, {f}));
                ++missing;
                continue;
            }
            files.push_back(name);
        }
    }

    WatchConsoleInterrupt(gInterrupted, Words(TText::StopNotice, language));
    TCliPlatform platform(paths.ExeFolder, gInterrupted, std::cout, std::cerr, language);
    // The batch reports its temporary output file here, so a second Ctrl-C can delete it before
    // the program ends.
    platform.OnOutputPending = SetPendingOutput;
    const auto engine = MakeConversionEngine(paths.TempFolder, paths.ExeFolder);
    // The command line never writes the settings file: its options are for this run only.
    TBatchRun batch(platform, *engine, state, std::string());
    batch.Language = language;
    const TRunReport report = batch.Intake(files);
    paths.RemoveTempFolderIfEmpty();

    switch (report.End) {
        case TRunEnd::NotStarted:
            Tell(Words(TText::NothingToConvert, language));
            // When nothing ran, the status is 1 if some inputs were missing, since those count as
            // failures, and 2 otherwise.
            return missing > 0 ? kExitFailed : kExitUsage;
        case TRunEnd::FolderMissing:
            // The hint appears only when no output option was given and the settings file chose
            // the desktop.
            if (options->OutputButton == 0 && state.RadioButtonFl(1))
                Tell(Words(TText::DesktopIsDefault, language));
            return kExitUsage;
        case TRunEnd::Refused:
        case TRunEnd::Cancelled:
            return kExitUsage;
        case TRunEnd::Escaped:
            return kExitInterrupted;
        case TRunEnd::OutOfMemory:
            Tell(Words(TText::OutOfMemory, language));
            return kExitFailed;
        case TRunEnd::Finished:
            break;
    }
    // A finished run with one partial file and nothing failed or missing returns 3; any failure or
    // missing input outranks that with 1.
    if (report.Failed > 0 || missing > 0) return kExitFailed;
    return report.Partial > 0 ? kExitPartial : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Created first so that every later write goes through the console streams it sets up, and
    // kept alive until main returns.
    velmora::TConsoleSession console;
    const velmora::TLanguage language = velmora::UserLanguage();
    const std::vector<std::string> args = velmora::ProgramArguments(argc, argv);
    // Stays 2 if Run throws; the exception's text is written as one line.
    int status = kExitUsage;
    try {
        status = Run(args, argc > 0 ? argv[0] : nullptr, language);
    } catch (const std::exception& e) {
        Tell(e.what());
    }
    // Runs on every path, errors included, so a console opened just for the program shows the
    // outcome before it closes.
    console.WaitIfAloneOnConsole(velmora::Words(velmora::TText::PressAKey, language));
    return status;
}
