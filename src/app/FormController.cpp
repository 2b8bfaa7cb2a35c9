#include "app/FormController.h"

#include <utility>

#include "app/ConversionEngine.h"
#include "app/FormTable.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "util/Func2.h"

namespace velmora {

TFormController::TFormController(IFormView& view, TAppPaths paths,
                                 std::vector<std::string> arguments)
    : view_(view), paths_(std::move(paths)), arguments_(std::move(arguments)) {}

TFormController::~TFormController() = default;

void TFormController::FormCreate() {
    paths_.CreateTempFolder();
    // A settings file that cannot be read leaves the defaults for what was not read.
    OpenDatFile(paths_.DatFileName, paths_.ExeFolder, state_);

    const std::vector<std::string> styles = view_.Styles();
    view_.SetItems("ComboBoxSc1", styles);
    // A new choice applies at the next start, here.
    state_.gstyle = StyleOrDefault(styles, state_.gstyle);
    if (!view_.ApplyStyle(state_.gstyle)) state_.gstyle = kDefaultStyle;

    view_.StateToControls(state_);
    FolderChoiceChanged();
    view_.PlaceWindow(state_);
}

void TFormController::FormShow() {
    if (batch_) return;
    engine_ = MakeConversionEngine(paths_.TempFolder, paths_.ExeFolder);
    IPlatform& platform = *this;
    batch_ = std::make_unique<TBatchRun>(platform, *engine_, state_, paths_.DatFileName);
    view_.AcceptDrops();
    Intake(arguments_);
}

bool TFormController::FormClose() {
    // The run holds the conversion objects: it stops before its next file, then the window
    // closes.
    if (Running()) {
        closePending_ = true;
        return false;
    }
    batch_.reset();
    engine_.reset();
    view_.ControlsToState(state_);
    if (!SaveDatFile(paths_.DatFileName, state_)) WarnSettingsNotSaved();
    // After the save: an emptied user folder would go with the working folder.
    paths_.RemoveTempFolderIfEmpty();
    return true;
}

void TFormController::Intake(const std::vector<std::string>& names) {
    if (!Accepting()) return;
    // The controls hold the settings; the run shows what it changes itself
    // (FormTextsChanged), so what the user changes while it runs stays.
    view_.ControlsToState(state_);
    const TRunReport report = batch_->Intake(names);
    if (SaysUnsupported(names, report)) view_.ShowStatus(kUnsupportedNote);
    if (batch_->SettingsSaveFailed) WarnSettingsNotSaved();
    if (closePending_) {
        closePending_ = false;
        view_.CloseLater();
    }
}

void TFormController::OpenClick() {
    if (!Accepting()) return;
    state_.Label1 = view_.Text("Label1");
    const std::optional<TOpenDialogResult> chosen = view_.OpenFiles(OpenDialogRequest(state_));
    if (!chosen) return;
    AcceptOpenDialog(*chosen, state_);
    view_.SetText("Label1", state_.Label1);
    Intake(chosen->Files);
}

void TFormController::BrowseClick() {
    const std::string start = paths_.StartFolder(view_.Text("EditFl1"));
    if (const auto dir = view_.BrowseForFolder(start, kBrowseCaption)) {
        view_.SetText("EditFl1", AddPathDelimiter(*dir));
    }
}

void TFormController::FolderChoiceChanged() {
    TFormState st = state_;
    view_.ControlsToState(st);
    view_.SetEnabled("EditFl1", st.FolderEditEnabled());
    view_.SetEnabled("ButtonFl1", st.FolderEditEnabled());
}

void TFormController::EscapeKey(bool down) {
    escapeDown_ = down;
    // A tap counts even when it is released before the run looks.
    if (down && batch_) batch_->RequestStop();
}

void TFormController::WarnSettingsNotSaved() {
    if (settingsWarned_) return;
    settingsWarned_ = true;
    view_.ShowMessage(Words(TText::SettingsNotSaved, UserLanguage(), {paths_.DatFileName}));
}

std::string TFormController::ProgramFolder() {
    return paths_.ExeFolder;
}

std::string TFormController::DesktopFolder() {
    return view_.DesktopFolder();
}

std::string TFormController::DocumentsFolder() {
    return view_.DocumentsFolder();
}

bool TFormController::EscapeDown() {
    return escapeDown_ || closePending_;
}

void TFormController::ShowMessage(const std::string& text) {
    view_.ShowMessage(text);
}

std::optional<std::string> TFormController::BrowseForFolder(const std::string& startFolder,
                                                            const std::string& caption) {
    return view_.BrowseForFolder(startFolder, caption);
}

void TFormController::ProcessEvents() {
    view_.ProcessEvents();
}

void TFormController::ClearLog() {
    view_.ClearLog();
}

void TFormController::AddLog(const std::string& line) {
    view_.AddLog(line);
}

void TFormController::ShowLogPage() {
    view_.ShowLogPage();
}

void TFormController::FormTextsChanged(const TFormState& st) {
    // The texts a run changes itself: the number fields it brought into range and the folder
    // of the last ask-every-time choice.
    for (const TFormControl& row : FormControls()) {
        if (row.Type == TSettingType::Number) view_.SetText(row.Name, SettingValue(row, st));
    }
    view_.SetText("LabelPreFolder", st.LabelPreFolder);
}

void TFormController::Progress(const std::string& text) {
    view_.ShowStatus(text);
}

}  // namespace velmora
