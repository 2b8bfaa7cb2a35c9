// libFuzzer harness from bytes to written documents: the bytes are read as each of the four
// kinds through the engine the program converts with, and whatever a reader accepts is
// converted with settings the input's last bytes pick (texts, line types and bands among them)
// and written as COLLADA, compact COLLADA and glTF. A writer that fails on a writable folder
// for a converted list is a fault, so it aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSettings.h"
#include "app/ConversionEngine.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkFolderName() {
    return fs::temp_directory_path() / ("velmora-fuzz-" + std::to_string(getpid()));
}

// One working folder for the process, removed at its exit: the input file, the extracted
// pictures and the documents, each replaced by the next input.
const fs::path& WorkFolder() {
    static const fs::path dir = [] {
        fs::path d = WorkFolderName();
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkFolderName(), ec);
        });
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = WorkFolder();
    // One engine for every input, as for every file of a run: the fonts are read once.
    static velmora::TConversionEngine engine(dir.string() + "/");
    velmora::fuzz::LowerBudgets(engine.Conv);
    velmora::TConvertSettings settings;
    velmora::fuzz::PickSettings(settings, data, size);
    for (const char* ext : {".jww", ".jws", ".jwc", ".jwk"}) {
        const std::string src = (dir / (std::string("in") + ext)).string();
        {
            std::ofstream out(src, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        velmora::IFileKind* kind = engine.Kind(ext);
        engine.SetSettings(settings);
        if (kind->FileCheck(src).Accepted) {
            (void)kind->FileIn(src);
            kind->ResetAttributes();
            kind->SetGAttLayer();
            kind->Convert();
            for (const auto format :
                 {velmora::TOutputFormat::Dae, velmora::TOutputFormat::DaeCompact,
                  velmora::TOutputFormat::Glb}) {
                engine.Conv.Settings.Format = format;
                const std::string dst =
                    (dir / (format == velmora::TOutputFormat::Glb ? "out.glb" : "out.dae"))
                        .string();
                std::string error;
                velmora::TReason reason = velmora::TReason::None;
                if (engine.Save(dst, reason, error) != velmora::TSaveResult::Written &&
                    !engine.ConvertFailed) {
                    std::abort();
                }
            }
        }
        engine.FreeAll();
        fs::remove(src);
    }
    engine.Fig3DClear();
    return 0;
}
