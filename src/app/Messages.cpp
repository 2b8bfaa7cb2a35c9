#include "app/Messages.h"

#include <iterator>
#include <string_view>

#include "util/Func2.h"
#include "util/JsonWriter.h"
#include "util/platform/Os.h"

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
     "the output name was taken while writing"},           // NameTakenWhileWriting
    {"出力ファイルを書き込めません", ""},                  // WriteFailed
    {"中断しました", "stopped"},                           // Stopped
    {"内部エラーです", "internal error"},                  // Internal
    {"変換できる図形がありません", "nothing to convert"},  // NothingToConvert
};
static_assert(std::size(kPlain) == static_cast<size_t>(TReason::NothingToConvert) + 1,
              "one entry per reason, in the order of TReason");

constexpr TWordsEntry kTexts[] = {
    {"FolderMissing", "指定したフォルダが見つかりません。\r\n{1}",
     "The chosen folder does not exist.\r\n{1}"},
    {"SettingsNotSaved", "設定ファイルを保存できません。\r\n{1}",
     "The settings file cannot be saved.\r\n{1}"},
    {"TryHelp", "使い方は velmora-cli --help で表示します。", "Try 'velmora-cli --help'."},
    {"UnknownOption", "知らないオプションです: {1}", "unknown option '{1}'"},
    {"NeedsValue", "オプション {1} には値が要ります", "option '{1}' needs a value"},
    {"TakesNoValue", "オプション {1} は値をとりません", "option '{1}' takes no value"},
    {"OnOrOff", "on か off を指定してください（{1} が指定されました）",
     "expected on or off, got '{1}'"},
    {"NotOneOf", "「{1}」は次のどれでもありません:{2}", "'{1}' is not one of{2}"},
    {"NotWholeNumber", "「{1}」は {2} から {3} までの整数ではありません",
     "'{1}' is not a whole number from {2} to {3}"},
    {"NotNumber", "「{1}」は {2} から {3} までの数ではありません",
     "'{1}' is not a number from {2} to {3}"},
    {"EmptyOutputFolder", "出力フォルダが空です", "the output folder must not be empty"},
    {"OneOutputChoice",
     "-o/--output、--beside、--desktop、--documents はどれか一つだけ指定してください",
     "give only one of -o/--output, --beside, --desktop, --documents"},
    {"OneArcChoice", "--arc-count、--arc-angle、--arc-length はどれか一つだけ指定してください",
     "give only one of --arc-count, --arc-angle, --arc-length"},
    {"ArcMinAlone", "--arc-min は --arc-angle か --arc-length と一緒に指定してください",
     "--arc-min goes with --arc-angle or --arc-length"},
    {"InfoNeedsFiles", "--info にはファイルを指定してください", "--info needs files"},
    {"NoInputFiles", "変換するファイルが指定されていません", "no input files"},
    {"NoSettingsFile", "--settings: ファイルがありません: {1}", "--settings: no such file: {1}"},
    {"SettingsUnread", "設定ファイル {1} を読めません。読めなかった設定は既定の値を使います",
     "could not read the settings file {1}; using the defaults for what was not read"},
    {"InputIsFolder", "フォルダです（ファイルを指定してください）: {1}",
     "a folder, not a file: {1}"},
    {"InputNotDrawing", "スキップしました（.jww .jws .jwc .jwk ファイルではありません）: {1}",
     "skipped (not a .jww, .jws, .jwc or .jwk file): {1}"},
    {"InputMissing", "ファイルが見つかりません: {1}", "no such file: {1}"},
    {"PatternUnmatched", "{1} に当てはまるファイルがありません", "no file matches {1}"},
    {"InputUnreadable", "{1}: ファイルを読めません", "{1}: cannot be read"},
    {"NothingToConvert", "変換するファイルがありません", "nothing to convert"},
    {"DesktopIsDefault",
     "オプションでも設定ファイルでも出力フォルダを選んでいないときはデスクトップに出力します。-o "
     "フォルダ でフォルダを指定するか、--beside で元のファイルと同じフォルダに出力してください",
     "the desktop is the output folder when neither an option nor the settings file chooses one; "
     "name a folder with -o DIR, or write beside the sources with --beside"},
    {"OutOfMemory", "メモリが足りません", "out of memory"},
    {"NoTerminalToAsk",
     "出力フォルダが決まっておらず、尋ねる端末もありません。-o フォルダ（または "
     "--beside、--desktop、"
     "--documents）で指定してください",
     "no output folder is set and there is no terminal to ask on; name one with -o DIR (or "
     "--beside, --desktop, --documents)"},
    {"StopNotice", "今のファイルが終わったら中断します。もう一度 Ctrl+C を押すとすぐに終了します",
     "stopping after the current file; Ctrl-C again aborts"},
    {"PressAKey", "何かキーを押すとこのウィンドウを閉じます…",
     "Press any key to close this window..."},
    {"NotALineWidth",
     "off、pen、または 0.001 から 100 までの幅を指定してください（{1} が指定されました）",
     "expected off, pen or a width from 0.001 to 100, got '{1}'"},
};
static_assert(std::size(kTexts) == static_cast<size_t>(TText::NotALineWidth) + 1,
              "one entry per text, in the order of TText");

