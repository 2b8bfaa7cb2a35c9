#include "util/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "util/NumText.h"

namespace velmora {

namespace {

// Length of the valid UTF-8 sequence at s[i], 0 when there is none: overlong forms, surrogates
// and values above U+10FFFF are no valid sequence either.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

void TJsonWriter::Item() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (first_.empty()) return;
    if (first_.back()) {
        first_.back() = false;
        return;
    }
    text_ += style_ == TJsonStyle::Spaced ? ", " : ",";
}

void TJsonWriter::Open(char c) {
    Item();
    text_ += c;
    first_.push_back(true);
}

void TJsonWriter::Close(char c) {
    if (!first_.empty()) first_.pop_back();
    text_ += c;
}

void TJsonWriter::Key(std::string_view key) {
    String(key);
    text_ += style_ == TJsonStyle::Spaced ? ": " : ":";
    afterKey_ = true;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t len = Utf8Length(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    out += '"';
}

void TJsonWriter::String(std::string_view s) {
    Item();
    AppendJsonString(text_, s);
}

void TJsonWriter::Number(double v) {
    Item();
    if (!std::isfinite(v)) v = 0;
    text_ += ShortestText(v + 0.0);
}

void TJsonWriter::Integer(int64_t v) {
    Item();
    char buf[24];
    text_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void TJsonWriter::Unsigned(uint64_t v) {
    Item();
    char buf[24];
    text_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void TJsonWriter::Bool(bool v) {
    Item();
    text_ += v ? "true" : "false";
}

}  // namespace velmora
