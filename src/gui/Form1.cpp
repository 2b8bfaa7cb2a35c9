/*
 * Builds the Qt main window and acts as the view of TFormController. Each widget gets the object
 * name of its row in the form table, and later access finds the widget again by that name through
 * findChild: settings round trips, SetText, SetEnabled and SetItems. Captions, combo items and
 * edit lengths come from the same table, so the layout code holds only positions. Window events go
 * to the controller, which calls back through the IFormView methods below: the first show, close,
 * drags and drops, Escape, and clicks on Label3.
 */
#include "gui/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/FormRules.h"
#include "app/FormTable.h"
#include "util/Func2.h"

namespace velmora {

namespace {

// The window's own face first; elsewhere the Japanese gothic faces a Linux system usually has
// (IPAGothic comes with fonts-ipafont-gothic).
constexpr const char* kGothicFamilies[] = {
    kFontFace,          "MS Gothic",          "IPAGothic",
    "IPAゴシック",      "IPAexGothic",        "Noto Sans Mono CJK JP",
    "Noto Sans CJK JP", "Source Han Sans JP", "VL Gothic",
    "TakaoGothic",
};

// std::string text in this program is UTF-8, and fromStdString decodes it as such, so Japanese
// names and paths survive the conversion.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Literals such as the Japanese font names in kGothicFamilies are decoded as UTF-8 as well.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Returns the first name in kGothicFamilies that the font database lists, matched exactly. It
// returns an empty string when none is installed, and the constructor then keeps Qt's default
// family.
QString GothicFamily() {
    const QStringList families = QFontDatabase::families();
    for (const char* name : kGothicFamilies) {
        if (families.contains(Q(name))) return Q(name);
    }
    return {};
}

// Keeps only local paths, in the order of the drop, and skips remote URLs. A null or URL-less
// payload gives an empty list, which the drag handlers treat as nothing to accept.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> names;
    if (mime == nullptr || !mime->hasUrls()) return names;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    }
    return names;
}

// The object name is the form table's row name. ControlValue, SetControlValue and the name-based
// IFormView methods use it to find the widget again, so a name that differs from the table leaves
// that control unreachable.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(Q(name));
    return widget;
}

// Looks up the visible text of a table row by its name.
QString Caption(const char* name) {
    return Q(FormCaption(name));
}

QLabel* NewLabel(const char* name, QWidget* parent) {
    return Named(new QLabel(Caption(name), parent), name);
}

// Widgets side by side from the left, the rest of the width left empty.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

// T is any button class that can be built from a caption and a parent: push, radio or check
// buttons.
template <typename T>
T* NewButton(const char* name, QWidget* parent) {
    return Named(new T(Caption(name), parent), name);
}

// Items are added in table order, so the combo's current index is the number that ControlValue
// stores for that setting.
QComboBox* NewCombo(const char* name, QWidget* parent) {
    auto* combo = Named(new QComboBox(parent), name);
    for (const char* item : FindFormControl(name)->Items)
        combo->addItem(Q(item));
    return combo;
}

// A numeric edit: short, and no input method, so digits go in directly.
QLineEdit* NewNumberEdit(const char* name, QWidget* parent) {
    // The edit starts with the text the setting has in a default TFormState. Its width fits
    // MaxLength zeros plus 16 pixels: with MaxLength 5, it is the advance of "00000" in the edit's
    // font plus 16.
    const TFormControl& control = *FindFormControl(name);
    const int maxLength = control.MaxLength;
    auto* edit = Named(new QLineEdit(Q(SettingValue(control, TFormState{})), parent), name);
    edit->setMaxLength(maxLength);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    const QString widest(maxLength, QLatin1Char('0'));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(widest) + 16);
    return edit;
}

}  // namespace

