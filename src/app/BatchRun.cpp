#include "app/BatchRun.h"

#include <new>
#include <numbers>
#include <utility>

#include "app/FormTable.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {

namespace {

// Clears a flag when the run ends, however it ends.
class TRunningGuard {
  public:
    explicit TRunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TRunningGuard() { flag_ = false; }
    TRunningGuard(const TRunningGuard&) = delete;
    TRunningGuard& operator=(const TRunningGuard&) = delete;

  private:
    bool& flag_;
};

}  // namespace

std::string ProgressText(int index, int count, const std::string& src) {
    return "変換中 " + IntToText(index) + "/" + IntToText(count) + ": " + ExtractFileName(src);
}

TBatchRun::TBatchRun(IPlatform& platform, IConversionEngine& engine, TFormState& state,
                     std::string datFileName)
    : platform_(platform), engine_(engine), state_(state), datFileName_(std::move(datFileName)) {}

bool TBatchRun::HasInputExtension(const std::string& fn) {
    return IsInputExtension(GetFileExtLower(fn));
}

bool TBatchRun::PickupFile(const std::string& fn) {
    if (running_) return false;
    // A name no path may hold has no extension, so it never qualifies.
    if (fn.empty() || !HasInputExtension(fn) || !FileThere(fn)) return false;
    FList_.push_back(fn);
    return true;
}

TRunReport TBatchRun::Intake(const std::vector<std::string>& names) {
    if (running_) return {TRunEnd::Refused, 0, 0};
    try {
        FList_.clear();
        for (const std::string& name : names)
            PickupFile(name);
    } catch (const std::bad_alloc&) {
        FList_.clear();
        return {TRunEnd::OutOfMemory, 0, 0};
    }
    if (FList_.empty()) return {};
    return RunProc();
}

bool TBatchRun::ChooseOutputFolder(std::string& folder, TRunEnd& end) {
    auto existing = [&](const std::string& dir) {
        folder = AddPathDelimiter(dir);
        // An empty name would otherwise become the root folder.
        if (!dir.empty() && FolderThere(folder)) return true;
        platform_.ShowMessage(Words(TText::FolderMissing, Language, {folder}));
        end = TRunEnd::FolderMissing;
        return false;
    };
    if (state_.RadioButtonFl(1)) return existing(platform_.DesktopFolder());
    if (state_.RadioButtonFl(2)) return existing(platform_.DocumentsFolder());
    if (state_.RadioButtonFl(3)) {
        folder.clear();
        return true;
    }
    if (state_.RadioButtonFl(4)) return existing(state_.EditFl1);
    // Ask every time, also when no button is checked.
    const std::string start =
        FolderThere(state_.LabelPreFolder) ? state_.LabelPreFolder : platform_.ProgramFolder();
    const std::optional<std::string> chosen = platform_.BrowseForFolder(start, kBrowseCaption);
    if (!chosen) {
        end = TRunEnd::Cancelled;
        return false;
    }
    state_.LabelPreFolder = AddPathDelimiter(*chosen);
    platform_.FormTextsChanged(state_);
    return existing(*chosen);
}

void TBatchRun::CaptureSettings() {
    TConvertSettings& s = settings_;
    TFormState& f = state_;
    s.CB1 = f.CheckBox1;
    s.CB2 = f.CheckBox2;
    s.CB3 = f.CheckBox3;
    s.CB4 = f.CheckBox4;
    s.CB5 = f.CheckBox5;
    s.CB6 = f.CheckBox6;
    s.Texts = f.CheckBox7;
    switch (f.ComboBox1) {
        case 1:
            s.SaveScale = 10;
            break;
        case 2:
            s.SaveScale = 100;
            break;
        case 3:
            s.SaveScale = 1000;
            break;
        default:
            s.SaveScale = 1;
            break;
    }
    s.TenType = f.ComboBox2;
    s.Format = (f.ComboBox3 == 1 || f.ComboBox3 == 2) ? static_cast<TOutputFormat>(f.ComboBox3)
                                                      : TOutputFormat::Dae;
    s.TextShape = f.ComboBox4 == 1 ? TTextShape::Outline : TTextShape::Filled;
    s.LineTypes = f.CheckBox8;
    s.LineWidth = !f.CheckBox9       ? TLineWidth::Off
                  : f.ComboBox5 == 1 ? TLineWidth::Fixed
                                     : TLineWidth::Pen;
    s.Colors = (f.ComboBox6 == 1 || f.ComboBox6 == 2) ? static_cast<TColors>(f.ComboBox6)
                                                      : TColors::Screen;

    // Every number field comes into its range here, and the window shows what was used.
    s.LineWidthMm = RunNumber("Edit8", f);
    s.TenSize = RunNumber("Edit2", f);
    s.ArcSepType = 0;
    if (f.RadioButton(6)) s.ArcSepType = 1;
    if (f.RadioButton(7)) s.ArcSepType = 2;
    s.ArcSep = static_cast<int>(RunNumber("Edit3", f));
    s.ArcSep1 = static_cast<int>(RunNumber("Edit5", f));
    s.ArcSep2 = static_cast<int>(RunNumber("Edit7", f));
    s.ArcSepAng = RunNumber("Edit4", f) / 180 * std::numbers::pi;
    s.ArcSepLen = RunNumber("Edit6", f);
}

