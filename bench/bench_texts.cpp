// Speed of drawing texts as glyphs on one processor: a drawing of 100,000 texts of ten
// characters each (kana, kanji and Latin mixed, in both faces) converted with texts on, in
// glyphs per second once every glyph has been made (the first conversion makes them; the
// median of the later ones is reported), and the ratio to the same drawing with texts off. A
// text-only drawing converts in no time with texts off, so the run also measures the floor
// under any conversion that yields as many primitives: writing the list's bytes once into fresh
// memory, as the list does, and prints the ratio to that.
// The fonts are found as the program finds them (beside it, then where the system keeps them).
//
// Usage: bench_texts [--texts=N] [--runs=N] [--shape=filled|outline]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "app/ConversionEngine.h"

namespace {

using namespace velmora;
using namespace velmora::bench;
using Clock = std::chrono::steady_clock;

constexpr int kCharsPerText = 10;

// The characters texts are drawn from, one UTF-8 sequence each.
std::vector<std::string> CharacterPool() {
    const std::string kana =
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわを"
        "んアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロ";
    const std::string kanji =
        "図面平立断詳細寸法玄関居間食堂台所寝室浴洗面便所階段廊下収納押入和洋室壁柱梁床天井窓扉"
        "外部内鉄筋木造基礎屋根仕上材料北南東西上中左右計画設備電気給排水換空調照明";
    std::vector<std::string> pool;
    for (const std::string* s : {&kana, &kanji}) {
        for (size_t i = 0; i + 3 <= s->size(); i += 3)
            pool.push_back(s->substr(i, 3));  // every character above takes three bytes
    }
    for (char c = 'A'; c <= 'Z'; ++c)
        pool.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c)
        pool.emplace_back(1, c);
    pool.emplace_back("-");
    pool.emplace_back(".");
    return pool;
}

// n texts on a grid, each ten characters drawn from the pool by a fixed sequence; every
// fourth is in Mincho.
void FillTexts(TJwwData& d, int n, const std::vector<std::string>& pool) {
    d.EntMoji.resize(static_cast<size_t>(n));
    uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
        TEntJwwMoji& m = d.EntMoji[static_cast<size_t>(i)];
        m.att = Attr(i);
        m.dSizeX = 3.5;
        m.dSizeY = 3.5;
        m.dKankaku = 0.5;
        m.degKakudo = (i % 7) * 15.0;
        m.strFontName = i % 4 == 3 ? "ＭＳ 明朝" : "ＭＳ ゴシック";
        m.start_x = (i % 400) * 50.0;
        m.start_y = (i / 400) * 10.0;
        double width = 0;
        for (int k = 0; k < kCharsPerText; ++k) {
            seed = seed * 1103515245u + 12345u;
            const std::string& c = pool[(seed >> 8) % pool.size()];
            m.str += c;
            width += (c.size() == 1 ? m.dSizeX / 2 : m.dSizeX) +
                     (k + 1 < kCharsPerText ? m.dKankaku : 0);
        }
        m.end_x = m.start_x + width;
        m.end_y = m.start_y;
    }
    d.EntMojiN = n;
}

// Seconds of one conversion, and the primitives it gave.
double ConvertOnce(TConversionEngine& engine, TJwwData& d, int& primitives) {
    const auto t0 = Clock::now();
    engine.Conv.DataTransJWW(d);
    const auto t1 = Clock::now();
    primitives = engine.Fig.Fig3DN();
    engine.Fig.Fig3DClear();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Seconds to write bytes once into memory fresh from the system.
double TouchOnce(size_t bytes) {
    const auto t0 = Clock::now();
    std::unique_ptr<char[]> block(new char[bytes]);
    std::memset(block.get(), 1, bytes);
    volatile char sink = block[bytes / 2];
    (void)sink;
    block.reset();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    int texts = 100000, runs = 5;
    TTextShape shape = TTextShape::Filled;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--texts=", 0) == 0) texts = std::max(1, std::atoi(a.c_str() + 8));
        if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(a.c_str() + 7));
        if (a == "--shape=outline") shape = TTextShape::Outline;
    }
    StayOnOneProcessor();
    TConversionEngine engine("/tmp/", "");
    ResetAttributesForJwwFile(engine.gAtt);
    TJwwData d;
    FillTexts(d, texts, CharacterPool());
    const double glyphs = static_cast<double>(texts) * kCharsPerText;

    TConvertSettings settings;
    settings.Texts = true;
    settings.TextShape = shape;
    const auto load0 = Clock::now();
    engine.SetSettings(settings);
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - load0).count();
    for (const std::string& missing : engine.FontsMissing())
        std::fprintf(stderr, "bench_texts: font %s not found\n", missing.c_str());

    int primitives = 0;
    const double first = ConvertOnce(engine, d, primitives);  // makes every glyph once
    std::vector<double> on;
    for (int r = 0; r < runs; ++r)
        on.push_back(ConvertOnce(engine, d, primitives));
    const int primitivesOn = primitives;

    settings.Texts = false;
    engine.SetSettings(settings);
    std::vector<double> off;
    for (int r = 0; r < runs; ++r)
        off.push_back(ConvertOnce(engine, d, primitives));

    const size_t corners = shape == TTextShape::Filled ? 3 : 2;
    const size_t listBytes =
        static_cast<size_t>(primitivesOn) * (sizeof(TFigEntry) + corners * sizeof(T2Dpoint));
    std::vector<double> touch;
    for (int r = 0; r < runs; ++r)
        touch.push_back(TouchOnce(listBytes));

    const double tOn = Median(on), tOff = Median(off), tTouch = Median(touch);
    std::printf("fonts loaded in %.3f s\n", loadSeconds);
    std::printf("%-10s %8s %10s %12s %10s %14s\n", "shape", "texts", "glyphs", "primitives",
                "convert s", "glyphs/s");
    std::printf("%-10s %8d %10.0f %12d %10.3f %14.0f  (first conversion %.3f s)\n",
                shape == TTextShape::Filled ? "filled" : "outline", texts, glyphs, primitivesOn,
                tOn, glyphs / tOn, first);
    std::printf("texts off: %.4f s; on/off ratio %.1fx\n", tOff, tOn / std::max(tOff, 1e-9));
    std::printf("writing the list's %.0f MB into fresh memory: %.3f s; conversion / that %.2fx\n",
                static_cast<double>(listBytes) / 1e6, tTouch, tOn / std::max(tTouch, 1e-9));
    return 0;
}