TForm1::TForm1(TAppPaths paths, std::vector<std::string> arguments, IFormDialogs& dialogs,
               QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), controller_(*this, paths, std::move(arguments)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmora Ver." VELMORA_VERSION_LINE));
    // No maximize button is listed, so the window offers only minimize and close besides its title
    // and system menu.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont f = font();
    const QString family = GothicFamily();
    if (!family.isEmpty()) f.setFamilies({family});
    // The size is set in pixels, like the fixed client size below.
    f.setPixelSize(kFontPixels);
    setFont(f);

    CreateControls();
    resize(kClientWidth, kClientHeight);
    // Smaller, the settings tab would lose its controls off its edges.
    setMinimumSize(kClientWidth, kClientHeight);
    // Escape is a key state polled between files, so every key event of the application is
    // watched, whichever widget has the focus.
    QCoreApplication::instance()->installEventFilter(this);
    // FormCreate runs after CreateControls and after the default resize. The values it puts into
    // the controls and the placement it applies are therefore not overwritten by them.
    controller_.FormCreate();
}

TForm1::~TForm1() = default;

// Stacks the folder group, the panel holding Label3 and a two-page tab in the central widget, then
// adds the status bar. The settings page sits in a scroll area and the log page holds the list.
// Members keep only the widgets that later code touches directly; the rest are reached by name.
void TForm1::CreateControls() {
    auto* central = Named(new QWidget(this), "Form1Client");
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);

    auto* groupFold = Named(new QGroupBox(Caption("GroupBoxFold"), central), "GroupBoxFold");
    auto* fold = new QGridLayout(groupFold);
    groupFl_ = new QButtonGroup(this);
    // Index 0 is empty, so button n sits in RadioButtonFl[n] and has the group id n.
    constexpr const char* kFlNames[] = {"",
                                        "RadioButtonFl1",
                                        "RadioButtonFl2",
                                        "RadioButtonFl3",
                                        "RadioButtonFl4",
                                        "RadioButtonFl5"};
    for (int n = 1; n <= 5; ++n) {
        RadioButtonFl[n] = NewButton<QRadioButton>(kFlNames[n], groupFold);
        groupFl_->addButton(RadioButtonFl[n], n);
    }
    EditFl1 = Named(new QLineEdit(groupFold), "EditFl1");
    auto* buttonFl1 = NewButton<QPushButton>("ButtonFl1", groupFold);
    LabelPreFolder = NewLabel("LabelPreFolder", groupFold);
    // Row 0 holds choices 1 to 3. Row 1 holds choice 4 with the folder edit and its browse button.
    // Row 2 holds choice 5 with LabelPreFolder. Column 2 takes any extra width.
    fold->addWidget(RadioButtonFl[1], 0, 0);
    fold->addWidget(RadioButtonFl[2], 0, 1);
    fold->addWidget(RadioButtonFl[3], 0, 2, 1, 2);
    fold->addWidget(RadioButtonFl[4], 1, 0);
    fold->addWidget(EditFl1, 1, 1, 1, 2);
    fold->addWidget(buttonFl1, 1, 3);
    fold->addWidget(RadioButtonFl[5], 2, 0);
    fold->addWidget(LabelPreFolder, 2, 1, 1, 3);
    fold->setColumnStretch(2, 1);
    layout->addWidget(groupFold);

    auto* panel = Named(new QFrame(central), "Panel1");
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(NewLabel("Label2", panel));
    // Styled like a link: blue, underlined, with a hand cursor. A QLabel has no clicked signal, so
    // its click is caught in eventFilter.
    Label3 = NewLabel("Label3", panel);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setCursor(Qt::PointingHandCursor);
    QPalette pal = Label3->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    Label3->setPalette(pal);
    QFont underlined = Label3->font();
    underlined.setUnderline(true);
    Label3->setFont(underlined);
    panelLayout->addWidget(Label3);
    // Hidden and disabled, but still in the widget tree, so lookups by its name still find it.
    Label1 = NewLabel("Label1", panel);
    Label1->setVisible(false);
    Label1->setEnabled(false);
    layout->addWidget(panel);

    PageControl1 = Named(new QTabWidget(central), "PageControl1");
    // Tabs sit at the bottom. Page 0 holds the settings and page 1 holds the log that ShowLogPage
    // brings forward.
    PageControl1->setTabPosition(QTabWidget::South);
    layout->addWidget(PageControl1, 1);

    auto* sheet1 = Named(new QWidget(PageControl1), "TabSheet1");
    auto* sheet1Layout = new QVBoxLayout(sheet1);
    sheet1Layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = Named(new QScrollArea(sheet1), "ScrollBox1");
    // The page widget is resized with the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    sheet1Layout->addWidget(scroll);
    auto* page = Named(new QWidget(scroll), "ScrollBox1Client");
    scroll->setWidget(page);
    auto* settings = new QVBoxLayout(page);

    ComboBoxSc1 = NewCombo("ComboBoxSc1", page);
    settings->addLayout(Row({NewLabel("Label7", page), ComboBoxSc1, NewLabel("Label8", page)}));

    auto* group2 = Named(new QGroupBox(Caption("GroupBox2"), page), "GroupBox2");
    auto* checks = new QGridLayout(group2);
    constexpr const char* kCheckNames[] = {"",          "CheckBox1", "CheckBox2", "CheckBox3",
                                           "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    for (int n = 1; n <= 7; ++n) {
        CheckBox[n] = NewButton<QCheckBox>(kCheckNames[n], group2);
        // Checks 1 to 7 fill two columns row by row. n = 1 goes to (0,0), n = 2 to (0,1) and n = 7
        // to (3,0), which leaves (3,1) free for the text-shape row.
        checks->addWidget(CheckBox[n], (n - 1) / 2, (n - 1) % 2);
    }
    // The shape of the texts' glyphs sits beside the filter that turns texts on.
    ComboBox4 = NewCombo("ComboBox4", group2);
    checks->addLayout(Row({NewLabel("Label15", group2), ComboBox4}), 3, 1);
    // Checks 8 and 9 take rows 4 and 5 on the left, each with its own settings to its right.
    CheckBox[8] = NewButton<QCheckBox>("CheckBox8", group2);
    checks->addWidget(CheckBox[8], 4, 0);
    ComboBox6 = NewCombo("ComboBox6", group2);
    checks->addLayout(Row({NewLabel("Label17", group2), ComboBox6}), 4, 1);
    // The width of the bands sits beside the filter that makes lines into them.
    CheckBox[9] = NewButton<QCheckBox>("CheckBox9", group2);
    checks->addWidget(CheckBox[9], 5, 0);
    ComboBox5 = NewCombo("ComboBox5", group2);
    // Edit[n] holds EditN, so the number in the name is the index; Edit[0] and Edit[1] stay null.
    Edit[8] = NewNumberEdit("Edit8", group2);
    checks->addLayout(Row({ComboBox5, Edit[8], NewLabel("Label16", group2)}), 5, 1);
    settings->addWidget(group2);

    auto* grid = new QGridLayout;
    grid->addWidget(NewLabel("Label4", page), 0, 0);
    ComboBox1 = NewCombo("ComboBox1", page);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(NewLabel("Label5", page), 1, 0);
    ComboBox2 = NewCombo("ComboBox2", page);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(NewLabel("Label6", page), 2, 0);
    Edit[2] = NewNumberEdit("Edit2", page);
    grid->addWidget(Edit[2], 2, 1);
    grid->addWidget(NewLabel("Label14", page), 3, 0);
    ComboBox3 = NewCombo("ComboBox3", page);
    grid->addWidget(ComboBox3, 3, 1);
    grid->setColumnStretch(2, 1);
    settings->addLayout(grid);

    auto* group3 = Named(new QGroupBox(Caption("GroupBox3"), page), "GroupBox3");
    auto* arc = new QGridLayout(group3);
    // Ids equal the array indexes 5 to 7, as with groupFl_.
    groupArc_ = new QButtonGroup(this);
    RadioButton[5] = NewButton<QRadioButton>("RadioButton5", group3);
    RadioButton[6] = NewButton<QRadioButton>("RadioButton6", group3);
    RadioButton[7] = NewButton<QRadioButton>("RadioButton7", group3);
    for (int n = 5; n <= 7; ++n)
        groupArc_->addButton(RadioButton[n], n);
    // Index n names EditN, as with kFlNames. The loop below starts at 3, because Edit2 sits in the
    // grid above.
    constexpr const char* kEditNames[] = {"",      "",      "Edit2", "Edit3",
                                          "Edit4", "Edit5", "Edit6", "Edit7"};
    for (int n = 3; n <= 7; ++n)
        Edit[n] = NewNumberEdit(kEditNames[n], group3);
    // Each choice spans its whole row, and its edits sit on the row under it.
    arc->addWidget(RadioButton[5], 0, 0, 1, 5);
    arc->addWidget(Edit[3], 1, 1);
    arc->addWidget(NewLabel("Label9", group3), 1, 2);
    arc->addWidget(RadioButton[6], 2, 0, 1, 5);
    arc->addWidget(NewLabel("Label11", group3), 3, 0, Qt::AlignRight);
    arc->addWidget(Edit[4], 3, 1);
    arc->addWidget(NewLabel("Label10", group3), 3, 2);
    arc->addWidget(Edit[5], 3, 3);
    arc->addWidget(RadioButton[7], 4, 0, 1, 5);
    arc->addWidget(NewLabel("Label12", group3), 5, 0, Qt::AlignRight);
    arc->addWidget(Edit[6], 5, 1);
    arc->addWidget(NewLabel("Label13", group3), 5, 2);
    arc->addWidget(Edit[7], 5, 3);
    arc->setColumnStretch(4, 1);
    settings->addWidget(group3);
    settings->addStretch(1);
    // The tab titles are the table's item texts for PageControl1, page 0 first.
    const auto pages = FindFormControl("PageControl1")->Items;
    PageControl1->addTab(sheet1, Q(pages[0]));

    auto* sheet2 = Named(new QWidget(PageControl1), "TabSheet2");
    auto* sheet2Layout = new QVBoxLayout(sheet2);
    sheet2Layout->setContentsMargins(0, 0, 0, 0);
    ListBox1 = Named(new QListWidget(sheet2), "ListBox1");
    // The log list keeps the window's family but uses its own pixel size, kLogFontPixels.
    QFont logFont = font();
    logFont.setPixelSize(kLogFontPixels);
    ListBox1->setFont(logFont);
    sheet2Layout->addWidget(ListBox1);
    PageControl1->addTab(sheet2, Q(pages[1]));
    PageControl1->setCurrentIndex(0);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // The one panel stretches across the bar and starts with the table's caption for StatusBar1.
    auto* panel0 = Named(new QLabel(Caption("StatusBar1"), bar), "StatusBar1Panel");
    // Like a status panel, the text is cut at the window's edge instead of widening it.
    panel0->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(panel0, 1);
    StatusPanel = panel0;

    // buttonToggled fires for the button that goes off as well as for the one that comes on, so
    // one change of choice calls FolderChoiceChanged twice. It can also fire while StateToControls
    // sets the radios.
    connect(groupFl_, &QButtonGroup::buttonToggled, this,
            [this] { controller_.FolderChoiceChanged(); });
    connect(buttonFl1, &QPushButton::clicked, this, [this] { controller_.BrowseClick(); });
}

