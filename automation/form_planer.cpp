#include "automation/form_planer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFileDialog>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <Qt>
#include <array>

#include "widgets/numbered_status_bar.h"

namespace {

constexpr int kClientWidth = 352;
constexpr int kClientHeight = 588;

constexpr std::array<const char*, TFormPlaner::kColumnCount> kHeaders = {
    "", "Use", "BIN", "ExpTime(s)", "Repeat", "CFW", "Delay(s)"};
// Columns 2 to 6 of a new line: BIN, ExpTime, Repeat, CFW, Delay.
constexpr std::array<const char*, 5> kNewLine = {"1", "1", "1", "0", "0"};
// Columns 0 to 5; column 6 keeps the grid's default width.
constexpr std::array<int, 6> kColumnWidths = {20, 35, 35, 70, 50, 40};
constexpr int kDefaultColumnWidth = 64;
constexpr int kRowHeight = 24;

constexpr std::array<const char*, 18> kQuickExposures = {
    "1s",   "5s",   "10s",  "30s",   "60s",   "90s", "120s",  "180s", "240s",
    "300s", "600s", "900s", "1200s", "1800s", "0s",  "0.01s", "0.1s", "0.5s"};

enum class KeyAction { Replace, Append, Clear };
struct KeypadKey {
    QPushButton* TFormPlaner::*button;
    const char* name;
    const char* caption;
    KeyAction action;
};
constexpr std::array<KeypadKey, 16> kKeypad = {{
    {&TFormPlaner::Button1, "Button1", "M", KeyAction::Replace},
    {&TFormPlaner::Button2, "Button2", "NGC", KeyAction::Replace},
    {&TFormPlaner::Button3, "Button3", "IC", KeyAction::Replace},
    {&TFormPlaner::Button4, "Button4", "1", KeyAction::Append},
    {&TFormPlaner::Button5, "Button5", "2", KeyAction::Append},
    {&TFormPlaner::Button6, "Button6", "3", KeyAction::Append},
    {&TFormPlaner::Button7, "Button7", "4", KeyAction::Append},
    {&TFormPlaner::Button8, "Button8", "5", KeyAction::Append},
    {&TFormPlaner::Button9, "Button9", "6", KeyAction::Append},
    {&TFormPlaner::Button10, "Button10", "7", KeyAction::Append},
    {&TFormPlaner::Button11, "Button11", "8", KeyAction::Append},
    {&TFormPlaner::Button12, "Button12", "9", KeyAction::Append},
    {&TFormPlaner::Button13, "Button13", "0", KeyAction::Append},
    {&TFormPlaner::Button14, "Button14", "(", KeyAction::Append},
    {&TFormPlaner::Button15, "Button15", ")", KeyAction::Append},
    {&TFormPlaner::Button16, "Button16", "Clear", KeyAction::Clear},
}};
// Keypad rows: "M NGC IC Clear", then "1".."6", then "7".."9" "0" "(" ")".
constexpr int kKeypadTop = 380;
constexpr int kKeyHeight = 26;

// The marker's colours in click order; any other colour is left alone.
constexpr std::array<Qt::GlobalColor, 4> kShapeCycle = {Qt::blue, Qt::green, Qt::red, Qt::yellow};

QTableWidgetItem* fixedCell(const QString& text, const QPalette& palette) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(palette.button());
    item->setForeground(palette.buttonText());
    return item;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(geometry);
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* caption,
                        const QRect& geometry) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(geometry);
    return box;
}

QFileDialog* makeFileDialog(QWidget* parent, const char* name, QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromUtf8(name));
    dialog->setFileMode(mode);
    return dialog;
}

}  // namespace

