#include "app/FontFiles.h"

#include <new>

#include "util/Func2.h"

namespace velmora {

namespace {

// The two fonts take 6 and 8 MB; a file many times that size is not one of them, and reading
// it would only take memory the conversion needs.
constexpr uintmax_t kMaxFontBytes = 64u << 20;

// Folders of an installed program and of Debian's font packages. The Windows and page builds
// keep their fonts beside the program only, so their build defines no install folder.
#ifdef VELMORA_INSTALL_FONT_DIR
constexpr const char* kInstalledFolders[] = {
    VELMORA_INSTALL_FONT_DIR "/",
    "/usr/share/fonts/opentype/ipafont-gothic/",
    "/usr/share/fonts/opentype/ipafont-mincho/",
};
#else
constexpr const char* kInstalledFolders[] = {""};
#endif

}  // namespace

const char* FontFileName(TFace face) {
    return face == TFace::Mincho ? "ipam.ttf" : "ipag.ttf";
}

std::vector<std::string> FontCandidates(TFace face, const std::string& programFolder) {
    const std::string name = FontFileName(face);
    std::vector<std::string> out;
    if (!programFolder.empty()) out.push_back(programFolder + "fonts/" + name);
    for (const char* folder : kInstalledFolders) {
        if (*folder != '\0') out.push_back(folder + name);
    }
    return out;
}

std::optional<std::vector<uint8_t>> ReadFontFile(TFace face, const std::string& programFolder) {
    try {
        for (const std::string& candidate : FontCandidates(face, programFolder)) {
            if (!FileThere(candidate)) continue;
            const std::optional<std::string> bytes = ReadWholeFile(candidate, kMaxFontBytes);
            if (!bytes || bytes->empty()) return std::nullopt;
            return std::vector<uint8_t>(bytes->begin(), bytes->end());
        }
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

}  // namespace velmora
