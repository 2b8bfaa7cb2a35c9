#include "app/Messages.h"

#include <iterator>
#include <string_view>

#include "util/Func2.h"

namespace velmora {

namespace {

// One text per language; the English texts are those the command line has always printed.
struct TWords {
    const char* Japanese;
    const char* English;
};

std::string Pick(const TWords& w, TLanguage language) {
    return language == TLanguage::Japanese ? w.Japanese : w.English;
}

// The words of the reasons that need no fact of the file.
constexpr TWords kPlain[] = {
    {"", ""},                                                                    // None
    {"ファイルが見つかりません", "cannot be read (No such file or directory)"},  // Missing
    {"ファイルを開けません。ほかのプログラムが使用中の可能性があります",
     "cannot be read (in use by another program)"},                            // InUse
    {"ファイルを読む権限がありません", "cannot be read (Permission denied)"},  // Denied
    {"ファイルを読めません", "cannot be read"},                                // Unreadable
    {"空のファイルです", "empty file"},                                        // Empty
    {"", ""},                                                                  // NotThisKind
    {"", ""},                                                                  // UnsupportedVersion
    {"", ""},                                                                  // NoReader
    {"メモリが足りません", "out of memory"},                                   // OutOfMemory
    {"", ""},                                                                  // Damaged
    {"", ""},                                                                  // Budget
    {"出力ファイル名の枝番がすべて使われています",
     "every branch number of the output name is taken"},  // BranchesTaken
    {"出力ファイルを作成できません", ""},                 // OutputNotCreatable
    {"書き込み中に同じ名前のファイルが作られました",
     "the output name was taken while writing"},  // NameTakenWhileWriting
    {"出力ファイルを書き込めません", ""},         // WriteFailed
    {"中断しました", "stopped"},                  // Stopped
    {"内部エラーです", "internal error"},         // Internal
};
static_assert(std::size(kPlain) == static_cast<size_t>(TReason::Internal) + 1,
              "one entry per reason, in the order of TReason");

// The system's or the writer's sentence after the Japanese words, which it cannot replace.
std::string WithDetail(const std::string& words, const std::string& detail) {
    return detail.empty() ? words : words + "（" + detail + "）";
}

}  // namespace

std::string OutcomeWords(const TFileResult& result, TLanguage language) {
    const bool ja = language == TLanguage::Japanese;
    switch (result.Status) {
        case TFileStatus::Converted:
            return ja ? "変換完了" : "converted";
        case TFileStatus::Partial:
            if (result.Damage.Kind == TDamage::TKind::Budget ||
                result.Damage.Kind == TDamage::TKind::Glyphs)
                return ja ? "変換完了（図形が多すぎるため一部を省きました）"
                          : "converted (too many shapes: a part was left out)";
            return ja ? "変換完了（ファイルが壊れています。読めた部分だけを変換しました）"
                      : "converted (the file is damaged: what could be read was converted)";
        case TFileStatus::Failed:
            return ja ? "変換失敗" : "failed";
        case TFileStatus::Skipped:
            break;
    }
    return ja ? "未変換" : "skipped";
}

std::string ReasonWords(const std::string& src, const TFileResult& r, TLanguage language) {
    const bool ja = language == TLanguage::Japanese;
    const std::string ext = GetFileExtLower(src);
    const std::string plain = Pick(kPlain[static_cast<size_t>(r.Reason)], language);
    switch (r.Reason) {
        case TReason::NotThisKind:
            return ja ? ext + " ファイルではありません" : "not a " + ext + " file";
        case TReason::UnsupportedVersion:
            return ja ? "対応していないバージョンです: " + IntToText(r.Version)
                      : "unsupported version " + IntToText(r.Version);
        case TReason::NoReader:
            return ja ? ext + " ファイルは読めません" : "no reader for " + ext + " files";
        case TReason::Damaged:
            return ja ? "ファイルが壊れています（" +
                            IntToText(static_cast<int64_t>(r.Damage.Offset)) + " バイト目、" +
                            r.Damage.What + "）。読めた部分だけを変換しました"
                      : "damaged at byte " + IntToText(static_cast<int64_t>(r.Damage.Offset)) +
                            " (" + r.Damage.What + "); converted what was read";
        case TReason::Budget:
            if (ja) return "図形が多すぎるため一部を省きました（" + r.Damage.What + "）";
            if (r.Damage.Kind == TDamage::TKind::Glyphs)
                return "the " + r.Damage.What + " left out the rest of the texts";
            return "the " + r.Damage.What + " stopped the block explosion; converted what was read";
        case TReason::OutputNotCreatable:
            if (ja) return WithDetail(plain + ": " + r.Target, r.Detail);
            return r.Detail.empty() ? "Cannot create file \"" + r.Target + "\"." : r.Detail;
        case TReason::WriteFailed:
            if (ja) return WithDetail(plain + ": " + r.Target, r.Detail);
            return r.Detail.empty() ? "could not write " + r.Target : r.Detail;
        case TReason::OutOfMemory:
        case TReason::Internal:
            if (ja) return WithDetail(plain, r.Detail);
            return r.Detail.empty() ? plain : r.Detail;
        default:
            break;
    }
    return plain;
}

std::string FolderNotWritableWords(const std::string& target, const std::string& systemText,
                                   TLanguage language) {
    const std::string folder = ExtractFilePath(target);
    if (language == TLanguage::Japanese)
        return "フォルダ「" + folder + "」に書き込めません（" + systemText +
               "）。ほかの出力フォルダを選んでください。";
    return "Cannot write into the folder \"" + folder + "\": " + systemText +
           ". Choose another output folder.";
}

std::string FontsMissingWords(const std::vector<std::string>& files, TLanguage language) {
    std::string names;
    for (const std::string& f : files) {
        if (!names.empty()) names += ", ";
        names += f;
    }
    if (language == TLanguage::Japanese)
        return "フォント " + names +
               " が見つかりません。その書体の文字は変換しません（プログラムと同じフォルダの fonts "
               "に置いてください）";
    if (files.size() == 1)
        return "font " + names +
               " not found: the texts of its face are not converted (put it into the folder "
               "fonts beside the program)";
    return "fonts " + names +
           " not found: the texts of their faces are not converted (put them into the folder "
           "fonts beside the program)";
}

}  // namespace velmora

