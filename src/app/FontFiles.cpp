#include "app/FontFiles.h"

#include <filesystem>
#include <fstream>
#include <new>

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

std::filesystem::path ToPath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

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
            const std::filesystem::path path = ToPath(candidate);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            const uintmax_t size = std::filesystem::file_size(path, ec);
            if (ec || size == 0 || size > kMaxFontBytes) return std::nullopt;
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            std::ifstream in(path, std::ios::binary);
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
            if (!in || in.gcount() != static_cast<std::streamsize>(size)) return std::nullopt;
            return bytes;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::filesystem::filesystem_error&) {
    }
    return std::nullopt;
}

}  // namespace velmora
