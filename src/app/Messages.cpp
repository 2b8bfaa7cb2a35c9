#include "app/Messages.h"

#include <iterator>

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
     "the output name was taken while writing"},           // NameTakenWhileWriting
    {"出力ファイルを書き込めません", ""},                  // WriteFailed
    {"中断しました", "stopped"},                           // Stopped
    {"内部エラーです", "internal error"},                  // Internal
    {"変換できる図形がありません", "nothing to convert"},  // NothingToConvert
};
static_assert(std::size(kPlain) == static_cast<size_t>(TReason::NothingToConvert) + 1,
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
            if (result.Reason == TReason::NothingToConvert)
                return ja ? "変換完了（変換できる図形がありません）"
                          : "converted (nothing to convert)";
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
