#pragma once

#include <QMainWindow>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppPaths.h"
#include "app/FormController.h"
#include "app/FormState.h"
#include "app/FormTable.h"
#include "gui/FormDialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace velmora {

// The main window on Qt. It draws the controls of FormTable.h and forwards its events to
// TFormController, which makes every decision: drops, the open dialog and the command line
// all end in its intake. The log is ListBox1, the log page is page 1 of PageControl1, and the
// modal dialogs go through IFormDialogs.
class TForm1 final : public QMainWindow, private IFormView {
    Q_OBJECT

  public:
    // Creating the window creates the working folder, reads the settings file, applies the
    // saved style (to the whole application) and places the window. arguments are the command
    // line after the program name, converted when the window is first shown. dialogs must
    // outlive the window.
    TForm1(TAppPaths paths, std::vector<std::string> arguments, IFormDialogs& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether a run is going on; drops and clicks on Label3 are refused meanwhile.
    bool Running() const { return controller_.Running(); }
    // Whether the settings file could not be written and the user was told so.
    bool SettingsWarned() const { return controller_.SettingsWarned(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    // A saved position outside every screen (a monitor was unplugged) moves to the primary one.
    void KeepOnScreen(const TFormState& state);

    // IFormView
    void ControlsToState(TFormState& st) const override;
    void StateToControls(const TFormState& st) override;
    std::string Text(std::string_view name) const override;
    void SetText(std::string_view name, const std::string& text) override;
    void SetEnabled(std::string_view name, bool enabled) override;
    void SetItems(std::string_view name, const std::vector<std::string>& items) override;
    void ShowStatus(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    std::optional<TOpenDialogResult> OpenFiles(const TOpenDialogRequest& request) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder,
                                               const std::string& caption) override;
    std::string DesktopFolder() override;
    std::string DocumentsFolder() override;
    void ProcessEvents() override;
    void ClearLog() override;
    void AddLog(const std::string& line) override;
    void ShowLogPage() override;
    std::vector<std::string> Styles() override;
    bool ApplyStyle(const std::string& style) override;
    void PlaceWindow(const TFormState& st) override;
    void AcceptDrops() override;
    void CloseLater() override;

    // A setting's control by the table's name: its value as SettingValue writes it, nullopt
    // for a row without a control here (or a list of names with nothing chosen); and setting it.
    std::optional<std::string> ControlValue(const TFormControl& row) const;
    void SetControlValue(const TFormControl& row, const std::string& value);

    IFormDialogs& dialogs_;
    TFormController controller_;
    bool shown_ = false;

    QButtonGroup* groupFl_ = nullptr;
    QRadioButton* RadioButtonFl[6] = {};  // 1..5
    QLineEdit* EditFl1 = nullptr;
    QLabel* LabelPreFolder = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* ComboBoxSc1 = nullptr;
    QCheckBox* CheckBox[10] = {};  // 1..9
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;  // output format
    QComboBox* ComboBox4 = nullptr;  // text shape
    QComboBox* ComboBox5 = nullptr;  // line width
    QComboBox* ComboBox6 = nullptr;  // colours
    QLineEdit* Edit[9] = {};         // Edit2..Edit8
    QButtonGroup* groupArc_ = nullptr;
    QRadioButton* RadioButton[8] = {};  // 5..7
    QListWidget* ListBox1 = nullptr;
    QLabel* StatusPanel = nullptr;
};

}  // namespace velmora
