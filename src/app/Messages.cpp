/*
 * Keeps every text a person reads in Japanese and English as constant tables and builds messages
 * from them. TReason indexes kPlain, TText indexes kTexts, and static_asserts tie each table's
 * length to its enum's last member. Words picks one language's text and fills its "{n}" slots with
 * facts. OutcomeWords, ReasonWords and OutcomeLineWords turn a TFileResult into the ending of a
 * log line. UsageWords joins the fixed help tables with the help of the form table's rows, grouped
 * by THelpSection. The second namespace block holds the texts only the page shows and writes them
 * out as a JavaScript module; nothing here holds mutable state.
 */
#include "app/Messages.h"

#include <iterator>
#include <string_view>

#include "app/FormTable.h"
#include "util/Func2.h"
#include "util/JsonWriter.h"
#include "util/platform/Os.h"

namespace velmora {

namespace {

// Japanese gives the Japanese column; any other language value gives the English column. The const
// char* becomes a new std::string.
std::string Pick(const TWordsEntry& w, TLanguage language) {
    return language == TLanguage::Japanese ? w.Japanese : w.English;
}

// The words of the reasons that need no fact of the file, in the order of TReason; the ones
// that weave facts in are in kTexts.
constexpr TWordsEntry kPlain[] = {
    {"None", "", ""},
    {"Missing", "ファイルが見つかりません", "cannot be read (No such file or directory)"},
    {"InUse", "ファイルを開けません。ほかのプログラムが使用中の可能性があります",
     "cannot be read (in use by another program)"},
    {"Denied", "ファイルを読む権限がありません", "cannot be read (Permission denied)"},
    {"Unreadable", "ファイルを読めません", "cannot be read"},
    {"Empty", "空のファイルです", "empty file"},
    {"NotThisKind", "", ""},
    {"UnsupportedVersion", "", ""},
    {"NoReader", "", ""},
    {"OutOfMemory", "メモリが足りません", "out of memory"},
    {"Damaged", "", ""},
    {"Budget", "", ""},
    {"BranchesTaken", "出力ファイル名の枝番がすべて使われています",
     "every branch number of the output name is taken"},
    {"OutputNotCreatable", "出力ファイルを作成できません", ""},
    {"NameTakenWhileWriting", "書き込み中に同じ名前のファイルが作られました",
     "the output name was taken while writing"},
    {"WriteFailed", "出力ファイルを書き込めません", ""},
    {"Stopped", "中断しました", "stopped"},
    {"Internal", "内部エラーです", "internal error"},
    {"NothingToConvert", "変換できる図形がありません", "nothing to convert"},
};
// Only the count is checked, not the keys. An entry out of order still compiles, and ReasonWords
// would then give another reason's words. Rows with empty texts are reasons that ReasonWords words
// itself. For OutputNotCreatable and WriteFailed, only the English column is empty: ReasonWords
// builds those English lines in code.
static_assert(std::size(kPlain) == static_cast<size_t>(TReason::NothingToConvert) + 1,
              "one entry per reason, in the order of TReason");

// Words reads this table by the numeric value of TText, so a new entry goes at the same place here
// and in the enum. A slot is exactly three characters, '{', one digit, '}', so only {1} to {9} can
// ever be filled.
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
     "off、pen、または {2} から {3} までの幅を指定してください（{1} が指定されました）",
     "expected off, pen or a width from {2} to {3}, got '{1}'"},
    {"Converted", "変換完了", "converted"},
    {"ConvertedNothing", "変換完了（変換できる図形がありません）",
     "converted (nothing to convert)"},
    {"PartialBudget", "変換完了（図形が多すぎるため一部を省きました）",
     "converted (too many shapes: a part was left out)"},
    {"PartialDashes", "変換完了（破線が多すぎるため残りの線を実線にしました）",
     "converted (too many dashes: the rest of the lines drawn solid)"},
    {"PartialDamaged", "変換完了（ファイルが壊れています。読めた部分だけを変換しました）",
     "converted (the file is damaged: what could be read was converted)"},
    {"Failed", "変換失敗", "failed"},
    {"Skipped", "未変換", "skipped"},
    {"WithReason", "{1}（{2}）", "{1} ({2})"},
    {"NotThisKindReason", "{1} ファイルではありません", "not a {1} file"},
    {"VersionReason", "対応していないバージョンです: {1}", "unsupported version {1}"},
    {"NoReaderReason", "{1} ファイルは読めません", "no reader for {1} files"},
    {"DamagedReason", "ファイルが壊れています（{1} バイト目、{2}）。読めた部分だけを変換しました",
     "damaged at byte {1} ({2}); converted what was read"},
    {"GlyphBudget", "図形が多すぎるため一部を省きました（{1}）",
     "the {1} left out the rest of the texts"},
    {"DashBudget", "破線が多すぎるため残りの線を実線にしました（{1}）",
     "the {1} drew the rest of the lines solid"},
    {"BlockBudget", "図形が多すぎるため一部を省きました（{1}）",
     "the {1} stopped the block explosion; converted what was read"},
    {"FolderNotWritable",
     "フォルダ「{1}」に書き込めません（{2}）。ほかの出力フォルダを選んでください。",
     "Cannot write into the folder \"{1}\": {2}. Choose another output folder."},
    {"GlbScaleIgnored",
     "glTF はメートル単位と決まっているため、座標の倍率 ×{1} は glTF には適用しません",
     "glTF is in metres by definition: the coordinate factor x{1} does not apply to glTF"},
    {"FontMissing",
     "フォント {1} が見つかりません。その書体の文字は変換しません（プログラムと同じフォルダの "
     "fonts に置いてください）",
     "font {1} not found: the texts of its face are not converted (put it into the folder fonts "
     "beside the program)"},
    {"FontsMissing",
     "フォント {1} が見つかりません。その書体の文字は変換しません（プログラムと同じフォルダの "
     "fonts に置いてください）",
     "fonts {1} not found: the texts of their faces are not converted (put them into the folder "
     "fonts beside the program)"},
};
// This checks that FontsMissing is the last TText and that the counts agree. As with kPlain, an
// entry in the wrong position still passes.
static_assert(std::size(kTexts) == static_cast<size_t>(TText::FontsMissing) + 1,
              "one entry per text, in the order of TText");

