#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Compact: no blanks. Spaced: ", " between items and ": " after a key, as a person reads it.
enum class TJsonStyle { Compact, Spaced };

// Appends s as a JSON string literal, which is a JavaScript one too: quotes, backslashes and
// control characters escaped, bytes that are no UTF-8 as U+FFFD.
void AppendJsonString(std::string& out, std::string_view s);

// The project's one JSON emitter, appending to one string. Strings come out valid UTF-8
// whatever bytes they are given: a byte that starts no valid sequence (a name in a legacy code
// page, say) becomes U+FFFD, quotes, backslashes and control characters are escaped. Numbers
// go through NumText: the same bytes on every target and in every locale. Separators are
// placed by the emitter, so a caller only says what comes next; it is the caller's business to
// close what it opens and to give an object a key before every value.
class TJsonWriter {
  public:
    explicit TJsonWriter(TJsonStyle style = TJsonStyle::Compact) : style_(style) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key);

    void String(std::string_view s);
    // The shortest text that reads back as v; a non-finite value and -0 as 0.
    void Number(double v);
    void Integer(int64_t v);
    void Unsigned(uint64_t v);
    void Bool(bool v);

    // Key and value in one call, for the common members.
    template <typename T>
    void Member(std::string_view key, const T& value) {
        Key(key);
        Value(value);
    }

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

  private:
    void Value(std::string_view s) { String(s); }
    void Value(const std::string& s) { String(s); }
    void Value(const char* s) { String(s); }
    void Value(bool v) { Bool(v); }
    void Value(double v) { Number(v); }
    void Value(float v) { Number(v); }
    void Value(int v) { Integer(v); }
    void Value(long v) { Integer(v); }
    void Value(long long v) { Integer(v); }
    void Value(unsigned v) { Unsigned(v); }
    void Value(unsigned long v) { Unsigned(v); }
    void Value(unsigned long long v) { Unsigned(v); }

    // The separator before an item: none first in its container or right after a key.
    void Item();
    void Open(char c);
    void Close(char c);

    std::string text_;
    TJsonStyle style_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace velmora
