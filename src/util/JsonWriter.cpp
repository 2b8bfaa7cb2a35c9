/*
 * Builds JSON by appending to text_. first_ holds one flag per open container, and afterKey_ marks
 * that a key was just written. Each value and each key starts with Item, which writes the
 * separator; Open pushes a flag and Close pops one. Key writes the key as a string, so the comma
 * comes before it, then ":" and sets afterKey_, so its value gets none.
 */
#include "util/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "util/NumText.h"
#include "util/Utf8.h"

namespace velmora {

void TJsonWriter::Item() {
    // For {"a":1,"b":2}, Key "a" clears the first flag and writes no comma, 1 follows the key, and
    // Key "b" writes ",".
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // With no container open, values get no separator, so two top-level values run together.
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
        const TUtf8Step step = DecodeUtf8(s.substr(i));
        const size_t len = step.size;
        // A byte that starts no valid sequence becomes U+FFFD and is skipped one byte at a time.
        if (!step.valid) {
            AppendUtf8(out, kReplacementCharacter);
            ++i;
            continue;
        }
        // Only single bytes need escaping: c is the first byte, and for ASCII it is the whole
        // character.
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
    // Adding 0.0 turns -0 into +0.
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