// The help of the command line before the settings: one entry per option or paragraph.
constexpr TWordsEntry kUsage[] = {
    {"Usage",
     "使い方: velmora-cli [オプション] ファイル...\n"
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
    {"OutputFolderHeading", "\n出力フォルダ:\n", "\nOutput folder:\n"},
    {"Output", "  -o, --output DIR          DIR に出力（あるフォルダに限ります）\n",
     "  -o, --output DIR          write into DIR (it must exist)\n"},
    {"Beside", "      --beside              元のファイルと同じフォルダに出力\n",
     "      --beside              write beside each source file\n"},
    {"Desktop", "      --desktop             デスクトップに出力\n",
     "      --desktop             write to the desktop folder\n"},
    {"Documents", "      --documents           ドキュメントに出力\n",
     "      --documents           write to the documents folder\n"},
    {"OutputDefault",
     "  （どれもなければ設定ファイルの選択。設定ファイルがなければデスクトップ）\n",
     "  (none of these: the choice of the settings file; without one, the desktop)\n"},
};

// The help's sections of settings, in the order of THelpSection from Objects on: each heading,
// then the options of the form table's rows of that section.
constexpr TWordsEntry kUsageSections[] = {
    {"ObjectsHeading", "\n変換する要素（on|off）:\n", "\nObjects taken over (on|off):\n"},
    {"OutputHeading", "\n出力:\n", "\nOutput:\n"},
    {"GeometryHeading", "\n形状:\n", "\nGeometry:\n"},
};

// The help after the settings.
constexpr TWordsEntry kUsageTail[] = {
    {"OtherHeading", "\nその他:\n", "\nOther:\n"},
    {"Settings", "      --settings FILE           velmora.dat の代わりに FILE から設定を読む\n",
     "      --settings FILE           read settings from FILE instead of velmora.dat\n"},
    {"Info",
     "      --info FILE...            ファイルごとに中身を JSON 一行で表示する（変換はしない）\n",
     "      --info FILE...            print one JSON line per file with what it holds\n"
     "                                (nothing is converted)\n"},
    {"HelpVersion",
     "      -h, --help, /?            この説明を表示する\n"
     "      --version                 版を表示する\n",
     "      -h, --help, /?            show this help\n"
     "      --version                 show the version\n"},
    {"Patterns",
     "\nファイル名の * と ? は Windows でも展開します。見つからないファイル、当てはまるファイルが\n"
     "ないパターン、フォルダ、読めないファイルは変換失敗と数えます。\n",
     "\n* and ? in file names are expanded on Windows too. A missing file, a pattern that matches\n"
     "nothing, a folder or an unreadable file counts as a failed file.\n"},
    {"Stop",
     "\nCtrl+C を押すと次のファイルの前で止まり、もう一度押すとすぐに終了します。\n"
     "終了コード: 0 すべて変換、1 変換失敗があった、2 使い方の誤りまたは変換の前に終了、\n"
     "3 一部だけ変換したファイルがあった（壊れている、または図形が多すぎる。1 が優先）、130 "
     "中断。\n",
     "\nCtrl-C stops before the next file, a second Ctrl-C at once. Exit status: 0 all converted,\n"
     "1 a file failed, 2 usage error or run ended before converting, 3 a file converted only\n"
     "in part (damaged, or too many figures; 1 wins over 3), 130 interrupted.\n"},
};

// The system's or the writer's sentence after the Japanese words, which it cannot replace.
std::string WithDetail(const std::string& words, const std::string& detail) {
    // An empty detail leaves the words as they are. Otherwise the detail goes in full-width
    // parentheses: words "出力ファイルを書き込めません: a.dae" with detail "disk full" give "出力ファイルを書き込めません:
    // a.dae（disk full）".
    return detail.empty() ? words : words + "（" + detail + "）";
}

}  // namespace

