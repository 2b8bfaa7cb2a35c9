#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "util/JsonWriter.h"

namespace velmora {
namespace {

std::string Quoted(std::string_view s) {
    TJsonWriter j;
    j.String(s);
    return j.Take();
}

// Whatever bytes a string holds, its text is valid UTF-8 and valid JSON: bytes that start no
// valid sequence become U+FFFD one by one, valid sequences pass unchanged.
TEST(JsonWriter, StringsAreAlwaysValidUtf8AndEscaped) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\x01\n\x1f", 3), "\"\\u0001\\u000a\\u001f\""},
        {"\xE5\x9B\xB3\xE9\x9D\xA2", "\"\xE5\x9B\xB3\xE9\x9D\xA2\""},               // valid UTF-8
        {"\x90\x7D\x96\xCA.jww", "\"\xEF\xBF\xBD}\xEF\xBF\xBD\xEF\xBF\xBD.jww\""},  // CP932
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                               // overlong
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},               // surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > U+10FFFF
        {"end\xE3\x81", "\"end\xEF\xBF\xBD\xEF\xBF\xBD\""},                            // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Quoted(c.in), c.out);
    }
}

TEST(JsonWriter, SeparatorsFollowTheStyleAndNumbersReadBackExactly) {
    for (const TJsonStyle style : {TJsonStyle::Compact, TJsonStyle::Spaced}) {
        TJsonWriter j(style);
        j.BeginObject();
        j.Member("n", 0.1);
        j.Key("a");
        j.BeginArray();
        j.Number(-0.0);
        j.Number(std::numeric_limits<double>::quiet_NaN());
        j.Number(1e300);
        j.Integer(-7);
        j.BeginObject();
        j.EndObject();
        j.EndArray();
        j.Member("b", true);
        j.EndObject();
        EXPECT_EQ(j.Text(), style == TJsonStyle::Compact
                                ? "{\"n\":0.1,\"a\":[0,0,1e+300,-7,{}],\"b\":true}"
                                : "{\"n\": 0.1, \"a\": [0, 0, 1e+300, -7, {}], \"b\": true}");
    }
}

}  // namespace
}  // namespace velmora