// Collects the full geometry of each screen and lets StoredFrameUsable judge the saved frame
// against these and the client size. A rejected frame gets the default size and moves to the top
// left of the primary screen's available area, which leaves out task bars. With no primary screen,
// only the size is reset.
void TForm1::KeepOnScreen(const TFormState& st) {
    std::vector<TScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        screens.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    // The window keeps its size without the frame.
    if (StoredFrameUsable({st.Fm1x, st.Fm1y, st.Fm1w, st.Fm1h}, screens, kClientWidth,
                          kClientHeight))
        return;
    resize(kClientWidth, kClientHeight);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        move(primary->availableGeometry().topLeft());
    }
}

// The base handler always runs. Only the first show reaches FormShow; later show events, such as a
// restore from minimized, skip it.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    controller_.FormShow();
}

// The controller decides whether the window may close; an ignored event keeps it open.
void TForm1::closeEvent(QCloseEvent* event) {
    if (controller_.FormClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Accepts the drag only while the controller takes input and the payload holds at least one local
// file. Otherwise the cursor shows that a drop here does nothing.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (controller_.Accepting() && !LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The files were checked on entering, so each move checks only whether a run has begun since.
void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (controller_.Accepting()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Both conditions are checked again at the drop, since a run may have started after the drag
// entered.
void TForm1::dropEvent(QDropEvent* event) {
    std::vector<std::string> names = LocalFiles(event->mimeData());
    if (!controller_.Accepting() || names.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop is released first, so the file manager does not wait for the run.
    QTimer::singleShot(0, this, [this, names = std::move(names)] { controller_.Intake(names); });
}

// The filter is installed on the whole application and sees the events of every object. Only
// Label3's mouse releases are consumed; every other event goes on to its receiver.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // Every press sets the flag again, auto-repeated ones included, which changes nothing
        // while the key is held.
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                controller_.EscapeKey(true);
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat can send a release before each repeated press. Those releases are
            // skipped, so the flag clears only when the key is really let go.
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) controller_.EscapeKey(false);
            break;
        }
        case QEvent::ApplicationDeactivate:
            // The release of a key held while another program took the focus never arrives.
            controller_.EscapeKey(false);
            break;
        case QEvent::MouseButtonRelease:
            if (watched == Label3) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // As with a button, the click counts only if the left button is released inside
                // the label, so pressing and then dragging off the label cancels it.
                if (mouse->button() == Qt::LeftButton &&
                    Label3->rect().contains(mouse->position().toPoint())) {
                    controller_.OpenClick();
                }
                // A release on Label3 is consumed even when it opened nothing.
                return true;
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The position comes from x() and y(), which include the window frame, while width and height are
// the client size. Rows whose control yields nullopt leave their field in st as it was.
void TForm1::ControlsToState(TFormState& st) const {
    st.Fm1x = x();
    st.Fm1y = y();
    st.Fm1w = width();
    st.Fm1h = height();
    for (const TFormControl& row : FormControls()) {
        if (const std::optional<std::string> value = ControlValue(row))
            SetSettingValue(row, st, *value);
    }
}

// Each row's value from st goes through SetControlValue. Rows of type None, or rows with no widget
// of that name, change nothing.
void TForm1::StateToControls(const TFormState& st) {
    // An exclusive group cannot show "none checked", which a settings file may ask for.
    groupFl_->setExclusive(false);
    groupArc_->setExclusive(false);
    for (const TFormControl& row : FormControls())
        SetControlValue(row, SettingValue(row, st));
    // Turning exclusivity back on unchecks nothing, so a group restored with none checked stays
    // that way until the user picks a button.
    groupFl_->setExclusive(true);
    groupArc_->setExclusive(true);
}

std::optional<std::string> TForm1::ControlValue(const TFormControl& row) const {
    // A row of type None never looks for a widget. The null pointer then fails every cast below
    // and the result is nullopt, as it is for a name with no widget.
    const auto* widget =
        row.Type == TSettingType::None ? nullptr : findChild<QWidget*>(Q(row.Name));
    // Buttons are tested first: checked gives "1" and unchecked gives "0".
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->isChecked() ? "1" : "0";
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        // A combo filled from the table stores its index as text, for example "2" for the third
        // item and "-1" when nothing is chosen.
        if (!row.Items.empty()) return std::to_string(combo->currentIndex());
        // A list of names (the styles) keeps its setting while nothing is chosen.
        if (combo->currentIndex() >= 0) return combo->currentText().toStdString();
    }
    return std::nullopt;
}

// Mirrors ControlValue. The value "1" checks a button and anything else unchecks it. Edits and
// labels take the text. A table combo takes the number as its index, and a list of names selects
// the item whose text matches exactly, case included.
void TForm1::SetControlValue(const TFormControl& row, const std::string& value) {
    auto* widget = row.Type == TSettingType::None ? nullptr : findChild<QWidget*>(Q(row.Name));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setChecked(value == "1");
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(Q(value));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Q(value));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An index outside the items leaves no item selected.
        combo->setCurrentIndex(row.Items.empty() ? combo->findText(Q(value)) : TextToInt(value));
    }
}