TFormPlaner::TFormPlaner(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormPlaner"));
    setWindowTitle(QStringLiteral("Planner"));
    setFixedSize(kClientWidth, kClientHeight);

    Grid1 = new QTableWidget(kStartRowCount, kColumnCount, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setGeometry(8, 8, 326, 268);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(16);
    Grid1->setFont(gridFont);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setMinimumSectionSize(kColumnWidths[0]);
    Grid1->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    Grid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    Grid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Narrow columns clip their texts rather than turning them into dots.
    Grid1->setTextElideMode(Qt::ElideNone);
    Grid1->setWordWrap(false);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    Grid1->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int column = 0; column < kColumnCount; ++column)
        Grid1->setItem(0, column, fixedCell(QString::fromUtf8(kHeaders[column]), palette()));
    for (int row = 1; row < kStartRowCount; ++row) fillLine(row);
    for (std::size_t column = 0; column < kColumnWidths.size(); ++column)
        Grid1->setColumnWidth(static_cast<int>(column), kColumnWidths[column]);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(338, 8, 6, 268);
    Shape1->setAutoFillBackground(true);
    QPalette shapePalette = Shape1->palette();
    shapePalette.setColor(QPalette::Window, QColor(Qt::yellow));
    Shape1->setPalette(shapePalette);
    Shape1->installEventFilter(this);

    ButtonAddRow = makeButton(this, "ButtonAddRow", "Add Row", {8, 284, 108, 26});
    ButtonSaveTable = makeButton(this, "ButtonSaveTable", "Save Table", {122, 284, 108, 26});
    ButtonLoadTable = makeButton(this, "ButtonLoadTable", "Load Table", {236, 284, 108, 26});
    ButtonFolder = makeButton(this, "ButtonFolder", "Folder", {8, 318, 336, 26});
    ButtonFolder->setToolTip(QStringLiteral("Set save folder here"));

    EditName = new QLineEdit(QStringLiteral("FileName"), this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(8, 350, 336, 24);

    for (std::size_t i = 0; i < kKeypad.size(); ++i) {
        const KeypadKey& key = kKeypad[i];
        QRect cell;
        if (i < 3 || i == 15) {
            const int slot = i == 15 ? 3 : static_cast<int>(i);
            cell = QRect(8 + slot * 85, kKeypadTop, 81, kKeyHeight);
        } else {
            const int digit = static_cast<int>(i) - 3;  // 0..11
            cell = QRect(8 + (digit % 6) * 56, kKeypadTop + (1 + digit / 6) * 30, 52, kKeyHeight);
        }
        QPushButton* button = makeButton(this, key.name, key.caption, cell);
        this->*key.button = button;
        const QString caption = button->text();
        const KeyAction action = key.action;
        connect(button, &QPushButton::clicked, this, [this, caption, action] {
            switch (action) {
                case KeyAction::Replace:
                    EditName->setText(caption);
                    break;
                case KeyAction::Append:
                    EditName->setText(EditName->text() + caption);
                    break;
                case KeyAction::Clear:
                    EditName->clear();
                    break;
            }
        });
    }
    QFont clearFont = Button16->font();
    clearFont.setBold(true);
    clearFont.setStrikeOut(true);
    Button16->setFont(clearFont);

    CheckBoxDark = makeCheckBox(this, "CheckBoxDark", "Capture DarkFrame", {8, 474, 168, 20});
    CheckBoxHighSpeed =
        makeCheckBox(this, "CheckBoxHighSpeed", "High Readout Speed", {176, 474, 168, 20});
    CheckBoxLoop =
        makeCheckBox(this, "CheckBoxLoop", "Color Wheel Loop Capture", {8, 500, 200, 20});

    SpinLoop = new QSpinBox(this);
    SpinLoop->setObjectName(QStringLiteral("SpinLoop"));
    SpinLoop->setGeometry(220, 498, 60, 24);
    SpinLoop->setRange(2, 50);
    SpinLoop->setValue(2);

    ButtonSTART = makeButton(this, "ButtonSTART", "Start", {8, 530, 164, 30});
    ButtonSTOP = makeButton(this, "ButtonSTOP", "Force STOP", {180, 530, 164, 30});

    StatusBar1 = new vesto::NumberedStatusBar({60, 100, 50}, this, QStringLiteral("Panel"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, kClientHeight - 20, kClientWidth, 20);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const char* caption : kQuickExposures) {
        QString text = QString::fromUtf8(caption);
        QAction* action = PopupMenu1->addAction(text);
        text.chop(1);  // the value without its "s"
        connect(action, &QAction::triggered, this, [this, text] { SetExposureCell(text); });
    }
    connect(Grid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Grid1->viewport()->mapToGlobal(at)); });

    FolderDialog = makeFileDialog(this, "FolderDialog", QFileDialog::Directory);
    FolderDialog->setOption(QFileDialog::ShowDirsOnly);
    const QString planFilter = QStringLiteral("Planner File(*.PLN)");
    OpenDialog1 = makeFileDialog(this, "OpenDialog1", QFileDialog::ExistingFile);
    OpenDialog1->setNameFilter(planFilter);
    SaveDialog1 = makeFileDialog(this, "SaveDialog1", QFileDialog::AnyFile);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setNameFilter(planFilter);

    connect(ButtonAddRow, &QPushButton::clicked, this, &TFormPlaner::ButtonAddRowClick);
    connect(CheckBoxLoop, &QCheckBox::toggled, this, &TFormPlaner::CheckBoxLoopClick);
    connect(Grid1, &QTableWidget::currentCellChanged, this, &TFormPlaner::Grid1SelectCell);
    CheckBoxLoopClick();
}

