/*
 * Stateless helpers for numbers, text and files. Text is UTF-8, but case mapping, searching and
 * substrings work on UTF-16 units through the CodePage converters, so every index counts UTF-16
 * units. Reals are written and rounded through NumText's 15-significant-digit scientific text.
 * Path helpers take a TPathStyle, so Windows and POSIX names are handled the same way on any host.
 * File routines take UTF-8 names through PathFromUtf8, use the error_code forms of std::filesystem
 * and report failure by their return value. The header check runs CheckFileHead, then
 * ReadFilePrefix, then the caller's checkBytes.
 */
#include "util/Func2.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "util/CodePage.h"
#include "util/NumText.h"
#include "util/Prefault.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Only the ASCII space counts, so a tab or a leading newline makes TextToInt and TextToReal return
// 0.
bool IsSpace(char c) {
    return c == ' ';
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Callers check IsHexDigit first; for any other character the result is no digit value.
    return c - 'A' + 10;
}

// Start of the extension (index of its "."), or npos when there is none.
size_t ExtStart(std::string_view fn, TPathStyle style) {
    // Scans backward and stops at a delimiter, or at ":" under Windows, so "a.b/c" has no
    // extension and "x.tar.gz" gives the index of ".gz". For ".profile" the index is 0, so the
    // whole name is the extension.
    for (size_t i = fn.size(); i-- > 0;) {
        const char c = fn[i];
        if (c == '.') return i;
        if (IsPathDelimiter(c, style) || (style == TPathStyle::Windows && c == ':')) break;
    }
    return std::string_view::npos;
}

size_t LastDelimiter(std::string_view fn, TPathStyle style) {
    for (size_t i = fn.size(); i-- > 0;) {
        const char c = fn[i];
        // Under Windows the drive ":" counts as a delimiter, so "C:plan" splits into path "C:" and
        // name "plan".
        if (IsPathDelimiter(c, style) || (style == TPathStyle::Windows && c == ':')) return i;
    }
    return std::string_view::npos;
}

char32_t CaseMap(char32_t c, bool upper) {
    if (upper) {
        // Latin-1 0xE0..0xFE maps to 0xC0..0xDE, skipping the division sign 0xF7. Greek skips
        // final sigma 0x3C2, because 0x3A2 is unassigned. 0xFF (ÿ) is left as it is.
        if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
        if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;              // full-width Latin
        if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
    } else {
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
        if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
        if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    }
    return c;
}

std::string MapCase(std::string_view s, bool upper) {
    // Each UTF-16 unit is mapped on its own; surrogate halves lie outside every range, so
    // characters beyond U+FFFF pass through unchanged.
    std::u16string u = Utf8ToUtf16(s);
    for (char16_t& c : u)
        c = static_cast<char16_t>(CaseMap(c, upper));
    return Utf16ToUtf8(u);
}

}  // namespace

// ---- Numbers ----

double RoundDigits(int digits, int mode, double x) {
    double f = 1;
    // f stays 1 for digits outside 1..9, which rounds to a whole number.
    if (digits >= 1 && digits <= 9) f = std::pow(10.0, digits);
    double v = std::fabs(x) * f;
    // Decimal inputs are rarely exact in binary (0.5005 * 1000 is 500.49999999999994): settle
    // v on 15 significant digits first so that the modes act on the decimal value.
    if (std::isfinite(v) && v > 0) {
        v = ParseDecimal(SciText(v, 14));
    }
    // v is a magnitude here, and the sign is restored at the end.
    if (mode == 0) {
        v = std::trunc(v);
    } else if (mode == 1) {
        // Adds 1 - 1e-10, so only a fraction above 1e-10 rounds up: 2.3 gives 3.2999999999, so 3;
        // 2 + 1e-11 gives 3 - 9e-11, so 2.
        v = std::trunc(v + 0.9999999999);
    } else {
        // Half away from zero, because v is the magnitude. With digits 3 and x = -0.5005, v
        // settles on 500.5, becomes 501, then 0.501, and the result is -0.501.
        v = std::trunc(v + 0.5);
    }
    v /= f;
    return x < 0 ? -v : v;
}

void SwapReal(double& a, double& b) {
    std::swap(a, b);
}

double RotateX(double x, double y, double cx, double cy, double ang) {
    return cx + (x - cx) * std::cos(ang) - (y - cy) * std::sin(ang);
}

double RotateY(double x, double y, double cx, double cy, double ang) {
    return cy + (x - cx) * std::sin(ang) + (y - cy) * std::cos(ang);
}