// An edit wins over a label of the same name. A name with neither gives an empty string, as do
// other widget kinds such as combos.
std::string TForm1::Text(std::string_view name) const {
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (const auto* edit = findChild<QLineEdit*>(key)) return edit->text().toStdString();
    if (const auto* label = findChild<QLabel*>(key)) return label->text().toStdString();
    return {};
}

// Uses the same lookup as Text; a name that matches neither an edit nor a label is ignored.
void TForm1::SetText(std::string_view name, const std::string& text) {
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (auto* edit = findChild<QLineEdit*>(key)) {
        edit->setText(Q(text));
    } else if (auto* label = findChild<QLabel*>(key)) {
        label->setText(Q(text));
    }
}

// Works for any widget, the radio buttons and group boxes included; an unknown name is ignored.
void TForm1::SetEnabled(std::string_view name, bool enabled) {
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (auto* widget = findChild<QWidget*>(key)) widget->setEnabled(enabled);
}

// Handles combos only. The list is replaced as a whole, so the old selection does not carry over.
void TForm1::SetItems(std::string_view name, const std::vector<std::string>& items) {
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    auto* combo = findChild<QComboBox*>(key);
    if (combo == nullptr) return;
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(Q(item));
}

// An empty text brings back the default caption, kStatusText. Only kUnsupportedNote is temporary:
// after kNoteMilliseconds the default returns, but only if the note is still showing, so a later
// message stays in place.
void TForm1::ShowStatus(const std::string& text) {
    StatusPanel->setText(text.empty() ? Q(kStatusText) : Q(text));
    if (text == kUnsupportedNote) {
        QTimer::singleShot(kNoteMilliseconds, this, [this] {
            if (StatusPanel->text() == Q(kUnsupportedNote)) StatusPanel->setText(Q(kStatusText));
        });
    }
}