void TFormPlaner::fillLine(int row) {
    Grid1->setItem(row, ColNumber, fixedCell(QString::number(row), palette()));
    auto* use = new QTableWidgetItem();
    use->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    use->setCheckState(Qt::Unchecked);
    Grid1->setItem(row, ColUse, use);
    for (std::size_t i = 0; i < kNewLine.size(); ++i)
        Grid1->setItem(row, ColBin + static_cast<int>(i),
                       new QTableWidgetItem(QString::fromUtf8(kNewLine[i])));
}

QString TFormPlaner::PlanStatus() const {
    return StatusBar1->panelText(0);
}

void TFormPlaner::setPlanStatus(const QString& status) {
    StatusBar1->setPanelText(0, status);
}

void TFormPlaner::ButtonAddRowClick() {
    const int row = Grid1->rowCount();
    Grid1->insertRow(row);
    fillLine(row);
}

void TFormPlaner::CheckBoxLoopClick() {
    const bool loop = CheckBoxLoop->isChecked();
    Shape1->setVisible(loop);
    SpinLoop->setEnabled(loop);
}

void TFormPlaner::Shape1MouseDown() {
    const QColor now = Shape1->palette().color(QPalette::Window);
    for (std::size_t i = 0; i < kShapeCycle.size(); ++i) {
        if (now != QColor(kShapeCycle[i])) continue;
        QPalette shapePalette = Shape1->palette();
        shapePalette.setColor(QPalette::Window, kShapeCycle[(i + 1) % kShapeCycle.size()]);
        Shape1->setPalette(shapePalette);
        return;
    }
}

void TFormPlaner::Grid1SelectCell(int row, int column) {
    selectedRow_ = row;
    selectedColumn_ = column;
}

void TFormPlaner::SetExposureCell(const QString& text) {
    if (!Grid1->hasFocus() || selectedColumn_ != ColExpTime || selectedRow_ < 1) return;
    if (QTableWidgetItem* cell = Grid1->item(selectedRow_, selectedColumn_)) cell->setText(text);
}

bool TFormPlaner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Shape1 && event->type() == QEvent::MouseButtonPress) {
        Shape1MouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPlaner::closeEvent(QCloseEvent* event) {
    CheckBoxDark->setChecked(false);
    QWidget::closeEvent(event);
}
