#include <cstdio>
#include <string>

#include "app/FormTable.h"

// Writes the page's module of captions, lists and defaults (FormTableScript) to the file named
// by its one argument; run under node when the page is built.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velmora-form-table OUTPUT.js\n", stderr);
        return 2;
    }
    const std::string script = velmora::FormTableScript();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    const bool written = std::fwrite(script.data(), 1, script.size(), out) == script.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
