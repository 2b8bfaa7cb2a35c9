#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/BatchRun.h"
#include "app/ConversionEngine.h"
#include "app/FormState.h"
#include "support/JwcEncoder.h"
#include "support/JwsEncoder.h"
#include "support/JwwEncoder.h"
#include "support/RequireTool.h"
#include "support/SilentPlatform.h"
#include "support/TestFiles.h"
#include "util/platform/Os.h"

// This binary replaces the global allocator with one that refuses one chosen allocation of a
// run, so that a batch run meets std::bad_alloc at each of its steps in turn.
namespace {

std::atomic<bool> gArmed{false};
std::atomic<long> gCounted{0};  // allocations since arming
std::atomic<long> gRefuse{0};   // the allocation (1-based) that throws; 0 for none
// The fake front end's own calls are not under test: they allocate unrefused and uncounted.
thread_local bool tPaused = false;

void* Allocate(size_t n) {
    if (gArmed.load() && !tPaused && gCounted.fetch_add(1) + 1 == gRefuse.load()) {
        throw std::bad_alloc();
    }
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(size_t n) {
    return Allocate(n);
}
void* operator new[](size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace velmora {
namespace {

namespace fs = std::filesystem;

class TPause {
  public:
    TPause() : was_(tPaused) { tPaused = true; }
    ~TPause() { tPaused = was_; }
    TPause(const TPause&) = delete;
    TPause& operator=(const TPause&) = delete;

  private:
    bool was_;
};

// A front end that answers without allocating under the test and remembers the outcomes.
class TQuietPlatform : public test::TSilentPlatform {
  public:
    std::vector<TFileResult> Results;

    void FileDone(const std::string&, const TFileResult& result) override {
        const TPause pause;
        Results.push_back(result);
    }
};

std::string Text(const fs::path& p) {
    const std::u8string u = p.u8string();
    return {u.begin(), u.end()};
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(Text(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The document without its two time stamps (COLLADA's asset block has one of each).
std::string Timeless(std::string doc) {
    for (const std::string tag : {"created>", "modified>"}) {
        const size_t from = doc.find("<" + tag);
        const size_t to = doc.find("</" + tag);
        if (from != std::string::npos && to != std::string::npos && from < to) {
            doc.erase(from + 1 + tag.size(), to - from - 1 - tag.size());
        }
    }
    return doc;
}

struct TOutcome {
    bool Threw = false;  // std::bad_alloc left the run
    TRunReport Report;
    std::vector<TFileResult> Results;
    std::vector<std::string> Left;      // files in the output folder afterwards
    std::vector<std::string> WorkLeft;  // files in the engine's working folder afterwards
    std::string Document;               // the output, time stamps removed; empty when none
    long Allocations = 0;
};

// One batch run of src into a fresh folder, in format, with allocation refuse (0: none)
// refused.
TOutcome RunRefusing(const std::string& src, TOutputFormat format, long refuse) {
    TOutcome o;
    test::TScopedTempDir out, work;
    {
        TQuietPlatform platform;
        TConversionEngine engine(work.File(""));
        TFormState state;
        state.SetRadioButtonFl(4, true);
        state.EditFl1 = out.File("");
        state.CheckBox6 = true;
        state.ComboBox3 = static_cast<int>(format);
        TBatchRun run(platform, engine, state, "");
        const std::vector<std::string> names{src};
        gCounted = 0;
        gRefuse = refuse;
        gArmed = true;
        try {
            o.Report = run.Intake(names);
        } catch (const std::bad_alloc&) {
            o.Threw = true;
        }
        gArmed = false;
        o.Allocations = gCounted.load();
        o.Results = platform.Results;
    }
    o.Left = FilesIn(out.Path());
    o.WorkLeft = FilesIn(work.Path());
    const fs::path doc =
        out.Path() / PathFromUtf8(src).stem().replace_extension(OutputExtension(format));
    if (fs::exists(doc)) o.Document = Timeless(test::ReadBytes(doc));
    return o;
}

// 1 .. 48 one by one (the run's set-up), then geometric steps, then the last 48 one by one
// (writing, renaming and clearing up), so that a run of any size costs a bounded number of runs.
std::vector<long> RefusalPoints(long total) {
    std::vector<long> points;
    for (long n = 1; n <= std::min(total, 48L); ++n)
        points.push_back(n);
    for (long n = 60; n < total - 48; n = n * 5 / 4)
        points.push_back(n);
    for (long n = std::max(49L, total - 48); n <= total; ++n)
        points.push_back(n);
    return points;
}

std::string Str(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEntJwwAttr Att(uint16_t color, uint16_t layer, uint8_t style = 1) {
    TEntJwwAttr a;
    a.nPenStyle = style;
    a.nPenColor = color;
    a.nLayer = layer;
    return a;
}

TEntJwwLine Line(double x1, double y1, double x2, double y2, TEntJwwAttr att) {
    TEntJwwLine l;
    l.att = att;
    l.start_x = x1, l.start_y = y1, l.end_x = x2, l.end_y = y2;
    return l;
}

TEntJwwEnko Curve(double r, double flat, double sweep, uint32_t full) {
    TEntJwwEnko e;
    e.att = Att(3, 1);
    e.start_x = 50;
    e.dHankei = r;
    e.dHenpeiRitsu = flat;
    e.radKatamukiKaku = 0.3;
    e.radEnkoKaku = sweep;
    e.bZenEnFlg = full;
    return e;
}

// Objects of every kind the Windows readers build lists of: lines on two layers, a circle, an
// arc, an ellipse, a point, a text, a dimension, a solid and a definition of two members, so
// that a refusal can meet each list as it grows.
test::TJwwWriter WindowsObjects(test::TJwwStringForm strings) {
    test::TJwwWriter w;
    w.StringForm = strings;
    w.AddLine(Line(0, 0, 100, 0, Att(2, 0)));
    w.AddLine(Line(0, 0, 0, 100, Att(5, 3, 2)));
    w.AddArc(Curve(20, 1, 6.283185307179586, 1));
    w.AddArc(Curve(20, 1, 2, 0));
    w.AddArc(Curve(20, 0.5, 6.283185307179586, 1));
    TEntJwwTen point;
    point.att = Att(4, 2);
    point.start_x = 10, point.start_y = 10;
    w.AddPoint(point);
    TEntJwwMoji text;
    text.att = Att(2, 0);
    text.str = "図面";
    w.AddText(text);
    TEntJwwSunpo dim;
    dim.att = Att(5, 3);
    dim.Sen = Line(0, -10, 100, -10, Att(5, 3));
    dim.Moji.att = Att(5, 3);
    dim.Moji.str = "100";
    w.AddDimension(dim);
    TEntJwwSolid solid;
    solid.att = Att(4, 2);
    solid.end_x = 10, solid.DPoint2_x = 10, solid.DPoint2_y = 10, solid.DPoint3_y = 10;
    w.AddSolid(solid);
    TEntJwwBlockDef def;
    def.nNumber = 1;
    def.strName = "部品";
    test::AddMember(def, Line(0, 0, 10, 0, Att(2, 0)));
    test::AddMember(def, Curve(5, 1, 6.283185307179586, 1));
    w.AddBlockDef(def);
    // Placed, so that the block tree and the explosion allocate too.
    TEntJwwBlock placed;
    placed.att = Att(1, 0);
    placed.dBairitsuX = placed.dBairitsuY = 2;
    placed.nNumber = 1;
    w.AddBlock(placed);
    return w;
}

test::TJwcArcRec DosCircle() {
    test::TJwcArcRec arc;
    arc.x = 50, arc.r = 20, arc.col = 3, arc.lay = 1;
    return arc;
}

struct TKind {
    const char* name;  // also the extension
    std::string (*bytes)();
};

// One drawing of each kind the converter reads, encoded here.
const TKind kKinds[] = {
    {"jww", [] { return WindowsObjects(test::TJwwStringForm::Cp932).Bytes(); }},
    {"jws", [] { return test::JwsBytes(WindowsObjects(test::TJwwStringForm::Utf16)); }},
    {"jwc",
     [] {
         test::TJwcFile jwc;
         jwc.lines.push_back({0, 0, 100, 0, 1, 2, 0});
         jwc.arcs.push_back(DosCircle());
         jwc.tens.push_back({10, 10, 2, 5});
         jwc.texts.push_back({0, -10, 30, -10, "図面"});
         return Str(test::EncodeJwc(jwc));
     }},
    {"jwk",
     [] {
         test::TJwkFile jwk;
         jwk.lines.push_back({0, 0, 10, 10, 1, 4, 0});
         jwk.arcs.push_back(DosCircle());
         return Str(test::EncodeJwk(jwk));
     }},
};

// Every refused allocation of a run over the file src, in each format: the run ends or goes on
// without a crash, a file it calls converted in whole holds the very document of a run without
// refusals, and no temporary is left in the output folder or the working folder.
void ExpectEveryRefusalFailsCleanly(const std::string& src) {
    for (const TOutputFormat format :
         {TOutputFormat::Dae, TOutputFormat::DaeCompact, TOutputFormat::Glb}) {
        SCOPED_TRACE(src + " as format " + std::to_string(static_cast<int>(format)));
        const TOutcome clean = RunRefusing(src, format, 0);
        ASSERT_FALSE(clean.Threw);
        ASSERT_EQ(clean.Report.Converted, 1);
        ASSERT_EQ(clean.Left.size(), 1u);
        ASSERT_FALSE(clean.Document.empty());
        for (const long n : RefusalPoints(clean.Allocations)) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                         std::to_string(clean.Allocations) + " refused");
            const TOutcome o = RunRefusing(src, format, n);
            // The run ends or goes on, but never throws: a window's handler could not take it.
            EXPECT_FALSE(o.Threw);
            // No temporary anywhere: at most the document under its own name.
            EXPECT_TRUE(o.Left.empty() || o.Left == clean.Left);
            EXPECT_TRUE(o.WorkLeft.empty());
            // Refused memory is no damage of a sound file: never "converted in part".
            EXPECT_EQ(o.Report.Partial, 0);
            // A document the run did not call partial is the very one of a run without
            // refusals, also one written before the run ended.
            if (!o.Document.empty() && o.Report.Partial == 0) {
                EXPECT_TRUE(o.Document == clean.Document);
            }
            if (o.Report.Converted == 1) {
                EXPECT_FALSE(o.Document.empty());
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}

class AllocationFailure : public ::testing::TestWithParam<TKind> {};

TEST_P(AllocationFailure, EveryRefusedAllocationFailsTheFileCleanly) {
    test::TScopedTempDir sources;
    const std::string src = sources.File(std::string("drawing.") + GetParam().name);
    test::WriteBytes(src, GetParam().bytes());
    ExpectEveryRefusalFailsCleanly(src);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AllocationFailure, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The same over real files: the smallest drawing and the smallest symbol of the corpus (the
// sweep's cost grows with the size).
TEST(AllocationFailureCorpus, EveryRefusedAllocationFailsTheFileCleanly) {
    const std::vector<fs::path> jww = test::CorpusFiles(".jww"), jws = test::CorpusFiles(".jws");
    if (!test::RequireTool("the corpus (../shared/corpus)", !jww.empty() && !jws.empty())) return;
    const auto smallest = [](const std::vector<fs::path>& files) {
        return *std::min_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
            return fs::file_size(a) < fs::file_size(b);
        });
    };
    for (const fs::path& src : {smallest(jww), smallest(jws)}) {
        ExpectEveryRefusalFailsCleanly(Text(src));
        if (HasFailure()) return;
    }
}

// Reads path with allocation refuse refused (0: none); whether the read threw, returned true,
// and the reader's record.
struct TReadOutcome {
    bool Threw = false;
    bool Whole = false;
    TReadError Error;
    long Allocations = 0;
};

template <typename TReader>
TReadOutcome ReadRefusing(const std::string& path, long refuse) {
    TReadOutcome o;
    TReader reader;
    gCounted = 0;
    gRefuse = refuse;
    gArmed = true;
    try {
        o.Whole = reader.FileIn(path);
    } catch (const std::bad_alloc&) {
        o.Threw = true;
    }
    gArmed = false;
    o.Allocations = gCounted.load();
    const TPause pause;
    o.Error = reader.Error();
    return o;
}

// Each reader on its own: a refused allocation never leaves FileIn, and a read it cut short
// says OutOfMemory, never Damaged, so that a sound file is not reported converted in part.
template <typename TReader>
void ExpectMemoryNotDamage(const std::string& path) {
    SCOPED_TRACE(path);
    const TReadOutcome clean = ReadRefusing<TReader>(path, 0);
    ASSERT_TRUE(clean.Whole) << clean.Error.Words;
    ASSERT_GT(clean.Allocations, 0);
    for (long n = 1; n <= clean.Allocations; ++n) {
        const TReadOutcome o = ReadRefusing<TReader>(path, n);
        EXPECT_FALSE(o.Threw) << "allocation " << n;
        if (!o.Whole) {
            EXPECT_EQ(o.Error.Reason, TReason::OutOfMemory) << "allocation " << n;
        }
        EXPECT_NE(o.Error.Reason, TReason::Damaged) << "allocation " << n;
    }
}

TEST(AllocationFailure, EveryReaderTellsRefusedMemoryApartFromDamage) {
    test::TScopedTempDir dir;
    test::TJwwWriter w;
    w.AddLine({{}, 0, 0, 10, 0});
    w.AddText({});
    test::TJwcFile jwc;
    jwc.lines.push_back({0, 0, 100, 0, 1, 2, 0});
    jwc.texts.push_back({0, 0, 10, 0, "ab"});
    test::TJwkFile jwk;
    jwk.lines.push_back({0, 0, 10, 10, 1, 4, 0});
    test::WriteBytes(dir.Path() / "a.jww", w.Bytes());
    w.WriteImageSection = false;
    test::WriteBytes(dir.Path() / "a.jws", test::JwsBytes(w));
    test::WriteBytes(dir.Path() / "a.jwc", Str(test::EncodeJwc(jwc)));
    test::WriteBytes(dir.Path() / "a.jwk", Str(test::EncodeJwk(jwk)));
    ExpectMemoryNotDamage<TJwwData>(dir.File("a.jww"));
    ExpectMemoryNotDamage<TJwsData>(dir.File("a.jws"));
    ExpectMemoryNotDamage<TJwcData>(dir.File("a.jwc"));
    ExpectMemoryNotDamage<TJwkData>(dir.File("a.jwk"));
}

}  // namespace
}  // namespace velmora
