// What the browser does differently from the Posix calls it emulates: no threads, no hard
// links, and code page 932 through the page's own Shift-JIS decoder and an encoder made from it.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <system_error>

#include "util/platform/Os.h"

// Decodes the bytes and keeps the UTF-8 result for CopyDecoded; returns its length. The text
// is decoded as a whole when it is well formed; otherwise one character at a time, so that an
// undefined sequence becomes U+FFFD and decoding goes on at its next byte, as iconv does.
// A lone 0x80 is no character of code page 932, though the browser's decoder passes it through.
// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, DecodeShiftJis, (const char* data, int size), {
    const bytes = HEAPU8.slice(data, data + size);
    const fatal = new TextDecoder('shift_jis', {fatal : true});
    let text = null;
    if (!bytes.includes(0x80)) {
        try {
            text = fatal.decode(bytes);
        } catch (e) {
            text = null;
        }
    }
    if (text == null) {
        const parts = [];
        let i = 0;
        while (i < size) {
            const b = bytes[i];
            const lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            const len = lead && i + 1 < size ? 2 : 1;
            let ch = null;
            if (b != 0x80 && !(lead&& len == 1)) {
                try {
                    ch = fatal.decode(bytes.subarray(i, i + len));
                } catch (e) {
                    ch = null;
                }
            }
            if (ch == null) {
                parts.push(String.fromCharCode(0xFFFD));
                i += 1;
            } else {
                parts.push(ch);
                i += len;
            }
        }
        text = parts.join("");
    }
    Module.velmoraDecoded = new TextEncoder().encode(text);
    return Module.velmoraDecoded.length;
});

EM_JS(void, CopyDecoded, (char* out), {
    HEAPU8.set(Module.velmoraDecoded, out);
    Module.velmoraDecoded = null;
});

// Encodes the UTF-8 text and keeps the bytes for CopyEncoded; returns their number. The table is
// made once, by decoding every two-byte sequence, and kept on the module. Where a character has
// several sequences the code page's own encoder takes the first, except that the NEC-selected
// IBM extensions (lead bytes 0xED, 0xEE) give way to the IBM rows; a character the code page
// lacks becomes one "?", a character beyond the BMP too.
EM_JS(int, EncodeShiftJis, (const char* data, int size), {
    if (!Module.velmoraCp932Encoder) {
        const table = new Map();
        const decoder = new TextDecoder('shift_jis', {fatal : true});
        const leads = [];
        for (let b = 0x81; b <= 0x9F; b++) leads.push(b);
        for (let b = 0xE0; b <= 0xFC; b++) if (b != 0xED && b != 0xEE) leads.push(b);
        leads.push(0xED, 0xEE);
        const pair = new Uint8Array(2);
        for (const lead of leads) {
            for (let trail = 0x40; trail <= 0xFC; trail++) {
                if (trail == 0x7F) continue;
                pair[0] = lead;
                pair[1] = trail;
                let ch = null;
                try {
                    ch = decoder.decode(pair);
                } catch (e) {
                    ch = null;
                }
                if (ch != null && ch.length == 1 && !table.has(ch)) table.set(ch, [lead, trail]);
            }
        }
        Module.velmoraCp932Encoder = table;
    }
    const table = Module.velmoraCp932Encoder;
    const text = new TextDecoder('utf-8').decode(HEAPU8.subarray(data, data + size));
    const out = [];
    for (const ch of text) {
        const c = ch.codePointAt(0);
        if (c < 0x80) {
            out.push(c);
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            out.push(c - 0xFF61 + 0xA1);
        } else if (table.has(ch)) {
            out.push(...table.get(ch));
        } else {
            out.push(0x3F);
        }
    }
    Module.velmoraEncoded = Uint8Array.from(out);
    return out.length;
});

EM_JS(void, CopyEncoded, (char* out), {
    HEAPU8.set(Module.velmoraEncoded, out);
    Module.velmoraEncoded = null;
});
// clang-format on

namespace velmora {

std::string SystemCp932ToUtf8(std::string_view bytes) {
    const int n = DecodeShiftJis(bytes.data(), static_cast<int>(bytes.size()));
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) CopyDecoded(out.data());
    return out;
}

bool RenameFileNoReplace(std::string_view from, std::string_view to, int& err) {
    // The browser's in-memory files know no hard links; nothing else writes there while the
    // run does.
    return RenameNoReplaceWithoutLink(std::string(from), std::string(to), err);
}

std::string SystemUtf8ToCp932(std::string_view text) {
    const int n = EncodeShiftJis(text.data(), static_cast<int>(text.size()));
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) CopyEncoded(out.data());
    return out;
}

bool ThreadsAvailable() {
    return false;
}

void AdviseHugePageRange(void* data, size_t bytes) {
    (void)data;
    (void)bytes;
}

size_t PrefaultPageSize() {
    return 0;
}

bool PopulateForWriting(void* data, size_t bytes) {
    (void)data;
    (void)bytes;
    return false;
}

}  // namespace velmora