// Dialogs get this window as their parent, so they open over it.
void TForm1::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(this, text);
}

std::optional<TOpenDialogResult> TForm1::OpenFiles(const TOpenDialogRequest& request) {
    return dialogs_.OpenFiles(this, request);
}

std::optional<std::string> TForm1::BrowseForFolder(const std::string& startFolder,
                                                   const std::string& caption) {
    return dialogs_.BrowseForFolder(this, startFolder, caption);
}

// Both folders come from QStandardPaths, and each is empty when Qt cannot determine the location.
std::string TForm1::DesktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

std::string TForm1::DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

// Called during long runs so the window repaints and key events pass through eventFilter between
// files, Escape included.
void TForm1::ProcessEvents() {
    QCoreApplication::processEvents();
}

void TForm1::ClearLog() {
    ListBox1->clear();
}

// Scrolls after each line so the newest entry stays visible.
void TForm1::AddLog(const std::string& line) {
    ListBox1->addItem(Q(line));
    ListBox1->scrollToBottom();
}

void TForm1::ShowLogPage() {
    PageControl1->setCurrentIndex(1);
}

// Returns the style names Qt offers on this system, in the form ApplyStyle accepts.
std::vector<std::string> TForm1::Styles() {
    std::vector<std::string> styles;
    for (const QString& key : QStyleFactory::keys())
        styles.push_back(key.toStdString());
    return styles;
}

// Returns false for a name QStyleFactory does not know, and the current style stays. Otherwise
// QApplication takes ownership of the new style and applies it to every window.
bool TForm1::ApplyStyle(const std::string& style) {
    QStyle* made = QStyleFactory::create(Q(style));
    if (made == nullptr) return false;
    QApplication::setStyle(made);
    return true;
}

// Applies the saved frame first; KeepOnScreen then replaces it when StoredFrameUsable rejects it.
void TForm1::PlaceWindow(const TFormState& st) {
    move(st.Fm1x, st.Fm1y);
    resize(st.Fm1w, st.Fm1h);
    KeepOnScreen(st);
}

// Drops stay refused until the controller turns them on.
void TForm1::AcceptDrops() {
    setAcceptDrops(true);
}

// Goes through closeEvent, so FormClose decides as it does when the user closes the window.
void TForm1::CloseLater() {
    close();
}

}  // namespace velmora