// ---- Text and numbers ----

int32_t TextToInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    bool negative = false;
    // The sign comes before any hex mark: "-$10" gives -16.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (s.size() - i >= 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Nothing after the sign or the prefix gives 0: "", "-", "$".
    if (i == s.size()) return 0;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (hex) {
            if (!IsHexDigit(c)) return 0;
            v = v * 16 + HexValue(c);
            // Hex takes the full 32 bits as a bit pattern: "$FFFFFFFF" gives -1.
            if (v > 0xFFFFFFFFull) return 0;
        } else {
            if (c < '0' || c > '9') return 0;
            v = v * 10 + (c - '0');
            if (v > 0x80000000ull) return 0;
        }
    }
    if (hex) {
        const auto pattern = static_cast<int32_t>(static_cast<uint32_t>(v));
        // Negation is done on unsigned bits and wraps: "-$1" gives -1, and "-$FFFFFFFF" gives 1.
        return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(pattern)) : pattern;
    }
    if (!negative && v > 0x7FFFFFFFull) return 0;
    // Negating through int64 keeps -2147483648 free of overflow.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
}

std::string IntToText(int64_t n) {
    // 24 chars hold any int64, which takes at most 20 including the sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

double TextToReal(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    const size_t start = i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t body = i;
    // Digits on both sides of "." count, so ".5" and "5." are accepted, but "." and "-." give 0.
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++expDigits;
        // An exponent needs a digit: "1e" and "1e+" give 0.
        if (expDigits == 0) return 0;
    }
    // Any trailing text, such as "1.5x" or "1,5", gives 0.
    if (i != s.size()) return 0;
    (void)start;
    // The grammar above decides validity; ParseDecimal only computes the value.
    const double v = ParseDecimal(s.substr(body));
    // A non-finite result gives 0.
    if (!std::isfinite(v)) return 0;
    return negative ? -v : v;
}

std::string RealToText(double x) {
    if (!std::isfinite(x)) return "0";
    if (x == 0) return "0";
    // d.dddddddddddddde±XX: 15 significant digits, then drop trailing zeros.
    const std::string sciText = SciText(x, 14);
    const std::string_view sci = sciText;
    const size_t epos = sci.find('e');
    int exp10 = 0;
    // The '+' of the exponent is skipped because std::from_chars does not accept a leading plus.
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+'), sci.data() + sci.size(), exp10);
    std::string digits;
    bool negative = false;
    for (size_t k = 0; k < epos; ++k) {
        if (sci[k] == '-') negative = true;
        if (sci[k] >= '0' && sci[k] <= '9') digits += sci[k];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // 1234.5 is 1.23450000000000e+03: exp10 3, e 4, digits "12345", so the result is "1234.5".
    const int e = exp10 + 1;  // x = 0.d1d2... * 10^e
    // e < -3 means below 1e-4: 0.0001 (e -3) gives "0.0001", but 0.00001 (e -4) gives "1E-5". e >
    // 15 means 16 or more integer digits: 1e15 gives "1E15".
    if (e < -3 || e > 15) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + IntToText(exp10);
        return out;
    }
    if (e <= 0) {
        // 0.0123 has exp10 -2, e -1, digits "123", so the result is "0.0123".
        out += "0." + std::string(static_cast<size_t>(-e), '0') + digits;
    } else if (static_cast<size_t>(e) >= digits.size()) {
        // 1200 has digits "12" and e 4, so two zeros are padded: "1200".
        out += digits + std::string(static_cast<size_t>(e) - digits.size(), '0');
    } else {
        out +=
            digits.substr(0, static_cast<size_t>(e)) + "." + digits.substr(static_cast<size_t>(e));
    }
    return out;
}

bool TextToBool(std::string_view s) {
    // Upper-casing first makes "true", "on" and "t" match too. Otherwise the match is exact, so "
    // true" gives false.
    const std::string u = UpperText(s);
    for (const char* t : {"T", "TR", "TRU", "TRUE", "1", "１", "○", "ON", "真", "正"}) {
        if (u == t) return true;
    }
    return false;
}

std::string BoolToText(bool b) {
    return b ? "1" : "0";
}

// ---- Text ----

std::string UpperText(std::string_view s) {
    return MapCase(s, true);
}
std::string LowerText(std::string_view s) {
    return MapCase(s, false);
}