TRunReport TBatchRun::RunProc() {
    TRunReport report;
    if (running_) {
        report.End = TRunEnd::Refused;
        return report;
    }
    if (FList_.empty()) return report;
    const TRunningGuard guard(running_);
    try {
        RunList(report);
    } catch (const std::bad_alloc&) {
        // Between the files' own conversions (which catch it themselves) only names, settings
        // and log lines allocate: the run ends there, and a document already renamed stays.
        report.End = TRunEnd::OutOfMemory;
        engine_.Fig3DClear();
        platform_.Progress("");
        platform_.ShowLogPage();
    }
    return report;
}

void TBatchRun::RunList(TRunReport& report) {
    std::string folder;
    if (!ChooseOutputFolder(folder, report.End)) return;
    const bool beside = state_.RadioButtonFl(3);

    // Saved before the capture, so the file keeps the texts as the user left them.
    SettingsSaveFailed = !datFileName_.empty() && !SaveDatFile(datFileName_, state_);

    CaptureSettings();
    platform_.FormTextsChanged(state_);
    // A stop asked for during a file abandons it within moments, not only between files.
    settings_.Stop = &stopRequested_;
    engine_.SetSettings(settings_);
    platform_.ClearLog();
    if (settings_.Format == TOutputFormat::Glb && settings_.SaveScale != 1)
        platform_.AddLog(GlbScaleIgnoredWords(settings_.SaveScale, TLanguage::Japanese));
    const std::vector<std::string> fontsMissing = engine_.FontsMissing();
    if (!fontsMissing.empty()) {
        platform_.AddLog(FontsMissingWords(fontsMissing, TLanguage::Japanese));
        platform_.FontsMissing(fontsMissing);
    }

    report.End = TRunEnd::Finished;
    stopRequested_ = false;
    const std::string stoppedLine = StoppedLineWords(platform_.StopKey());
    bool folderTold = false;  // one message for a folder that refuses every file
    int index = 0;
    size_t told = 0;  // files that reached FileDone
    for (const std::string& src : FList_) {
        ++index;
        if (stopRequested_ || platform_.EscapeDown()) {
            platform_.AddLog(stoppedLine);
            report.End = TRunEnd::Escaped;
            break;
        }
        const std::string name = ChangeExtSafe(beside ? src : folder + ExtractFileName(src),
                                               OutputExtension(settings_.Format));
        const std::optional<std::string> dst =
            GetBranchFileName(name, HostPathStyle(), BranchLimit);
        platform_.Progress(ProgressText(index, FListN(), src));
        platform_.AddLog(src);
        TFileResult result;
        if (dst) {
            // Only a file that reaches the writer names its document.
            result = conversion_.Run(src, *dst, [&] { platform_.AddLog("→ " + *dst); });
        } else {
            // Every branch number is taken: the one name left is an existing file.
            result.Reason = TReason::BranchesTaken;
        }
        platform_.AddLog("　…… " + OutcomeLineWords(src, result, TLanguage::Japanese));
        platform_.FileDone(src, result);
        ++told;
        if (result.Status == TFileStatus::Failed) {
            ++report.Failed;
        } else {
            ++report.Converted;
            if (result.Status == TFileStatus::Partial) ++report.Partial;
        }
        if (result.Reason == TReason::OutputNotCreatable && !folderTold) {
            folderTold = true;
            platform_.ShowMessage(FolderNotWritableWords(result.Target, result.Detail, Language));
        }
        // The file the stop abandoned is the last one: say why, even when no other follows.
        if (result.Status == TFileStatus::Failed && stopRequested_) {
            platform_.AddLog(stoppedLine);
            report.End = TRunEnd::Escaped;
            break;
        }
        platform_.ProcessEvents();
    }
    // The files the run did not get to.
    TFileResult skipped;
    skipped.Status = TFileStatus::Skipped;
    skipped.Reason = TReason::Stopped;
    for (; told < FList_.size(); ++told)
        platform_.FileDone(FList_[told], skipped);
    engine_.Fig3DClear();
    platform_.Progress("");
    platform_.ShowLogPage();
}

}  // namespace velmora
