#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppPaths.h"
#include "app/BatchRun.h"
#include "app/Engine.h"
#include "app/FormRules.h"
#include "app/FormState.h"
#include "app/Platform.h"

namespace velmora {

// What the controller needs from a main window: its controls by the names of FormTable.h,
// its dialogs, its log and its event loop. The Qt window and the Win32 window implement it;
// tests use a fake. Every call comes from the window's thread.
class IFormView {
  public:
    virtual ~IFormView() = default;

    // Every persisted control and the window's frame into state; the rest of state stays.
    virtual void ControlsToState(TFormState& state) const = 0;
    // Every persisted control from state (the frame is PlaceWindow's).
    virtual void StateToControls(const TFormState& state) = 0;
    // The text of an edit or a label by control name, and setting it.
    virtual std::string Text(std::string_view name) const = 0;
    virtual void SetText(std::string_view name, const std::string& text) = 0;
    virtual void SetEnabled(std::string_view name, bool enabled) = 0;
    // The list of a combo box.
    virtual void SetItems(std::string_view name, const std::vector<std::string>& items) = 0;
    // The status line: "" for the usual text; kUnsupportedNote gives way to it after
    // kNoteMilliseconds.
    virtual void ShowStatus(const std::string& text) = 0;

    // Modal dialogs; std::nullopt when the user cancels.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual std::optional<TOpenDialogResult> OpenFiles(const TOpenDialogRequest& request) = 0;
    virtual std::optional<std::string> BrowseForFolder(const std::string& startFolder,
                                                       const std::string& caption) = 0;

    // The user's desktop and documents folders; empty when the system knows none.
    virtual std::string DesktopFolder() = 0;
    virtual std::string DocumentsFolder() = 0;
    // Handles what is pending: repaint, a key, a drop, a close.
    virtual void ProcessEvents() = 0;
    virtual void ClearLog() = 0;
    virtual void AddLog(const std::string& line) = 0;
    virtual void ShowLogPage() = 0;

    // The looks the window offers, and applying one; false when it cannot be had.
    virtual std::vector<std::string> Styles() = 0;
    virtual bool ApplyStyle(const std::string& style) = 0;
    // Places the window at the saved frame; a frame on no screen moves to the primary one.
    virtual void PlaceWindow(const TFormState& state) = 0;
    // From now on drops reach the controller.
    virtual void AcceptDrops() = 0;
    // Asks the window to close again, once the events of the moment are handled.
    virtual void CloseLater() = 0;
};

// The main window's behaviour, apart from how it draws: one intake for the drop, the open
// dialog and the command line; a close asked for during a run stops it first; the warning
// about an unwritable settings file is given once; Escape is a latch the run polls. The window
// forwards its events here. The view must outlive the controller.
class TFormController final : private IPlatform {
  public:
    TFormController(IFormView& view, TAppPaths paths, std::vector<std::string> arguments);
    ~TFormController() override;
    TFormController(const TFormController&) = delete;
    TFormController& operator=(const TFormController&) = delete;

    // Creates the working folder, reads the settings file (what cannot be read keeps its
    // default), applies the saved style when the view offers it and shows the state.
    void FormCreate();
    // At the first showing: makes the conversion objects, takes drops and converts the
    // command line.
    void FormShow();
    // The window asks to close. During a run the run stops before its next file and false
    // is returned: the view is asked to close again when the run is over. Otherwise frees
    // the conversion objects, removes an empty working folder, saves the settings (warning
    // once when it cannot) and returns true: the window may go.
    bool FormClose();

    // Every intake ends here: a drop, the files of the open dialog, the command line.
    // Refused during a run and before the first showing.
    void Intake(const std::vector<std::string>& names);
    // The link label: the open dialog, then an intake of the chosen files.
    void OpenClick();
    // The browse button beside EditFl1.
    void BrowseClick();
    // A button of the output folder group was clicked: EditFl1 and its browse button are
    // usable only with "指定フォルダ".
    void FolderChoiceChanged();
    // Escape went down or up (up as well when the window loses the keyboard). A press stops
    // the run even when released before the run looks.
    void EscapeKey(bool down);

    // Whether a drop or a click would start an intake now.
    bool Accepting() const { return batch_ != nullptr && !batch_->Running(); }
    bool Running() const { return batch_ != nullptr && batch_->Running(); }
    // Whether the settings file could not be written and the user was told so.
    bool SettingsWarned() const { return settingsWarned_; }
    const TAppPaths& Paths() const { return paths_; }

  private:
    void WarnSettingsNotSaved();

    // IPlatform, for the batch run.
    std::string ProgramFolder() override;
    std::string DesktopFolder() override;
    std::string DocumentsFolder() override;
    bool EscapeDown() override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder,
                                               const std::string& caption) override;
    void ProcessEvents() override;
    void ClearLog() override;
    void AddLog(const std::string& line) override;
    void ShowLogPage() override;
    void FormTextsChanged(const TFormState& state) override;
    bool KeepsResponsive() override { return true; }
    void Progress(const std::string& text) override;

    IFormView& view_;
    TAppPaths paths_;
    std::vector<std::string> arguments_;
    TFormState state_;
    // The conversion objects live from the first showing to the closing.
    std::unique_ptr<IConversionEngine> engine_;
    std::unique_ptr<TBatchRun> batch_;
    bool escapeDown_ = false;
    bool closePending_ = false;  // close asked for during a run: stop it, then close
    bool settingsWarned_ = false;
};

}  // namespace velmora
