/*
 * Holds the system-independent parts of the platform layer. It converts UTF-8 names to
 * std::filesystem paths and back through char8_t strings, so no narrow code page is involved. It
 * also splits a Windows command line into arguments: the program name by its own simpler rules,
 * the rest by the C runtime's backslash and quote rules.
 */
#include "util/platform/Os.h"

namespace velmora {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    // The end of the line counts as a blank, so looking one past the last character is harmless.
    const auto blank = [&](size_t at) {
        return at >= line.size() || line[at] == ' ' || line[at] == '\t';
    };
    // The program's name: quotes group, backslashes are plain.
    std::string name;
    bool quoted = false;
    // In the name a quote only toggles grouping, so "C:\my app\x.exe" keeps its backslashes and
    // its blank.
    for (; i < line.size() && (quoted || !blank(i)); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else {
            name += line[i];
        }
    }
    // The name is pushed even when empty, so args always starts with it.
    args.push_back(name);
    for (;;) {
        while (i < line.size() && blank(i))
            ++i;
        // Trailing blanks add no argument; only a pair of quotes yields an empty one.
        if (i >= line.size()) return args;
        std::string arg;
        quoted = false;
        while (i < line.size() && (quoted || !blank(i))) {
            if (line[i] == '\\') {
                size_t n = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++n;
                    ++i;
                }
                // Backslashes not followed by a quote stay as typed, whatever their number.
                if (i >= line.size() || line[i] != '"') {
                    arg.append(n, '\\');
                } else if (n % 2 == 0) {
                    arg.append(n / 2, '\\');  // the quote is a quote, seen below
                } else if (quoted && blank(i + 1)) {
                    arg.append(n, '\\');  // a folder's trailing delimiter, then the closing quote
                    // Closing the quoting here lets the blank after the quote end the argument.
                    quoted = false;
                    ++i;
                } else {
                    // An odd run halves and escapes the quote: three backslashes and a quote give
                    // one backslash and a literal quote, with quoting unchanged.
                    arg.append(n / 2, '\\');
                    arg += '"';
                    ++i;
                }
                continue;
            }
            if (line[i] == '"') {
                // Inside quotes, a doubled quote is one quote and the quoting goes on.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                // A lone quote toggles quoting and adds nothing, so ab"c d"e is the single
                // argument abc de.
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(std::move(arg));
    }
}

}  // namespace velmora
