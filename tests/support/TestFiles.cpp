/*
 * Gives tests their file system and shell helpers. It locates the shared corpus and schema from
 * paths fixed at build time, makes per-test temporary folders, reads and writes whole files, and
 * runs shell commands. The UTF-8 overloads convert names with PathFromUtf8 and forward to the path
 * overloads. RunCommand, with ExitStatusOf from the per-system source, also underlies HaveCommand.
 */
#include "support/TestFiles.h"
#include "util/platform/Os.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace velmora::test {

namespace fs = std::filesystem;

std::optional<fs::path> SharedDir() {
    std::error_code ec;
    const fs::path dir = VELMORA_SHARED_DIR;
    // The error_code overload keeps a missing or unreadable folder from throwing; either case
    // gives nullopt.
    if (fs::is_directory(dir, ec)) return dir;
    return std::nullopt;
}

std::optional<fs::path> CorpusDir() {
    auto shared = SharedDir();
    std::error_code ec;
    if (shared && fs::is_directory(*shared / "corpus", ec)) return *shared / "corpus";
    return std::nullopt;
}

fs::path SchemaFile() {
    return SourceDir() / "tests" / "data" / "schema" / "collada_schema_1_4_1.xsd";
}

std::vector<fs::path> CorpusFiles(std::string_view ext) {
    std::vector<fs::path> files;
    auto dir = CorpusDir();
    if (!dir) return files;
    // The extension is lower-cased before the comparison, so "PLAN.JWW" matches ".jww"; ext itself
    // must already be lower case.
    for (const auto& entry : fs::directory_iterator(*dir)) {
        std::string e = entry.path().extension().string();
        std::transform(e.begin(), e.end(), e.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && e == ext) files.push_back(entry.path());
    }
    // Sorted so the order does not depend on how the file system lists entries.
    std::sort(files.begin(), files.end());
    return files;
}

fs::path BinDir() {
    return VELMORA_BIN_DIR;
}
fs::path SourceDir() {
    return VELMORA_SOURCE_DIR;
}

TScopedTempDir::TScopedTempDir() {
    std::random_device rd;
    // Keeps drawing random names until create_directory makes a new folder; it returns false for a
    // name that already exists.
    for (;;) {
        path_ = fs::temp_directory_path() / ("velmora-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(path_, ec)) break;
    }
}

TScopedTempDir::~TScopedTempDir() {
    std::error_code ec;
    // Owner permissions are added back first, so a test that made something read-only still gets
    // its folder removed. Errors are swallowed rather than thrown from a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TScopedTempDir::File(std::string_view name) const {
    fs::path p = path_ / PathFromUtf8(name);
    // make_preferred turns each "/" of name into the host's delimiter.
    return Utf8FromPath(p.make_preferred());
}

void WriteBytes(const std::string& utf8File, std::string_view bytes) {
    WriteBytes(PathFromUtf8(utf8File), bytes);
}

std::string ReadBytes(const std::string& utf8File) {
    return ReadBytes(PathFromUtf8(utf8File));
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TCommandResult RunCommand(const std::string& command) {
    TCommandResult result;
    // When popen fails, the result keeps status -1 and empty output.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    // The raw pclose value differs by system; ExitStatusOf decodes it.
    result.status = ExitStatusOf(pclose(pipe));
    return result;
}

bool HaveCommand(std::string_view name) {
    // Output is thrown away; only an exit status of 0 means found.
    return RunCommand("command -v " + std::string(name) + " >/dev/null 2>&1").status == 0;
}

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace velmora::test