// ---- The page that converts in the browser ----
namespace velmora {

namespace {

constexpr TPageWord kPageWords[] = {
    {"title", "Jw_cad図面の変換", "Converting Jw_cad drawings"},
    {"private",
     "ファイルはこのパソコンの外へ送られません。変換はすべてこのブラウザーの中で行われます。",
     "Your files never leave this computer: everything is converted inside this browser."},
    {"drop", "ページのどこへでもファイルやフォルダをドロップするか、",
     "Drop files or folders anywhere on this page, or "},
    {"chooseFiles", "ファイルを選ぶ", "choose files"},
    {"chooseFolder", "フォルダごと選ぶ", "choose a whole folder"},
    {"settings", "設定", "Settings"},
    {"formatHint",
     "COLLADA (.dae) は SketchUp・3ds Max・Blender などへ、glTF (.glb) は Blender・Windows の 3D "
     "ビューアー・ウェブページなどへ向きます。",
     "COLLADA (.dae) suits SketchUp, 3ds Max and Blender; glTF (.glb) suits Blender, the Windows "
     "3D Viewer and web pages."},
    {"used", "使用した値: {1}", "value used: {1}"},
    {"progress", "変換中 {1}/{2}", "converting {1}/{2}"},
    {"progressLabel", "進み具合", "Progress"},
    {"stop", "中止", "Stop"},
    {"log", "ログ", "Log"},
    {"save", "保存", "Save"},
    {"zipAll", "すべてをzipで保存", "Save all as one zip"},
    {"preview", "プレビュー", "Preview"},
    {"previewLabel", "図面のプレビュー。矢印キーで回転、＋と−で拡大縮小、F で全体表示",
     "Preview of the drawing. Arrow keys turn it, + and − zoom, F fits it"},
    {"dark", "背景を黒に", "Black background"},
    {"fit", "全体表示", "Fit"},
    {"zoomIn", "拡大", "Zoom in"},
    {"zoomOut", "縮小", "Zoom out"},
    {"turnLeft", "左へ回す", "Turn left"},
    {"turnRight", "右へ回す", "Turn right"},
    {"layers", "レイヤ", "Layers"},
    {"allOn", "すべて表示", "show all"},
    {"allOff", "すべて隠す", "hide all"},
    {"counts", "{1}: 線分 {2} 本、面 {3} 枚", "{1}: {2} segments, {3} faces"},
    {"thinned", "線分が多いため、視点を動かす間は {1} 本に 1 本だけを表示します",
     "Many segments: while the view moves, one in {1} is drawn"},
    {"stopped", "中止しました", "Stopped"},
    {"summary", "{1} 件変換、{2} 件一部のみ、{3} 件失敗", "{1} converted, {2} in part, {3} failed"},
    {"skipped", "変換できない種類のファイルを飛ばしました: {1}",
     "Skipped files of a kind that cannot be converted: {1}"},
    {"nothing", "変換できるファイルがありません（.jww .jws .jwc .jwk を変換します）",
     "No file to convert (.jww, .jws, .jwc and .jwk files are converted)"},
    {"queued", "変換中です。選んだファイルはこの変換のあとで変換します",
     "A run is going on: the files chosen are converted after it"},
    {"tooLarge", "出力が大きすぎてブラウザーで扱えません",
     "the output is too large for the browser"},
    {"failed", "変換できません: {1}", "cannot convert: {1}"},
    {"reason", "理由: {1}", "why: {1}"},
};

// A JavaScript string literal: nothing in a text can end it early.
void AppendQuotedText(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

std::span<const TPageWord> PageWords() {
    return kPageWords;
}

std::string PageWordsScript() {
    std::string out =
        "// Made from the message catalogue when the page is built.\nexport const WORDS = {";
    for (const TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        out += language == TLanguage::Japanese ? "\n  ja: {" : "\n  en: {";
        for (const TPageWord& w : kPageWords) {
            out += "\n    ";
            out += w.Key;
            out += ": ";
            AppendQuotedText(out, language == TLanguage::Japanese ? w.Japanese : w.English);
            out += ',';
        }
        out += "\n  },";
    }
    return out + "\n};\n";
}

}  // namespace velmora