// The help of the command line: one entry per option or paragraph, so that an option adds one.
constexpr TWords kUsage[] = {
    {"使い方: velmora-cli [オプション] ファイル...\n"
     "Jw_cad の図面とシンボル（.jww .jws .jwc .jwk）を COLLADA（.dae）またはバイナリ "
     "glTF（.glb）に\n"
     "変換します。\n"
     "設定はプログラムと同じフォルダの velmora.dat "
     "から読みます（このプログラムは書き込みません）。\n"
     "次のオプションはこの実行に限り設定より優先します。\n",
     "Usage: velmora-cli [OPTIONS] FILE...\n"
     "Converts Jw_cad drawings and symbols (.jww .jws .jwc .jwk) to COLLADA (.dae) or\n"
     "binary glTF (.glb).\n"
     "Settings come from velmora.dat beside the program (never written by this program);\n"
     "the options below override them for this run.\n"},
    {"\n出力フォルダ:\n", "\nOutput folder:\n"},
    {"  -o, --output DIR          DIR に出力（あるフォルダに限ります）\n",
     "  -o, --output DIR          write into DIR (it must exist)\n"},
    {"      --beside              元のファイルと同じフォルダに出力\n",
     "      --beside              write beside each source file\n"},
    {"      --desktop             デスクトップに出力\n",
     "      --desktop             write to the desktop folder\n"},
    {"      --documents           ドキュメントに出力\n",
     "      --documents           write to the documents folder\n"},
    {"  （どれもなければ設定ファイルの選択。設定ファイルがなければデスクトップ）\n",
     "  (none of these: the choice of the settings file; without one, the desktop)\n"},
    {"\n変換する要素（on|off）:\n", "\nObjects taken over (on|off):\n"},
    {"      --hidden-layers=on|off  --aux=on|off  --dimensions=on|off\n"
     "      --hatching=on|off       --points=on|off  --solids=on|off\n",
     "      --hidden-layers=on|off  --aux=on|off  --dimensions=on|off\n"
     "      --hatching=on|off       --points=on|off  --solids=on|off\n"},
    {"      --texts=on|off            文字と寸法値を図形にする（既定は off）\n",
     "      --texts=on|off            texts and dimension values as glyphs (default off)\n"},
    {"      --line-types=on|off       線・円弧・寸法線を線種の破線にする（既定は off。\n"
     "                                ランダム線は実線のまま）\n",
     "      --line-types=on|off       lines, curves and dimension lines in the dashes of\n"
     "                                their line types (default off; random lines stay\n"
     "                                solid)\n"},
    {"      --line-width=off|pen|MM   線をペン幅か MM（図寸 mm）の幅の面にする。図面の\n"
     "                                縮尺で大きくなる（既定は off: 線分）\n",
     "      --line-width=off|pen|MM   lines as flat bands as wide as their pen, or MM\n"
     "                                paper millimetres, scaled with the drawing\n"
     "                                (default off: segments)\n"},
    {"      --colors=screen|print     ペンの画面の色（既定）か図面の印刷の色\n",
     "      --colors=screen|print     the pens' screen colours (default) or the colours\n"
     "                                the drawing prints in\n"},
    {"\n出力:\n", "\nOutput:\n"},
    {"      --format dae|dae-compact|glb\n"
     "                                COLLADA（既定）、形状ごとに lines 要素が一つの COLLADA、\n"
     "                                または glTF 2.0 バイナリ\n",
     "      --format dae|dae-compact|glb\n"
     "                                COLLADA (default), COLLADA with one lines element\n"
     "                                per geometry, or glTF 2.0 binary\n"},
    {"\n形状:\n", "\nGeometry:\n"},
    {"      --scale 1|10|100|1000     座標の倍率\n",
     "      --scale 1|10|100|1000     coordinate factor\n"},
    {"      --marker SHAPE            点の形: plus, cross, square, diamond, circle,\n"
     "                                filled-square, filled-diamond, disc\n",
     "      --marker SHAPE            plus, cross, square, diamond, circle,\n"
     "                                filled-square, filled-diamond, disc\n"},
    {"      --marker-size MM          点の大きさ（図面上の mm）\n",
     "      --marker-size MM          point-marker size (drawing mm)\n"},
    {"      --text-shape filled|outline\n"
     "                                文字を塗った三角形（既定）か輪郭で描く\n",
     "      --text-shape filled|outline\n"
     "                                glyphs as filled triangles (default) or as\n"
     "                                their outlines\n"},
    {"      --arc-count N             円を N 分割する\n",
     "      --arc-count N             divide circles into N segments\n"},
    {"      --arc-angle DEG           一区間をおよそ DEG 度にする\n",
     "      --arc-angle DEG           about DEG degrees per segment\n"},
    {"      --arc-length MM           一区間をおよそ図面上の MM mm にする\n",
     "      --arc-length MM           about MM drawing mm per segment\n"},
    {"      --arc-min N               最少の分割数（--arc-angle/--arc-length と一緒に）\n",
     "      --arc-min N               least segment count (with --arc-angle/--arc-length)\n"},
    {"\nその他:\n", "\nOther:\n"},
    {"      --settings FILE           velmora.dat の代わりに FILE から設定を読む\n",
     "      --settings FILE           read settings from FILE instead of velmora.dat\n"},
    {"      --info FILE...            ファイルごとに中身を JSON 一行で表示する（変換はしない）\n",
     "      --info FILE...            print one JSON line per file with what it holds\n"
     "                                (nothing is converted)\n"},
    {"      -h, --help, /?            この説明を表示する\n"
     "      --version                 版を表示する\n",
     "      -h, --help, /?            show this help\n"
     "      --version                 show the version\n"},
    {"\nファイル名の * と ? は Windows でも展開します。見つからないファイル、当てはまるファイルが\n"
     "ないパターン、フォルダ、読めないファイルは変換失敗と数えます。\n",
     "\n* and ? in file names are expanded on Windows too. A missing file, a pattern that matches\n"
     "nothing, a folder or an unreadable file counts as a failed file.\n"},
    {"\nCtrl+C を押すと次のファイルの前で止まり、もう一度押すとすぐに終了します。\n"
     "終了コード: 0 すべて変換、1 変換失敗があった、2 使い方の誤りまたは変換の前に終了、\n"
     "3 一部だけ変換したファイルがあった（壊れている、または図形が多すぎる。1 が優先）、130 "
     "中断。\n",
     "\nCtrl-C stops before the next file, a second Ctrl-C at once. Exit status: 0 all converted,\n"
     "1 a file failed, 2 usage error or run ended before converting, 3 a file converted only\n"
     "in part (damaged, or too many figures; 1 wins over 3), 130 interrupted.\n"},
};

