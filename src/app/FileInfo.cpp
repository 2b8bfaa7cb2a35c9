#include "app/FileInfo.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/Engine.h"
#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "jwc/JwcData.h"
#include "jwc/JwkData.h"
#include "jww/JwsData.h"
#include "jww/JwwData.h"
#include "util/Func2.h"
#include "util/JsonWriter.h"
#include "util/Reason.h"

namespace velmora {

namespace {

struct TInfo {
    std::string kind;
    bool check = false;
    bool read = false;
    long version = 0;
    std::string damage;  // where and why reading stopped early; empty for a whole file
    // The counts in the order they are reported.
    std::vector<std::pair<const char*, long>> counts;
};

template <typename TWindows>
void WindowsCounts(const TWindows& d, TInfo& info) {
    info.version = d.Enthd.jwVer;
    info.counts = {{"lines", d.EntLineN},   {"arcs", d.EntEnkoN},          {"points", d.EntTenN},
                   {"texts", d.EntMojiN},   {"dimensions", d.EntSunpoN},   {"solids", d.EntSolidN},
                   {"blocks", d.EntBlockN}, {"block_defs", d.EntBlockDefN}};
}

template <typename TDos>
void DosCounts(const TDos& d, TInfo& info) {
    info.counts = {{"lines", static_cast<long>(d.EntLine.size())},
                   {"arcs", static_cast<long>(d.EntArc.size())},
                   {"points", static_cast<long>(d.EntTen.size())},
                   {"texts", static_cast<long>(d.EntMoji.size())},
                   {"dimensions", 0},
                   {"solids", 0},
                   {"blocks", 0},
                   {"block_defs", 0},
                   {"images", 0}};
}

// What the conversion would lay out with texts on and the other settings at their defaults,
// whatever the settings file says: texts (dimension values and the texts of blocks included) and
// their characters. Read after the other counts, as it explodes the blocks.
template <typename TReader>
void TextCounts(TReader& d, TInfo& info) {
    TFigList fig;
    TgraAttribute att;
    TConverter cv(fig, att);
    const TTextTally tally = cv.TallyTexts(d);
    info.counts.emplace_back("texts_when_converted", static_cast<long>(tally.texts));
    info.counts.emplace_back("characters_when_converted", static_cast<long>(tally.characters));
}

// Checks and reads the file, and tells where and why reading stopped early: a budget that
// cut the block tree of a whole file counts as not read too.
template <typename TReader>
void ReadWhole(TReader& d, const std::string& path, TInfo& info) {
    info.check = d.FileCheck(path).Accepted;
    if (info.check) info.read = d.FileIn(path);
    const TReadError& error = d.Error();
    if (info.check && !info.read) {
        info.damage = "damaged at byte " + std::to_string(error.Offset) + " (" +
                      (error.Words.empty() ? std::string("File I/O Error") : error.Words) + ")";
    } else if (info.read && error.Reason == TReason::Budget) {
        info.read = false;
        info.damage = error.Words;
    }
}

TInfo Inspect(const std::string& path) {
    TInfo info;
    const std::optional<TKindId> kind = KindOfExtension(GetFileExtLower(path));
    if (!kind) {
        info.counts = {{"lines", 0},
                       {"arcs", 0},
                       {"points", 0},
                       {"texts", 0},
                       {"dimensions", 0},
                       {"solids", 0},
                       {"blocks", 0},
                       {"block_defs", 0},
                       {"images", 0},
                       {"texts_when_converted", 0},
                       {"characters_when_converted", 0}};
        return info;
    }
    info.kind = std::string(kKindExtensions[static_cast<size_t>(*kind)].substr(1));
    switch (*kind) {
        case TKindId::Jww: {
            TJwwData d;
            // The pictures are read past, not extracted: they are counted only.
            d.BindImageExp = false;
            d.BindImageExr = true;
            ReadWhole(d, path, info);
            WindowsCounts(d, info);
            info.counts.emplace_back("images", d.BindImageN);
            TextCounts(d, info);
            break;
        }
        case TKindId::Jws: {
            TJwsData d;
            ReadWhole(d, path, info);
            WindowsCounts(d, info);
            info.counts.emplace_back("images", d.BindImageN);
            TextCounts(d, info);
            break;
        }
        case TKindId::Jwc: {
            TJwcData d;
            ReadWhole(d, path, info);
            DosCounts(d, info);
            // The drawing's own count; the table always has room for 101.
            const long vten = d.EntVten.empty() ? 0 : d.Enthd.vtenCount;
            info.counts.emplace_back("virtual_points",
                                     std::clamp(vten, 0L, static_cast<long>(d.EntVten.size())));
            TextCounts(d, info);
            break;
        }
        case TKindId::Jwk: {
            TJwkData d;
            ReadWhole(d, path, info);
            DosCounts(d, info);
            TextCounts(d, info);
            break;
        }
    }
    return info;
}

}  // namespace

std::string FileInfoJson(const std::string& path) {
    const TInfo info = Inspect(path);
    // A file name need not be UTF-8 (one in a legacy code page, say): the writer keeps the
    // line valid JSON whatever its bytes.
    TJsonWriter j(TJsonStyle::Spaced);
    j.BeginObject();
    j.Member("file", path);
    j.Member("kind", info.kind);
    j.Member("check", info.check);
    j.Member("read", info.read);
    if (!info.damage.empty()) j.Member("damage", info.damage);
    j.Member("version", info.version);
    for (const auto& [key, value] : info.counts)
        j.Member(key, value);
    j.EndObject();
    return j.Take();
}

}  // namespace velmora