TLanguage LanguageOfName(std::string_view name) {
    // The first two characters must be "ja" in either case, followed by the end of the name or by
    // '_', '-' or '.'. "ja_JP.UTF-8", "JA" and "ja-JP" give Japanese; "jav", "j" and "" give
    // English.
    const bool ja = name.size() >= 2 && (name[0] == 'j' || name[0] == 'J') &&
                    (name[1] == 'a' || name[1] == 'A') &&
                    (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.');
    return ja ? TLanguage::Japanese : TLanguage::English;
}

TLanguage UserLanguage() {
    // Whatever name UserLanguageName reports is judged by the same rule as above.
    return LanguageOfName(UserLanguageName());
}

std::span<const TWordsEntry> WordsTable() {
    // Only kTexts is exposed here. The reason table, the help tables and the page's words are not.
    return kTexts;
}

std::string Words(TText key, TLanguage language, std::initializer_list<std::string_view> facts) {
    // The enum value indexes the array directly with no bounds check, so key must be one of the
    // declared TText values.
    const TWordsEntry& e = kTexts[static_cast<size_t>(key)];
    const std::string text = Pick(e, language);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Where a slot starts at i, n is its digit minus '1'. Anywhere else n is facts.size(),
        // which means "copy this character". A '0' digit wraps to a huge size_t, so "{0}" is
        // copied literally like any other text.
        const size_t n = i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}'
                             ? static_cast<size_t>(text[i + 1] - '1')
                             : facts.size();
        // A slot with no fact for it stays as written. For example, "{3}" with two facts is left
        // as "{3}". With the single fact "--out", "option '{1}' needs a value" becomes "option
        // '--out' needs a value".
        if (n < facts.size()) {
            out += facts.begin()[n];
            // This skips the digit and the closing brace. The loop's own ++i then steps past the
            // opening brace.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UsageWords(TLanguage language) {
    std::string out;
    for (const TWordsEntry& line : kUsage)
        out += Pick(line, language);
    // Each section heading comes first, then that section's options. Heading i belongs to
    // THelpSection i+1, so index 0 is Objects and THelpSection None is skipped. Rows whose Section
    // is None never appear in the help.
    for (size_t i = 0; i < std::size(kUsageSections); ++i) {
        out += Pick(kUsageSections[i], language);
        const auto section = static_cast<THelpSection>(i + 1);
        // Options are listed in the form table's row order, not in the order of the command line's
        // parsing.
        for (const TFormControl& row : FormControls()) {
            if (row.Section == section)
                out += language == TLanguage::Japanese ? row.HelpJa : row.HelpEn;
        }
    }
    for (const TWordsEntry& line : kUsageTail)
        out += Pick(line, language);
    return out;
}

std::string StoppedLineWords(TStopKey key) {
    // The language is not taken into account, because the log is in Japanese. Every key other than
    // CtrlC gives the ESC sentence.
    return key == TStopKey::CtrlC ? "[Ctrl+C]を押しましたので中断します。"
                                  : "[ESC]を押しましたので中断します。";
}

std::string OutcomeLineWords(const std::string& src, const TFileResult& result,
                             TLanguage language) {
    const std::string words = OutcomeWords(result, language);
    // Only a failed file gets its reason added. Converted, partial and skipped files return the
    // bare outcome words.
    if (result.Status != TFileStatus::Failed) return words;
    const std::string reason = ReasonWords(src, result, language);
    if (reason.empty()) return words;
    // For example, a failed file whose Reason is Empty gives, in Japanese, "変換失敗（空のファイルです）"
    // through the WithReason pattern "{1}（{2}）".
    return Words(TText::WithReason, language, {words, reason});
}

std::string OutcomeWords(const TFileResult& result, TLanguage language) {
    switch (result.Status) {
        case TFileStatus::Converted:
            // A converted file whose Reason is NothingToConvert reads "converted (nothing to
            // convert)" rather than just "converted".
            return Words(result.Reason == TReason::NothingToConvert ? TText::ConvertedNothing
                                                                    : TText::Converted,
                         language);
        case TFileStatus::Partial:
            // For a partial file, Dashes picks the dash note, Budget or Glyphs picks the budget
            // note, and every other damage kind picks the damaged-file note.
            if (result.Damage.Kind == TDamage::TKind::Dashes)
                return Words(TText::PartialDashes, language);
            return Words(result.Damage.Kind == TDamage::TKind::Budget ||
                                 result.Damage.Kind == TDamage::TKind::Glyphs
                             ? TText::PartialBudget
                             : TText::PartialDamaged,
                         language);
        case TFileStatus::Failed:
            return Words(TText::Failed, language);
        case TFileStatus::Skipped:
            break;
    }
    // Skipped reaches here by break. So does any status value the switch does not name.
    return Words(TText::Skipped, language);
}

std::string ReasonWords(const std::string& src, const TFileResult& r, TLanguage language) {
    const bool ja = language == TLanguage::Japanese;
    const std::string ext = GetFileExtLower(src);
    // This reads kPlain for every reason, including those whose texts are empty. The cases below
    // replace it where it is blank or needs facts.
    const std::string plain = Pick(kPlain[static_cast<size_t>(r.Reason)], language);
    switch (r.Reason) {
        case TReason::NotThisKind:
            // The extension comes from GetFileExtLower(src), not from the result. So the same
            // result gives different words for different source names.
            return Words(TText::NotThisKindReason, language, {ext});
        case TReason::UnsupportedVersion:
            return Words(TText::VersionReason, language, {IntToText(r.Version)});
        case TReason::NoReader:
            return Words(TText::NoReaderReason, language, {ext});
        case TReason::Damaged:
            return Words(TText::DamagedReason, language,
                         {IntToText(static_cast<int64_t>(r.Damage.Offset)), r.Damage.What});
        case TReason::Budget:
            // Damage.What names the budget and fills the slot. Dashes picks DashBudget, Glyphs
            // picks GlyphBudget, and every other kind picks BlockBudget.
            if (r.Damage.Kind == TDamage::TKind::Dashes)
                return Words(TText::DashBudget, language, {r.Damage.What});
            return Words(
                r.Damage.Kind == TDamage::TKind::Glyphs ? TText::GlyphBudget : TText::BlockBudget,
                language, {r.Damage.What});
        // The system's or the writer's words follow; the English lines are those the command
        // line has always printed.
        case TReason::OutputNotCreatable:
            if (ja) return WithDetail(plain + ": " + r.Target, r.Detail);
            // The English kPlain entry is empty, so the line is built here. Target "C:\out\a.dae"
            // with Detail "Access is denied." gives "cannot create C:\out\a.dae: Access is
            // denied."
            return "cannot create " + r.Target + (r.Detail.empty() ? "" : ": " + r.Detail);
        case TReason::WriteFailed:
            // Japanese joins the plain words, ": " and Target, then adds Detail in full-width
            // parentheses through WithDetail, or leaves it off if Detail is empty.
            if (ja) return WithDetail(plain + ": " + r.Target, r.Detail);
            // The writers give the system's words alone; the English line is the one it always was.
            return r.Detail.empty() ? "could not write " + r.Target
                                    : "Write error on file \"" + r.Target + "\". " + r.Detail;
        case TReason::OutOfMemory:
        case TReason::Internal:
            if (ja) return WithDetail(plain, r.Detail);
            // In English a non-empty Detail replaces the catalogue words entirely. Japanese keeps
            // its words and puts the Detail after them in parentheses.
            return r.Detail.empty() ? plain : r.Detail;
        default:
            break;
    }
    // Every other reason returns its kPlain text unchanged. Reason None gives "".
    return plain;
}

std::string FolderNotWritableWords(const std::string& target, const std::string& systemText,
                                   TLanguage language) {
    // {1} is what ExtractFilePath gives for target, and {2} is the system's text unchanged.
    return Words(TText::FolderNotWritable, language, {ExtractFilePath(target), systemText});
}

std::string GlbScaleIgnoredWords(double factor, TLanguage language) {
    // RealToText formats the factor that fills {1}.
    return Words(TText::GlbScaleIgnored, language, {RealToText(factor)});
}

std::string FontsMissingWords(const std::vector<std::string>& files, TLanguage language) {
    std::string names;
    for (const std::string& f : files) {
        // The names are joined with ", " and no final separator. {"a.ttf", "b.ttf"} gives "a.ttf,
        // b.ttf".
        if (!names.empty()) names += ", ";
        names += f;
    }
    // Only exactly one file picks the singular text. An empty list picks FontsMissing, with an
    // empty name.
    return Words(files.size() == 1 ? TText::FontMissing : TText::FontsMissing, language, {names});
}

}  // namespace velmora

