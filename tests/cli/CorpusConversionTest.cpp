/*
 * Checks that JWW drawings and JWS symbols convert into plain COLLADA, compact COLLADA and binary
 * glTF documents whose contents match the primitives the converter produced. Each case writes a
 * small drawing to a temporary folder, converts it either in process through TConversionEngine or
 * by running velmora-cli through the shell, and then compares the document against the engine's
 * figure list. The document is checked in several ways: the counts it declares in its own text,
 * validation by xmllint against the schema, the vertex and face counts assimp reports, and the
 * per-layer counts from a node check script. Each external tool is optional: the helpers return
 * early when a Require* check reports the tool missing, so the remaining checks still run. Corpus
 * files, when present, each go through the same path as their own parameterised test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/ConversionEngine.h"
#include "app/Settings.h"
#include "support/JwsEncoder.h"
#include "support/JwwBuilders.h"
#include "support/JwwEncoder.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {
namespace {

using test::BinDir;
using test::Line;
using test::ReadBytes;
using test::RunCommand;
using test::TJwwWriter;
using test::TScopedTempDir;
using test::WriteBytes;

// Wraps s in single quotes for a POSIX shell, so spaces and other shell characters in paths pass
// through unchanged. Each embedded quote closes the quoted text, adds an escaped quote and reopens
// it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Primitives of the list by kind.
struct TPrimitiveCount {
    // Filled only by CountPrimitives, from the list entries that have ext set.
    long segments = 0, triangles = 0, quads = 0;

    // As the document holds them: quadrilaterals are written as two triangles over 4 corners.
    long DocumentVertices() const { return 2 * segments + 3 * triangles + 4 * quads; }
    // One quadrilateral counts as 2 triangles here and as 4 document vertices, but as 6 assimp
    // vertices and 2 assimp faces below.
    long DocumentTriangles() const { return triangles + 2 * quads; }
    // As `assimp info -r` reports them: every index of a face gets its own vertex (6 for a
    // quadrilateral), and a line segment counts as one face.
    long AssimpVertices() const { return 2 * segments + 3 * triangles + 6 * quads; }
    long AssimpFaces() const { return segments + triangles + 2 * quads; }
};

// Counts only entries with ext set whose type is a line, triangle or quadrilateral; entries of any
// other type are ignored.
TPrimitiveCount CountPrimitives(const TFigList& fig) {
    TPrimitiveCount n;
    for (int i = 0; i < fig.InUse(); ++i) {
        const T3DdataField& f = fig.Fig3D(static_cast<size_t>(i));
        if (!f.ext) continue;
        if (f.typ == kFigTypLine) ++n.segments;
        if (f.typ == kFigTypTri) ++n.triangles;
        if (f.typ == kFigTypSqr) ++n.quads;
    }
    return n;
}

// What the document declares: one <lines count="1"> per segment, the triangle counts and the
// vertex counts of the position accessors.
struct TDocumentCount {
    long lines = 0, triangles = 0, vertices = 0;
};

// Reads the unsigned decimal digits that start at at and stops at the first non-digit. It returns
// 0 when no digit is there, including when at is past the end. For example, pointing at 12" gives
// 12.
long NumberAfter(std::string_view doc, size_t at) {
    long v = 0;
    while (at < doc.size() && doc[at] >= '0' && doc[at] <= '9')
        v = v * 10 + (doc[at++] - '0');
    return v;
}

// Sums the number that follows each occurrence of prefix. When between is given, the number must
// come after between inside the same tag, before the next '>'. Tags without it are skipped, which
// keeps normal and other accessors out of the vertex total. For example, <accessor
// source="#layer0-C2-Pos-array" count="2" adds 2.
long SumOf(std::string_view doc, std::string_view prefix, std::string_view between = {}) {
    long sum = 0;
    for (size_t at = doc.find(prefix); at != std::string_view::npos;
         at = doc.find(prefix, at + 1)) {
        size_t num = at + prefix.size();
        if (!between.empty()) {
            const size_t end = doc.find('>', at);
            const size_t b = doc.find(between, at);
            if (b == std::string_view::npos || b > end) continue;
            num = b + between.size();
        }
        sum += NumberAfter(doc, num);
    }
    return sum;
}

TDocumentCount CountDocument(std::string_view doc) {
    TDocumentCount n;
    // Counts one element per occurrence because the document writes each segment as its own lines
    // element of count 1.
    for (size_t at = doc.find("<lines count=\"1\""); at != std::string_view::npos;
         at = doc.find("<lines count=\"1\"", at + 1)) {
        ++n.lines;
    }
    n.triangles = SumOf(doc, "<triangles count=\"");
    // Only position accessors count, so the vertex total is compared with DocumentVertices, where
    // a quadrilateral has 4 corners.
    n.vertices = SumOf(doc, "<accessor source=\"#", "-Pos-array\" count=\"");
    return n;
}

// Runs the steps of one file of a batch in process; the list stays in the engine.
struct TInProcess {
    // Declared before engine, so the folder already exists when engine is constructed with its
    // path; members are initialised in declaration order.
    TScopedTempDir temp;
    TConversionEngine engine{temp.File("")};

    // Runs the per-file steps in the engine's order: settings, kind, check, read, attribute reset,
    // layer setup, convert. Only then does engine.Fig hold the list that the checks count. It
    // returns false when no kind matches the lower-cased extension or the check rejects the file.
    // Nothing is read in either case.
    bool Convert(const std::string& src, const TConvertSettings& settings) {
        engine.SetSettings(settings);
        IFileKind* kind = engine.Kind(GetFileExtLower(src));
        if (!kind || !kind->FileCheck(src).Accepted) return false;
        kind->FileIn(src);
        kind->ResetAttributes();
        kind->SetGAttLayer();
        kind->Convert();
        return true;
    }
};

struct TAssimpCount {
    // -1 stays when assimp fails or a field is absent, so comparisons with real counts fail rather
    // than pass by accident.
    long vertices = -1, faces = -1;
    double width = -1;  // extent along x of the imported scene, in its units
};

// Runs assimp info -r with stderr merged into the captured output. The vertex and face counts are
// read after the first "Vertices:" and "Faces:" that start a line, skipping spaces. The width is
// the x coordinate after the "(" of the maximum point minus that of the minimum point.
TAssimpCount AssimpInfo(const std::string& file) {
    const test::TCommandResult r = RunCommand("assimp info " + Quote(file) + " -r 2>&1");
    TAssimpCount n;
    const auto field = [&](std::string_view name) {
        const size_t at = r.out.find(name);
        if (at == std::string::npos) return -1L;
        size_t p = at + name.size();
        while (p < r.out.size() && r.out[p] == ' ')
            ++p;
        return NumberAfter(r.out, p);
    };
    // On a nonzero status the output is not parsed, so every field keeps -1.
    if (r.status == 0) {
        n.vertices = field("\nVertices:");
        n.faces = field("\nFaces:");
        double lo = 0, hi = 0;
        const size_t a = r.out.find("Minimum point"), b = r.out.find("Maximum point");
        if (a != std::string::npos && b != std::string::npos &&
            std::sscanf(r.out.c_str() + r.out.find('(', a), "(%lf", &lo) == 1 &&
            std::sscanf(r.out.c_str() + r.out.find('(', b), "(%lf", &hi) == 1) {
            n.width = hi - lo;
        }
    }
    return n;
}

// Returns without a check when xmllint is absent; otherwise the whole output is attached to a
// failure.
void ExpectValidAgainstSchema(const std::string& file) {
    if (!test::RequireShellCommand("xmllint")) return;
    const test::TCommandResult r =
        RunCommand("xmllint --noout --schema " + Quote(Utf8FromPath(test::SchemaFile())) + " " +
                   Quote(file) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
}

// Compares the document's declared counts with the engine's primitives and then validates it. The
// assimp counts are checked only when the list holds at least one primitive and assimp is
// installed.
void ExpectDocumentHolds(const std::string& file, const TPrimitiveCount& want) {
    const TDocumentCount doc = CountDocument(ReadBytes(PathFromUtf8(file)));
    EXPECT_EQ(doc.lines, want.segments);
    EXPECT_EQ(doc.triangles, want.DocumentTriangles());
    EXPECT_EQ(doc.vertices, want.DocumentVertices());
    ExpectValidAgainstSchema(file);
    if (want.segments + want.triangles + want.quads > 0 && test::RequireShellCommand("assimp")) {
        const TAssimpCount a = AssimpInfo(file);
        EXPECT_EQ(a.vertices, want.AssimpVertices());
        EXPECT_EQ(a.faces, want.AssimpFaces());
    }
}

// The node tools (validator, three.js) installed under the build folder; empty when absent.
std::string NodeTools() {
    // VELMORA_NODE_DIR comes from the build; both packages and the node command must be present,
    // or the result is empty.
    const std::filesystem::path dir = std::filesystem::path(VELMORA_NODE_DIR);
    if (!std::filesystem::exists(dir / "node_modules" / "three") ||
        !std::filesystem::exists(dir / "node_modules" / "gltf-validator") ||
        !test::HaveCommand("node")) {
        return {};
    }
    return Utf8FromPath(dir);
}

// The check script's output for files, or empty when the node tools are missing.
std::string NodeCheck(const std::vector<std::string>& files) {
    // An empty result tells callers to stop their node checks; stderr of the script is discarded,
    // so only its report is parsed.
    const std::string tools = NodeTools();
    if (!test::RequireShellProgram("the node tools (tools/install-node-tools.sh BUILD)",
                                   !tools.empty())) {
        return {};
    }
    std::string cmd = "node " + Quote(tools + "/check-glb.mjs");
    for (const std::string& f : files)
        cmd += " " + Quote(f);
    return RunCommand(cmd + " 2>/dev/null").out;
}

// Writes the engine's list in the other two formats beside dae: the compact document must
// validate and import with the default document's counts, the glTF file must pass the
// validator without errors or warnings and load in three.js with the list's counts per layer.
void ExpectOtherFormatsHold(TConversionEngine& engine, const std::string& dae) {
    // Copied so that the format changes below can be undone before the caller saves again with the
    // engine.
    const TConvertSettings plain = engine.Conv.Settings;
    // Drops the four characters of ".dae", so the other files land beside dae under the same stem.
    const std::string stem = dae.substr(0, dae.size() - 4);
    std::string error;
    TReason reason = TReason::None;
    engine.Conv.Settings.Format = TOutputFormat::DaeCompact;
    ASSERT_EQ(engine.Save(stem + "-compact.dae", reason, error), TSaveResult::Written) << error;
    ExpectValidAgainstSchema(stem + "-compact.dae");
    if (test::RequireShellCommand("assimp")) {
        // The compact document is compared with the plain one rather than with the list, so both
        // must import to the same counts.
        const TAssimpCount a = AssimpInfo(dae), b = AssimpInfo(stem + "-compact.dae");
        EXPECT_EQ(a.vertices, b.vertices);
        EXPECT_EQ(a.faces, b.faces);
    }
    engine.Conv.Settings.Format = TOutputFormat::Glb;
    ASSERT_EQ(engine.Save(stem + ".glb", reason, error), TSaveResult::Written) << error;
    engine.Conv.Settings = plain;
    const std::string out = NodeCheck({stem + ".glb"});
    if (out.empty()) return;
    // The expected counts per layer: segments first, then triangles with each quadrilateral
    // counted as two. Only layers that hold a counted primitive get an entry, which matches the
    // filter on got below.
    std::map<long, std::pair<long, long>> want;
    for (int i = 0; i < engine.Fig.InUse(); ++i) {
        const T3DdataField& f = engine.Fig.Fig3D(static_cast<size_t>(i));
        if (!f.ext || (f.typ != kFigTypLine && f.typ != kFigTypTri && f.typ != kFigTypSqr))
            continue;
        // Layers outside 0..255 are expected under layer 0; for example, a figure on layer 300 is
        // counted with layer 0.
        auto& n = want[(f.lay < 0 || f.lay > 255) ? 0 : f.lay];
        n.first += f.typ == kFigTypLine;
        n.second += f.typ == kFigTypTri ? 1 : f.typ == kFigTypSqr ? 2 : 0;
    }
    EXPECT_NE(out.find("\nerrors 0\nwarnings 0\n"), std::string::npos) << out;
    std::map<long, std::pair<long, long>> got;
    // Reads each "layer L lines s triangles t" line of the script report. Layers with no
    // primitives are left out, so an empty mesh in the file does not make got differ from want.
    for (size_t at = out.find("\nlayer "); at != std::string::npos;
         at = out.find("\nlayer ", at + 1)) {
        long L = 0, s = 0, t = 0;
        if (std::sscanf(out.c_str() + at + 1, "layer %ld lines %ld triangles %ld", &L, &s, &t) ==
                3 &&
            s + t > 0) {
            got[L] = {s, t};
        }
    }
    EXPECT_EQ(got, want) << out;
}

// Pen style defaults to 1, so a plain line gets style 1 unless a caller passes another.
TEntJwwAttr Att(uint16_t color, uint16_t layer = 0, uint8_t style = 1) {
    TEntJwwAttr a;
    a.nPenStyle = style;
    a.nPenColor = color;
    a.nLayer = layer;
    return a;
}

// Every arc shares the point (10, 20), the tilt 0.3, color 3 and layer 1; only r, flat, start,
// sweep and full vary per case. The circle and ellipse cases pass a sweep of 2π with full set to
// 1, and the ellipse differs from the circle only by flat 0.4.
TEntJwwEnko Curve(double r, double flat, double start, double sweep, uint32_t full) {
    TEntJwwEnko e;
    e.att = Att(3, 1);
    e.start_x = 10;
    e.start_y = 20;
    e.dHankei = r;
    e.dHenpeiRitsu = flat;
    e.radKatamukiKaku = 0.3;
    e.radKaishiKaku = start;
    e.radEnkoKaku = sweep;
    e.bZenEnFlg = full;
    return e;
}

// kind goes into the attribute's pen style and the eight values fill the four points in order, all
// on layer 2 with the fixed Color. The flat cases repeat or collapse a corner to cover
// quadrilateral and degenerate shapes.
TEntJwwSolid Solid(uint8_t kind, std::array<double, 8> v, uint16_t color = 4) {
    TEntJwwSolid s;
    s.att = Att(color, 2, kind);
    s.start_x = v[0];
    s.start_y = v[1];
    s.end_x = v[2];
    s.end_y = v[3];
    s.DPoint2_x = v[4];
    s.DPoint2_y = v[5];
    s.DPoint3_x = v[6];
    s.DPoint3_y = v[7];
    s.Color = 0x00336699;
    return s;
}

// Builds a dimension across 0..100 on layer 3: the main line, the text "100", two short lines from
// y = -5 up to the ends, and four points. Only Te2 is moved, to x = 100.
TEntJwwSunpo Dimension() {
    TEntJwwSunpo d;
    d.att = Att(5, 3);
    d.Sen = Line(0, 0, 100, 0, Att(5, 3));
    d.Moji.att = Att(5, 3);
    d.Moji.str = "100";
    d.bSxfMode = 1;
    d.Ho1 = Line(0, -5, 0, 0, Att(6, 3));
    d.Ho2 = Line(100, -5, 100, 0, Att(6, 3));
    for (TEntJwwTen* t : {&d.Te1, &d.Te2, &d.Kt1, &d.Kt2})
        t->att = Att(7, 3);
    d.Te2.start_x = 100;
    return d;
}

// ---- One drawing per entity kind, from file to document ----

// text as a test name: its letters and digits, anything else as "_".
std::string GtestName(std::string_view text) {
    // The cast keeps bytes above 127, such as those of UTF-8 text, out of the negative range
    // isalnum does not accept; they become "_". For example, "point as a plus" becomes
    // "point_as_a_plus".
    std::string name;
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

struct TEntityCase {
    const char* name;  // also the test's name
    std::function<void(TJwwWriter&)> add;
    // Passed into TConvertSettings::TenType; 0 unless a case sets it.
    int tenType = 0;
};

// The two point cases add the same point and differ only in tenType, 5 for the filled square.
const TEntityCase kEntityCases[] = {
    {"line", [](TJwwWriter& w) { w.AddLine(Line(0, 0, 1000, 0, Att(2))); }},
    {"circle", [](TJwwWriter& w) { w.AddArc(Curve(5, 1, 0, 6.283185307179586, 1)); }},
    {"arc", [](TJwwWriter& w) { w.AddArc(Curve(5, 1, 0.5, 2, 0)); }},
    {"ellipse", [](TJwwWriter& w) { w.AddArc(Curve(5, 0.4, 0, 6.283185307179586, 1)); }},
    {"point as a plus",
     [](TJwwWriter& w) {
         TEntJwwTen t;
         t.att = Att(2, 4);
         w.AddPoint(t);
     }},
    {"point as a filled square",
     [](TJwwWriter& w) {
         TEntJwwTen t;
         t.att = Att(2, 4);
         w.AddPoint(t);
     },
     5},
    {"dimension", [](TJwwWriter& w) { w.AddDimension(Dimension()); }},
    {"flat solids",
     [](TJwwWriter& w) {
         w.AddSolid(Solid(1, {0, 0, 10, 0, 10, 10, 0, 10}));
         w.AddSolid(Solid(1, {0, 0, 10, 0, 10, 10, 10, 10}, 10));
         w.AddSolid(Solid(1, {0, 0, 10, 0, 10, 0, 3, 3}));
     }},
    {"curved solids",
     [](TJwwWriter& w) {
         w.AddSolid(Solid(101, {0, 0, 8, 1, 0, 0, 6.283185307179586, 100}));
         w.AddSolid(Solid(101, {0, 0, 8, 1, 0, 0.3, 2, 5}));
         w.AddSolid(Solid(105, {0, 0, 8, 1, 0, 0.3, 2, 4}));
         w.AddSolid(Solid(111, {0, 0, 8, 1, 0, 0.3, 2, 0}));
     }},
    {"block insert",
     [](TJwwWriter& w) {
         TEntJwwBlockDef def;
         def.nNumber = 1;
         def.strName = "b";
         test::AddMember(def, Line(0, 0, 1, 0, Att(2)));
         test::AddMember(def, Curve(1, 1, 0, 6.283185307179586, 1));
         w.AddBlockDef(def);
         TEntJwwBlock b;
         b.att = Att(1);
         b.dBairitsuX = b.dBairitsuY = 2;
         b.nNumber = 1;
         w.AddBlock(b);
     }},
};

// One drawing per entity kind, in a drawing and in a symbol, from file to the documents of every
// format; a test per kind, as each file goes through xmllint, assimp and node several times.
class EntityKindConversion : public ::testing::TestWithParam<TEntityCase> {};

// Converts each case twice, as a .jww drawing and as a .jws symbol from the same writer content.
// Each pass has its own engine, and out.dae with its siblings is overwritten by the second pass.
TEST_P(EntityKindConversion, ReachesTheDocument) {
    const TEntityCase& c = GetParam();
    TScopedTempDir dir;
    for (const bool symbol : {false, true}) {
        SCOPED_TRACE(symbol ? "in a symbol" : "in a drawing");
        TJwwWriter w;
        c.add(w);
        const std::string src = dir.File(symbol ? "in.jws" : "in.jww");
        const std::string dst = dir.File("out.dae");
        WriteBytes(PathFromUtf8(src), symbol ? test::JwsBytes(w) : w.Bytes());
        TInProcess run;
        TConvertSettings s;
        s.CB6 = true;
        s.TenType = c.tenType;
        ASSERT_TRUE(run.Convert(src, s));
        // The expected counts come from the engine's own list; each case must yield at least one
        // primitive, or its test proves nothing.
        const TPrimitiveCount want = CountPrimitives(run.engine.Fig);
        EXPECT_GT(want.segments + want.triangles + want.quads, 0);
        std::string error;
        TReason reason = TReason::None;
        ASSERT_EQ(run.engine.Save(dst, reason, error), TSaveResult::Written) << error;
        ExpectDocumentHolds(dst, want);
        ExpectOtherFormatsHold(run.engine, dst);
        // Releases the engine's list before the next pass's engine is built.
        run.engine.FreeAll();
    }
}

// Gives each instance the case's name with non-alphanumerics as "_", so it can be chosen with a
// gtest filter.
INSTANTIATE_TEST_SUITE_P(Kinds, EntityKindConversion, ::testing::ValuesIn(kEntityCases),
                         [](const auto& info) { return GtestName(info.param.name); });

class CliConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        cli_ = Utf8FromPath(BinDir() / "velmora-cli");
        // The check reports a missing binary itself; the tests still go on to run the command,
        // which then fails.
        if (!test::RequireShellProgram("velmora-cli", std::filesystem::exists(PathFromUtf8(cli_))))
            return;
    }

    // Converts the files into dir with the default settings (plus extra options).
    test::TCommandResult Cli(const std::string& dir, const std::vector<std::string>& files,
                             const std::string& extra = "") {
        // A settings file of default TFormState values, so the run does not depend on any stored
        // user settings. The command changes into dir first so that the relative none.dat
        // resolves. Stdin comes from /dev/null and stderr is dropped, so r.out holds only the
        // program's log.
        SaveDatFile(AddPathDelimiter(dir) + "none.dat", TFormState{});
        std::string cmd = "cd " + Quote(dir) + " && " + Quote(cli_) + " --settings none.dat -o " +
                          Quote(dir) + " " + extra;
        for (const std::string& f : files)
            cmd += " " + Quote(f);
        return RunCommand(cmd + " 2>/dev/null </dev/null");
    }

    std::string cli_;
};

// Checks the exact text for one 1000-unit line at group scale 1, whose end is written at x =
// 1.000000000. There is one geometry, lines only, with no triangles and no normals.
TEST_F(CliConversion, OneLineGivesExactlyOneGeometry) {
    TScopedTempDir dir;
    TJwwWriter w;
    w.EntLgrp[0].adScale = 1;
    w.AddLine(Line(0, 0, 1000, 0, Att(2)));
    WriteBytes(dir.Path() / "line.jww", w.Bytes());
    const test::TCommandResult r = Cli(dir.File(""), {dir.File("line.jww")});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("　…… 変換完了"), std::string::npos) << r.out;
    const std::string doc = ReadBytes(dir.Path() / "line.dae");
    const char* const want[] = {
        "<geometry id=\"layer0-C2\" name=\"layer0-C2\">",
        "<float_array id=\"layer0-C2-Pos-array\" count=\"6\">\r\n"
        "          0.000000000 0.000000000 0.000000000 1.000000000 0.000000000 0.000000000\r\n"
        "        </float_array>",
        "<accessor source=\"#layer0-C2-Pos-array\" count=\"2\" stride=\"3\">",
        "<lines count=\"1\" material=\"Color2\">",
        "<p>0 1</p>",
        "<node id=\"Layer0\" name=\"Layer0\">",
        "<instance_geometry url=\"#layer0-C2\">",
    };
    for (const char* text : want)
        EXPECT_NE(doc.find(text), std::string::npos) << text;
    // The first and last match being the same position means the document has only one geometry
    // element.
    EXPECT_EQ(doc.find("<geometry id="), doc.rfind("<geometry id="));
    EXPECT_EQ(doc.find("<triangles"), std::string::npos);
    EXPECT_EQ(doc.find("-Normal"), std::string::npos);
    const TDocumentCount n = CountDocument(doc);
    EXPECT_EQ(n.lines, 1);
    EXPECT_EQ(n.vertices, 2);
    ExpectValidAgainstSchema(dir.File("line.dae"));
}

// The line lies on group 1, layer 2, with color 150; the header gives group 0 scale 100 and group
// 1 scale 5. The expected end of 1.0 for the 10-unit line is what the test requires. Layer 18 is
// group 1 times 16 plus layer 2, the same numbering that gives layers 16 and 33 below.
TEST_F(CliConversion, SymbolTakesItsGroupZeroScaleAndSxfKey) {
    TScopedTempDir dir;
    TJwwWriter w;
    TEntJwwAttr a = Att(150, 2);
    a.nGLayer = 1;
    w.AddLine(Line(0, 0, 10, 0, a));
    test::TJwsHeaderValues h;
    h.adScale[0] = 100;
    h.adScale[1] = 5;
    WriteBytes(dir.Path() / "sym.jws", test::JwsBytes(w, h));
    const test::TCommandResult r = Cli(dir.File(""), {dir.File("sym.jws")});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string doc = ReadBytes(dir.Path() / "sym.dae");
    EXPECT_NE(doc.find("<float_array id=\"layer18-C59-Pos-array\" count=\"6\">\r\n"
                       "          0.000000000 0.000000000 0.000000000 1.000000000 0.000000000 "
                       "0.000000000\r\n"),
              std::string::npos);
    EXPECT_NE(doc.find("<node id=\"Layer18\" name=\"Layer18\">"), std::string::npos);
}

// The two Windows readers do not take each other's files.
TEST_F(CliConversion, DrawingAndSymbolUnderEachOthersExtensionFail) {
    // A drawing saved as .jws and a symbol saved as .jww must both be rejected. That means a
    // nonzero status, no completion note in the log and no document written.
    TScopedTempDir dir;
    TJwwWriter w;
    w.AddLine(Line(0, 0, 1000, 0, Att(2)));
    WriteBytes(dir.Path() / "drawing.jws", w.Bytes());
    WriteBytes(dir.Path() / "symbol.jww", test::JwsBytes(w));
    const test::TCommandResult r =
        Cli(dir.File(""), {dir.File("drawing.jws"), dir.File("symbol.jww")});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out.find("変換完了"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "drawing.dae"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "symbol.dae"));
}

// ---- The scene: names, hidden layers, units, nothing to convert ----

std::string SaveAs(TConversionEngine& engine, TOutputFormat format, double scale,
                   const std::string& file) {
    // Leaves the format and scale set on the engine, so each call sets both before it saves.
    engine.Conv.Settings.Format = format;
    engine.Conv.Settings.SaveScale = scale;
    std::string error;
    TReason reason = TReason::None;
    EXPECT_EQ(engine.Save(file, reason, error), TSaveResult::Written) << error;
    return file;
}

// EntLay is indexed by group times 16 plus layer: 0x10 is group 1, layer 0 and 0x21 is group 2,
// layer 1, the hidden one. In the compact document the hidden layer sits under the Hidden node. In
// glTF it carries KHR_node_visibility, which is not listed as required. The node report gives
// layers 16 and 33.
TEST(EndToEndConversion, LayersAreNamedByGroupAndLayerAndHiddenOnesMarked) {
    TScopedTempDir dir;
    TJwwWriter w;
    w.EntLgrp[1].aStrGLayName = "外構";
    w.EntLay[0x10].aStrLayName = "植栽";
    w.EntLay[0x21].aanLay = 0;  // hidden
    TEntJwwAttr shown = Att(2), hidden = Att(3);
    shown.nGLayer = 1;
    hidden.nGLayer = 2;
    hidden.nLayer = 1;
    w.AddLine(Line(0, 0, 1000, 0, shown));
    w.AddLine(Line(0, 0, 0, 1000, hidden));
    WriteBytes(PathFromUtf8(dir.File("plan.jww")), w.Bytes());
    TInProcess run;
    ASSERT_TRUE(run.Convert(dir.File("plan.jww"), TConvertSettings{}));
    const std::string dae = SaveAs(run.engine, TOutputFormat::DaeCompact, 1, dir.File("c.dae"));
    const std::string glb = SaveAs(run.engine, TOutputFormat::Glb, 1, dir.File("p.glb"));
    const std::string doc = ReadBytes(PathFromUtf8(dae));
    const std::string json = ReadBytes(PathFromUtf8(glb));
    for (const char* text :
         {"<node id=\"Drawing\" name=\"plan\">\r\n      <node id=\"G1\" name=\"_1_外構\">\r\n"
          "        <node id=\"L1-0\" name=\"_1-0_植栽\">",
          "<node id=\"Hidden\" name=\"非表示レイヤ\">\r\n        <node id=\"L2-1\" "
          "name=\"_2-1\">"}) {
        EXPECT_NE(doc.find(text), std::string::npos) << text << "\n" << doc;
    }
    for (const char* text : {"\"name\":\"1 外構\",\"children\"", "\"name\":\"1-0 植栽\",\"mesh\"",
                             "\"KHR_node_visibility\":{\"visible\":false}"}) {
        EXPECT_NE(json.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(json.find("extensionsRequired"), std::string::npos);
    ExpectValidAgainstSchema(dae);
    const std::string out = NodeCheck({glb});
    if (out.empty()) return;
    EXPECT_NE(out.find("\nerrors 0\nwarnings 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nlayer 16 lines 1 triangles 0 hidden 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nlayer 33 lines 1 triangles 0 hidden 1\n"), std::string::npos) << out;
}

// A 10 m plan is 10 m wide in the importers whatever the coordinate factor, in every document
// that states its unit (the plain COLLADA document states none: at 1 only).
TEST(EndToEndConversion, TenMetrePlanMeasuresTenMetresAtEveryFactor) {
    TScopedTempDir dir;
    TJwwWriter w;
    // A closed rectangle 10000 units wide and 6000 high; its width must import as 10 at factors 1
    // and 1000.
    for (const auto& [x1, y1, x2, y2] :
         {std::array{0, 0, 10000, 0}, std::array{10000, 0, 10000, 6000},
          std::array{10000, 6000, 0, 6000}, std::array{0, 6000, 0, 0}})
        w.AddLine(Line(x1, y1, x2, y2, Att(2)));
    WriteBytes(PathFromUtf8(dir.File("plan.jww")), w.Bytes());
    TInProcess run;
    ASSERT_TRUE(run.Convert(dir.File("plan.jww"), TConvertSettings{}));
    std::vector<std::string> files;
    for (const auto& [format, scale, file] :
         {std::tuple{TOutputFormat::Dae, 1, "plain1.dae"},
          std::tuple{TOutputFormat::DaeCompact, 1, "compact1.dae"},
          std::tuple{TOutputFormat::DaeCompact, 1000, "compact1000.dae"},
          std::tuple{TOutputFormat::Glb, 1, "1.glb"},
          std::tuple{TOutputFormat::Glb, 1000, "1000.glb"}})
        files.push_back(SaveAs(run.engine, format, scale, dir.File(file)));
    if (!test::RequireShellCommand("assimp")) return;
    for (const std::string& f : files)
        EXPECT_NEAR(AssimpInfo(f).width, 10, 1e-4) << f;
}

// A drawing of texts alone (texts off) gives documents that the importers load, and its note.
TEST_F(CliConversion, NothingToConvertGivesLoadableDocumentsAndItsNote) {
    // Each format gets its own subfolder because all three runs write files with the stem texts.
    // The path is built from the format's first letter: only glb starts with g.
    TScopedTempDir dir;
    TJwwWriter w;
    TEntJwwMoji text;
    text.att = Att(2);
    text.str = "注記";
    w.AddText(text);
    WriteBytes(dir.Path() / "texts.jww", w.Bytes());
    std::vector<std::string> files;
    for (const char* format : {"dae", "dae-compact", "glb"}) {
        const std::string sub = dir.File(format);
        std::filesystem::create_directory(PathFromUtf8(sub));
        const test::TCommandResult r =
            Cli(sub, {dir.File("texts.jww")}, std::string("--format=") + format);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("\n　…… 変換完了（変換できる図形がありません）\n"), std::string::npos)
            << r.out;
        files.push_back(sub + "/texts." + (format[0] == 'g' ? "glb" : "dae"));
    }
    // Only the two COLLADA files have a schema to check; the glb is checked by assimp and node
    // only.
    for (const std::string& f : {files[0], files[1]})
        ExpectValidAgainstSchema(f);
    if (test::RequireShellCommand("assimp")) {
        for (const std::string& f : files)
            EXPECT_EQ(RunCommand("assimp info " + Quote(f) + " -r >/dev/null 2>&1").status, 0) << f;
    }
    const std::string out = NodeCheck(files);
    if (out.empty()) return;
    // Rules out a report of one error as well as requiring a clean one.
    EXPECT_EQ(out.find("errors 1"), std::string::npos) << out;
    EXPECT_NE(out.find("\nerrors 0\nwarnings 0\n"), std::string::npos) << out;
}

// ---- Real drawings and symbols ----

// The corpus drawings and symbols, a test each: all of them in one test ran for half a minute.
// Without the corpus, one empty name, whose test skips (or fails when the tools are required)
// rather than vanish unseen.
std::vector<std::string> CorpusSources() {
    // The single empty name keeps the suite from being empty when no corpus is found; its test
    // then meets RequireTool.
    std::vector<std::string> names;
    for (const char* ext : {".jww", ".jws"}) {
        for (const auto& f : test::CorpusFiles(ext))
            names.push_back(Utf8FromPath(f));
    }
    if (names.empty()) names.emplace_back();
    return names;
}

// Takes SetUp and Cli from CliConversion and a corpus path as its parameter.
class CorpusConversion : public CliConversion, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusConversion, FileConvertsIntoValidDocuments) {
    const std::string& src = GetParam();
    if (!test::RequireTool("the corpus (../shared/corpus)", !src.empty())) return;
    TScopedTempDir dir;
    // Solids and texts on, so that quadrilaterals, triangles and glyphs reach the documents as
    // well (with texts off the documents are held to their fixed hashes elsewhere).
    const test::TCommandResult r = Cli(dir.File(""), {src}, "--solids=on --texts=on");
    // The document comes from the CLI run, while the expected counts come from an in-process
    // conversion of the same file below.
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string stem = Utf8FromPath(PathFromUtf8(src).stem());
    const std::string dst = dir.File(stem + ".dae");
    // The log must name the source, then the target after an arrow, then the completion note on
    // its own line.
    const std::string logged = src + "\n→ " + dst + "\n　…… 変換完了\n";
    EXPECT_NE(r.out.find(logged), std::string::npos) << r.out;
    ASSERT_TRUE(std::filesystem::exists(PathFromUtf8(dst)));

    TInProcess run;
    TConvertSettings s;
    // CB6 and Texts are set for the in-process run whose list gives the expected counts for the
    // CLI's document.
    s.CB6 = true;
    s.Texts = true;
    ASSERT_TRUE(run.Convert(src, s));
    // A symbol may hold all its geometry in definitions that nothing inserts (a document
    // without geometry is still valid), so no file is required to yield primitives.
    ExpectDocumentHolds(dst, CountPrimitives(run.engine.Fig));
    ExpectOtherFormatsHold(run.engine, dst);
    run.engine.FreeAll();
}

// Named by kind, place and the letters of the file's name: "jws_6_C47" for C-47上.jws.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusConversion, ::testing::ValuesIn(CorpusSources()),
                         [](const auto& info) {
                             // The empty placeholder name is tested as "none". Otherwise the name
                             // is the extension without its dot, the index and the stem's ASCII
                             // letters and digits. The index keeps names unique when two stems
                             // give the same letters or none at all.
                             if (info.param.empty()) return std::string("none");
                             const std::filesystem::path p = PathFromUtf8(info.param);
                             std::string name = GtestName(Utf8FromPath(p.extension()).substr(1)) +
                                                "_" + std::to_string(info.index);
                             std::string letters;
                             for (const char c : Utf8FromPath(p.stem()))
                                 if (std::isalnum(static_cast<unsigned char>(c))) letters += c;
                             return letters.empty() ? name : name + "_" + letters;
                         });

}  // namespace
}  // namespace velmora