// The system's or the writer's sentence after the Japanese words, which it cannot replace.
std::string WithDetail(const std::string& words, const std::string& detail) {
    return detail.empty() ? words : words + "（" + detail + "）";
}

}  // namespace

TLanguage LanguageOfName(std::string_view name) {
    const bool ja = name.size() >= 2 && (name[0] == 'j' || name[0] == 'J') &&
                    (name[1] == 'a' || name[1] == 'A') &&
                    (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.');
    return ja ? TLanguage::Japanese : TLanguage::English;
}

TLanguage UserLanguage() {
    return LanguageOfName(UserLanguageName());
}

std::span<const TWordsEntry> WordsTable() {
    return kTexts;
}

std::string Words(TText key, TLanguage language, std::initializer_list<std::string_view> facts) {
    const TWordsEntry& e = kTexts[static_cast<size_t>(key)];
    const std::string_view text = language == TLanguage::Japanese ? e.Japanese : e.English;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t n = i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}'
                             ? static_cast<size_t>(text[i + 1] - '1')
                             : facts.size();
        if (n < facts.size()) {
            out += facts.begin()[n];
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UsageWords(TLanguage language) {
    std::string out;
    for (const TWords& line : kUsage)
        out += Pick(line, language);
    return out;
}

std::string StoppedLineWords(TStopKey key) {
    return key == TStopKey::CtrlC ? "[Ctrl+C]を押しましたので中断します。"
                                  : "[ESC]を押しましたので中断します。";
}

std::string OutcomeLineWords(const std::string& src, const TFileResult& result,
                             TLanguage language) {
    const std::string words = OutcomeWords(result, language);
    if (result.Status != TFileStatus::Failed) return words;
    const std::string reason = ReasonWords(src, result, language);
    if (reason.empty()) return words;
    return language == TLanguage::Japanese ? words + "（" + reason + "）"
                                           : words + " (" + reason + ")";
}

std::string OutcomeWords(const TFileResult& result, TLanguage language) {
    const bool ja = language == TLanguage::Japanese;
    switch (result.Status) {
        case TFileStatus::Converted:
            if (result.Reason == TReason::NothingToConvert)
                return ja ? "変換完了（変換できる図形がありません）"
                          : "converted (nothing to convert)";
            return ja ? "変換完了" : "converted";
        case TFileStatus::Partial:
            if (result.Damage.Kind == TDamage::TKind::Dashes)
                return ja ? "変換完了（破線が多すぎるため残りの線を実線にしました）"
                          : "converted (too many dashes: the rest of the lines drawn solid)";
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
            if (r.Damage.Kind == TDamage::TKind::Dashes) {
                return ja ? "破線が多すぎるため残りの線を実線にしました（" + r.Damage.What + "）"
                          : "the " + r.Damage.What + " drew the rest of the lines solid";
            }
            if (ja) return "図形が多すぎるため一部を省きました（" + r.Damage.What + "）";
            if (r.Damage.Kind == TDamage::TKind::Glyphs)
                return "the " + r.Damage.What + " left out the rest of the texts";
            return "the " + r.Damage.What + " stopped the block explosion; converted what was read";
        case TReason::OutputNotCreatable:
            if (ja) return WithDetail(plain + ": " + r.Target, r.Detail);
            return "cannot create " + r.Target + (r.Detail.empty() ? "" : ": " + r.Detail);
        case TReason::WriteFailed:
            if (ja) return WithDetail(plain + ": " + r.Target, r.Detail);
            // The writers give the system's words alone; the English line is the one it always was.
            return r.Detail.empty() ? "could not write " + r.Target
                                    : "Write error on file \"" + r.Target + "\". " + r.Detail;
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

std::string GlbScaleIgnoredWords(double factor, TLanguage language) {
    const std::string f = RealToText(factor);
    if (language == TLanguage::Japanese)
        return "glTF はメートル単位と決まっているため、座標の倍率 ×" + f +
               " は glTF には適用しません";
    return "glTF is in metres by definition: the coordinate factor x" + f +
           " does not apply to glTF";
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
            AppendJsonString(out, language == TLanguage::Japanese ? w.Japanese : w.English);
            out += ',';
        }
        out += "\n  },";
    }
    return out + "\n};\n";
}

}  // namespace velmora
