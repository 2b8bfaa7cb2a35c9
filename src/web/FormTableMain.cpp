#include <cstdio>
#include <string>

#include "app/FormTable.h"
#include "app/Messages.h"

namespace {

bool WriteWhole(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

// Writes the page's module of captions, lists and defaults (FormTableScript) to the file named
// by its first argument and the module of the page's words (PageWordsScript) to the second; run
// under node when the page is built.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: velmora-form-table FORM-TABLE.js MESSAGES.js\n", stderr);
        return 2;
    }
    const bool written = WriteWhole(argv[1], velmora::FormTableScript()) &&
                         WriteWhole(argv[2], velmora::PageWordsScript());
    return written ? 0 : 1;
}