// ---- The page that converts in the browser ----
namespace velmora {

namespace {

// These texts are kept apart from kTexts, and Words never fills them: their {n} slots reach the
// page as written. Each key is written unquoted as a property name in PageWordsScript, so it must
// stand as a bare JavaScript property name.
constexpr TWordsEntry kPageWords[] = {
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

// The same table that PageWordsScript writes out, for callers that need the entries themselves.
std::span<const TWordsEntry> PageWords() {
    return kPageWords;
}

std::string PageWordsScript() {
    // The result has the form "export const WORDS = { ja: {…}, en: {…}, };". Each entry is on its
    // own line, with Japanese first.
    std::string out =
        "// Made from the message catalogue when the page is built.\nexport const WORDS = {";
    for (const TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        out += language == TLanguage::Japanese ? "\n  ja: {" : "\n  en: {";
        for (const TWordsEntry& w : kPageWords) {
            out += "\n    ";
            out += w.Key;
            out += ": ";
            // Only the value is escaped, through AppendJsonString. The key is copied as it stands.
            AppendJsonString(out, Pick(w, language));
            // Every entry and every language block ends with a comma, including the last one.
            // JavaScript object literals accept such trailing commas.
            out += ',';
        }
        out += "\n  },";
    }
    return out + "\n};\n";
}

}  // namespace velmora