int PosIndex(std::string_view sub, std::string_view s) {
    const std::u16string hay = Utf8ToUtf16(s);
    // UTF-16 index, so a character beyond U+FFFF counts as two. An empty sub gives 0.
    const size_t p = hay.find(Utf8ToUtf16(sub));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

std::string CopyText(std::string_view s, int index, int count) {
    const std::u16string u = Utf8ToUtf16(s);
    if (index < 0) index = 0;
    // A negative index is clamped to 0, and a count past the end is cut by substr. A cut inside a
    // surrogate pair comes out as U+FFFD.
    if (count <= 0 || static_cast<size_t>(index) >= u.size()) return {};
    return Utf16ToUtf8(u.substr(static_cast<size_t>(index), static_cast<size_t>(count)));
}

std::string RemoveBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Works on bytes: control bytes and spaces are dropped, and bytes from 0x80 on are kept,
        // except for the sequence E3 80 80.
        if (c < 0x20 || c == ' ') continue;
        if (c == 0xE3 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
            static_cast<unsigned char>(s[i + 2]) == 0x80) {
            i += 2;  // U+3000
            continue;
        }
        out += s[i];
    }
    return out;
}

std::vector<uint8_t> TextToUtf8Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

std::string Utf8BytesToText(const std::vector<uint8_t>& b) {
    const std::string_view bytes(reinterpret_cast<const char*>(b.data()), b.size());
    // The whole vector must be valid, including what follows the first 0 byte; then the text is
    // cut at that 0.
    if (!IsValidUtf8(bytes)) return {};
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string BytesToHexText(const std::vector<uint8_t>& b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t byte : b) {
        // Stops at the first zero byte, matching the 0 that HexTextToBytes appends: {0x41, 0x00,
        // 0x42} gives "41".
        if (byte == 0) break;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

std::vector<uint8_t> HexTextToBytes(std::string_view s) {
    std::vector<uint8_t> out;
    out.reserve(s.size() / 2 + 2);
    for (size_t i = 0; i < s.size(); i += 2) {
        // Each pair is read by TextToInt as "$" plus the pair. A lone last digit "4" gives 4, and
        // an invalid pair such as "zz" gives 0, which later ends the text.
        const std::string pair = "$" + std::string(s.substr(i, 2));
        out.push_back(static_cast<uint8_t>(TextToInt(pair) & 0xFF));
    }
    // The terminating 0 lets HexUtf8ToText("41") give "A".
    out.push_back(0);
    return out;
}

std::string TextToHexUtf8(std::string_view s) {
    return BytesToHexText(TextToUtf8Bytes(s));
}
std::string HexUtf8ToText(std::string_view s) {
    return Utf8BytesToText(HexTextToBytes(s));
}

// ---- Files and folders ----

char PathDelimiterChar(TPathStyle style) {
    return style == TPathStyle::Windows ? '\\' : '/';
}

bool IsPathDelimiter(char c, TPathStyle style) {
    return c == '/' || (style == TPathStyle::Windows && c == '\\');
}

std::string AddPathDelimiter(std::string_view s, TPathStyle style) {
    std::string out(s);
    const char delimiter = PathDelimiterChar(style);
    // Empty input becomes the delimiter alone; under Windows, "C:" stays "C:".
    if (out.empty() ||
        (out.back() != delimiter && !(style == TPathStyle::Windows && out.back() == ':'))) {
        out += delimiter;
    }
    return out;
}

bool HasInvalidPathChar(std::string_view fn, TPathStyle style) {
    for (char ch : fn) {
        const auto c = static_cast<unsigned char>(ch);
        // A NUL byte is refused in either style; Windows also refuses control characters and " < >
        // |.
        if (c == 0) return true;
        if (style == TPathStyle::Windows &&
            (c < 0x20 || ch == '"' || ch == '<' || ch == '>' || ch == '|')) {
            return true;
        }
    }
    return false;
}

std::string GetFileExtLower(std::string_view fn, TPathStyle style) {
    if (HasInvalidPathChar(fn, style)) return {};
    const size_t p = ExtStart(fn, style);
    if (p == std::string_view::npos) return {};
    return LowerText(fn.substr(p));
}

std::string ChangeExtSafe(std::string_view fn, std::string_view ext, TPathStyle style) {
    if (HasInvalidPathChar(fn, style)) return {};
    const size_t p = ExtStart(fn, style);
    // Without an extension p is npos, so the whole name is kept: "a" with ".txt" gives "a.txt". An
    // empty ext removes the extension.
    std::string out(fn.substr(0, p));
    out += ext;
    return out;
}

std::string ExtractFileName(std::string_view fn, TPathStyle style) {
    const size_t p = LastDelimiter(fn, style);
    return std::string(p == std::string_view::npos ? fn : fn.substr(p + 1));
}

std::string ExtractFilePath(std::string_view fn, TPathStyle style) {
    const size_t p = LastDelimiter(fn, style);
    return p == std::string_view::npos ? std::string() : std::string(fn.substr(0, p + 1));
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (HasInvalidPathChar(name, TPathStyle::Windows)) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') return false;
    }
    return true;
}

std::optional<std::string> GetBranchFileName(std::string_view fn, TPathStyle style, int maxBranch) {
    // Neither a file nor a folder by that name exists, so fn is returned unchanged.
    if (!FileThere(fn) && !FolderThere(fn)) return std::string(fn);
    const std::string stem = ChangeExtSafe(fn, "", style);
    const std::string ext = GetFileExtLower(fn, style);
    // An empty stem, such as for ".jww" or an invalid name, gives no branch name.
    if (stem.empty()) return std::nullopt;
    for (int n = 1; n <= maxBranch; ++n) {
        // "plan.JWW" yields "plan~1.jww", then "plan~2.jww" and so on.
        std::string candidate = stem + "~" + IntToText(n) + ext;
        if (!FileThere(candidate) && !FolderThere(candidate)) return candidate;
    }
    return std::nullopt;
}

bool FileThere(std::string_view fn) {
    if (fn.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(PathFromUtf8(fn), ec);
}

bool FolderThere(std::string_view dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(dir), ec);
}

bool MakeFolder(std::string_view dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(PathFromUtf8(dir), ec);
    // create_directories also makes the parents, and it reports no success for a folder that
    // already exists; so FolderThere decides the result.
    return !ec && FolderThere(dir);
}

bool EraseFile(std::string_view fn) {
    if (!FileThere(fn)) return false;
    std::error_code ec;
    return fs::remove(PathFromUtf8(fn), ec) && !ec;
}

bool EraseFolder(std::string_view dir) {
    if (!FolderThere(dir)) return false;
    std::error_code ec;
    // A non-empty folder, or one whose emptiness cannot be checked, is left in place.
    if (!fs::is_empty(PathFromUtf8(dir), ec) || ec) return false;
    return fs::remove(PathFromUtf8(dir), ec) && !ec;
}

std::optional<std::string> ReadWholeFile(std::string_view fn, uintmax_t most) {
    if (!FileThere(fn)) return std::nullopt;
    const TOpenedFile opened = OpenForReading(fn);
    if (!opened.File) return std::nullopt;
    std::error_code ec;
    const uintmax_t size = fs::file_size(PathFromUtf8(fn), ec);
    // The size must also fit in size_t before the buffer is sized.
    if (ec || size > most || size > std::numeric_limits<size_t>::max()) return std::nullopt;
    std::string data;
    ReserveHugePages(data, static_cast<size_t>(size));
    data.resize(static_cast<size_t>(size));
    // In one read: where each read is a call of its own (the page reads a drawing where it lies
    // on the user's side), a stream's small pieces would take a call each.
    if (std::fread(data.data(), 1, data.size(), opened.File.get()) != data.size())
        return std::nullopt;
    return data;
}

TReason ReadFilePrefix(std::string_view fn, size_t n, std::string& out) {
    const TOpenedFile opened = OpenForReading(fn);
    if (!opened.File) return opened.Reason;
    out.assign(n, '\0');
    const size_t got = std::fread(out.data(), 1, n, opened.File.get());
    // A short read without an error means the file is shorter than n; out is cut to the bytes
    // read.
    if (got < n && std::ferror(opened.File.get())) return TReason::Unreadable;
    out.resize(got);
    return TReason::None;
}

TFileCheck CheckFileHead(std::string_view fn, size_t n,
                         TFileCheck (*checkBytes)(std::span<const std::byte>)) {
    try {
        std::string head;
        const TReason reason = ReadFilePrefix(fn, n, head);
        if (reason != TReason::None) return {false, 0, reason};
        if (head.empty()) return {false, 0, TReason::Empty};
        // checkBytes sees only the bytes actually read, at most n; a bad_alloc from the buffer or
        // from checkBytes becomes OutOfMemory.
        return checkBytes(std::as_bytes(std::span(head.data(), head.size())));
    } catch (const std::bad_alloc&) {
        return {false, 0, TReason::OutOfMemory};
    }
}

}  // namespace velmora
