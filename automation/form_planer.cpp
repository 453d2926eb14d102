/*
 * Builds the planner window, lets the user edit a table of capture lines and turns that table into
 * a script file. Saving, loading and starting all cross between the Qt table and vesto::PlanGrid
 * through gridSnapshot and setGrid. Start checks the save location and the table, writes the
 * script and only then sets status panel 0 to the begin text; that panel holds the plan's state.
 * offerResume begins an interrupted plan through the same panel, with the frames already done kept
 * for takeResumeFrames. The recolouring_ flag silences the tick handler while the program itself
 * changes cells.
 */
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
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <Qt>
#include <array>
#include <filesystem>

#include "app/main_settings.h"
#include "automation/plan_file.h"
#include "automation/plan_journal.h"
#include "automation/plan_run.h"
#include "files/fits_writer.h"
#include "widgets/numbered_status_bar.h"

namespace {

constexpr int kClientWidth = 352;
constexpr int kClientHeight = 588;

const auto& kHeaders = vesto::kPlanHeaders;
const auto& kNewLine = vesto::kNewLineCells;
constexpr const char* kConfirmCaption = "Please confirm before capture";
constexpr const char* kDarkWarning =
    "Warn:This is dark frame capture.The shutter will not open during exposuring";
constexpr const char* kHighSpeedWarning = "Warn:High Readout Speed will increase readout noise";
constexpr const char* kUnwritableFolder =
    "This folder can not be writen,Please select another folder";
// Columns 0 to 5; column 6 keeps the grid's default width.
constexpr std::array<int, 6> kColumnWidths = {20, 35, 35, 70, 50, 40};
constexpr int kDefaultColumnWidth = 64;
constexpr int kRowHeight = 24;

// The last character of each text is cut off to get the cell value, so an entry must end in
// exactly one unit letter.
constexpr std::array<const char*, 18> kQuickExposures = {
    "1s",   "5s",   "10s",  "30s",   "60s",   "90s", "120s",  "180s", "240s",
    "300s", "600s", "900s", "1200s", "1800s", "0s",  "0.01s", "0.1s", "0.5s"};

// Replace starts a new name and Append extends the present one: M, 4, 2 gives "M42", and NGC
// pressed after that leaves just "NGC".
enum class KeyAction { Replace, Append, Clear };
// The pointer to member lets this constant table say which field of the window receives the
// button, before any window exists.
struct KeypadKey {
    QPushButton* TFormPlaner::*button;
    const char* name;
    const char* caption;
    KeyAction action;
};
// The order matters: the constructor places keys by index, 0 to 2 and 15 in the top row and 3 to
// 14 in the two rows below.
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

// With only the enabled flag the cell can be neither selected nor edited. The button colours of
// the palette make it look like a header, since the table's own headers are hidden.
QTableWidgetItem* fixedCell(const QString& text, const QPalette& palette) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(palette.button());
    item->setForeground(palette.buttonText());
    return item;
}

QColor qColour(vesto::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// The editor of each column: BIN a spin box 1-2 and Repeat 1-999 (both set to
// 1 as they open), ExpTime a decimal number, CFW a spin box 0-5, Delay plain
// text; the fixed row and column are not edited.
class PlanCellEditors final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each editor belongs to the parent that the view passes in, and the validator belongs to its
    // line edit, so they go together. The pattern for ExpTime also accepts an empty text and a
    // lone point, so the cell's text must not be taken for a number unchecked.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        switch (index.column()) {
            case TFormPlaner::ColBin:
                return spin(parent, 1, 2);
            case TFormPlaner::ColRepeat:
                return spin(parent, 1, 999);
            case TFormPlaner::ColCfw:
                return spin(parent, 0, 5);
            case TFormPlaner::ColExpTime: {
                auto* edit = new QLineEdit(parent);
                edit->setObjectName(QStringLiteral("ExpTimeEditor"));
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edit));
                return edit;
            }
            default:
                return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // A Repeat cell holding 20 opens at 1, and committing it untouched stores 1. A CFW cell
        // opens with its own value: text that is no number becomes 0, and the spin box limits a
        // larger number to 5.
        if (auto* box = qobject_cast<QSpinBox*>(editor)) {
            const int column = index.column();
            if (column == TFormPlaner::ColBin || column == TFormPlaner::ColRepeat)
                box->setValue(1);
            else
                box->setValue(index.data().toString().toInt());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QSpinBox*>(editor)) {
            // Digits still being typed are taken over first, so value() is what the user sees. It
            // is stored as text, like the other cells.
            box->interpretText();
            model->setData(index, QString::number(box->value()));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    static QSpinBox* spin(QWidget* parent, int minimum, int maximum) {
        auto* box = new QSpinBox(parent);
        box->setObjectName(QStringLiteral("SpinEditor"));
        box->setRange(minimum, maximum);
        return box;
    }
};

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

// Each dialog is created once, owned by the window and run again at every use.
QFileDialog* makeFileDialog(QWidget* parent, const char* name, QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromUtf8(name));
    dialog->setFileMode(mode);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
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

    // Row 0 is the heading line and counts as a row, so plan lines start at row 1 and a line's row
    // index is also the number shown in it.
    Grid1 = new QTableWidget(kStartRowCount, kColumnCount, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setGeometry(8, 8, 326, 268);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(16);
    Grid1->setFont(gridFont);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    // The minimum has to be lowered before the widths are set, because a header makes no section
    // narrower than its minimum and the first column is only 20 pixels wide.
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
    // The table does not take ownership of a delegate; passing it as the parent is what ties their
    // lifetimes.
    Grid1->setItemDelegate(new PlanCellEditors(Grid1));
    for (int column = 0; column < kColumnCount; ++column)
        Grid1->setItem(0, column, fixedCell(QString::fromUtf8(kHeaders[column]), palette()));
    for (int row = 1; row < kStartRowCount; ++row) fillLine(row);
    for (std::size_t column = 0; column < kColumnWidths.size(); ++column)
        Grid1->setColumnWidth(static_cast<int>(column), kColumnWidths[column]);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(338, 8, 6, 268);
    // Without this the frame would not paint its Window colour. That colour is also the marker's
    // only state: Shape1MouseDown reads it back to find the next one.
    Shape1->setAutoFillBackground(true);
    QPalette shapePalette = Shape1->palette();
    shapePalette.setColor(QPalette::Window, QColor(Qt::yellow));
    Shape1->setPalette(shapePalette);
    // A frame has no clicked signal, so its mouse presses are picked up in eventFilter.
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
            // Six keys to a row. Index 3 gives digit 0 at x 8, y 410; index 9 gives digit 6, which
            // starts the next row at x 8, y 440; index 14 gives digit 11 at x 288, y 440.
            const int digit = static_cast<int>(i) - 3;  // 0..11
            cell = QRect(8 + (digit % 6) * 56, kKeypadTop + (1 + digit / 6) * 30, 52, kKeyHeight);
        }
        QPushButton* button = makeButton(this, key.name, key.caption, cell);
        // Stores the button in its named member, which the code after the loop relies on when it
        // restyles Button16.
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
    // The count starts at 2 because a single pass is expressed by leaving the loop box unticked;
    // Start then passes 1.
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
        // The action takes its text before the unit is cut, so the menu shows "0.01s" while the
        // cell receives "0.01".
        QAction* action = PopupMenu1->addAction(text);
        text.chop(1);  // the value without its "s"
        connect(action, &QAction::triggered, this, [this, text] { SetExposureCell(text); });
    }
    // For a scroll area such as the table the position is given in viewport coordinates, so it is
    // the viewport that must map it to the screen.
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
    // itemChanged also comes for changes of text and colour, so UserRole keeps the tick last dealt
    // with. On a tick the state is true and the role false; setting the role emits itemChanged
    // again, but that nested call finds both equal and returns, and the line is coloured once.
    connect(Grid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != ColUse || recolouring_) return;
        const bool checked = item->checkState() == Qt::Checked;
        if (item->data(Qt::UserRole).toBool() == checked) return;
        item->setData(Qt::UserRole, checked);
        Grid1CheckBoxChange(item->row());
    });
    connect(ButtonFolder, &QPushButton::clicked, this, &TFormPlaner::ButtonFolderClick);
    connect(ButtonSaveTable, &QPushButton::clicked, this, &TFormPlaner::ButtonSaveTableClick);
    connect(ButtonLoadTable, &QPushButton::clicked, this, &TFormPlaner::ButtonLoadTableClick);
    connect(ButtonSTART, &QPushButton::clicked, this, &TFormPlaner::ButtonSTARTClick);
    connect(ButtonSTOP, &QPushButton::clicked, this, &TFormPlaner::ButtonSTOPClick);
    // Only the user's clicks warn; closing the window unchecks in silence.
    connect(CheckBoxDark, &QCheckBox::clicked, this, &TFormPlaner::CheckBoxDarkClick);
    connect(CheckBoxHighSpeed, &QCheckBox::clicked, this, &TFormPlaner::CheckBoxHighSpeedClick);
    // The box starts unticked and has sent no signal, so this direct call hides the marker and
    // disables the count to match.
    CheckBoxLoopClick();
}

// Fills a row that already exists; the table owns the items. State and UserRole of the tick agree
// before the item goes in, so the itemChanged handler finds nothing to do. The remaining texts go
// from ColBin onwards and keep the default flags, which allow editing.
void TFormPlaner::fillLine(int row) {
    Grid1->setItem(row, ColNumber, fixedCell(QString::number(row), palette()));
    auto* use = new QTableWidgetItem();
    use->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    use->setCheckState(Qt::Unchecked);
    use->setData(Qt::UserRole, false);
    Grid1->setItem(row, ColUse, use);
    for (std::size_t i = 0; i < kNewLine.size(); ++i)
        Grid1->setItem(row, ColBin + static_cast<int>(i),
                       new QTableWidgetItem(QString::fromUtf8(kNewLine[i])));
}

QString TFormPlaner::PlanStatus() const {
    return StatusBar1->panelText(0);
}

// This text is more than a display: Start, STOP and a resumed plan announce themselves by it, and
// PlanStatus reads it back.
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

// The index wraps round, so yellow, the last colour and the one shown at first, is followed by
// blue.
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

// Remembers the current cell for the exposure menu. Qt passes -1 when there is no current cell,
// which the row test in SetExposureCell turns away.
void TFormPlaner::Grid1SelectCell(int row, int column) {
    selectedRow_ = row;
    selectedColumn_ = column;
}

// The value goes to the current cell, not to the point where the menu was opened, and only if the
// table has the focus and that cell is an ExpTime cell below the heading. The item may be null if
// the remembered row has since gone, for instance after a shorter table was loaded.
void TFormPlaner::SetExposureCell(const QString& text) {
    if (!Grid1->hasFocus() || selectedColumn_ != ColExpTime || selectedRow_ < 1) return;
    if (QTableWidgetItem* cell = Grid1->item(selectedRow_, selectedColumn_)) cell->setText(text);
}

// A press on the marker is used up here; everything else takes the normal path.
bool TFormPlaner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Shape1 && event->type() == QEvent::MouseButtonPress) {
        Shape1MouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The dark choice does not outlast the window being open: it must be made again after a close. The
// high speed box keeps its tick.
void TFormPlaner::closeEvent(QCloseEvent* event) {
    CheckBoxDark->setChecked(false);
    QWidget::closeEvent(event);
}

void TFormPlaner::showBox(const char* caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(caption), text, QMessageBox::Ok, this);
    box.exec();
}

// Copies the whole table, heading row and number column included, so what is saved or checked has
// the same row indexes as the screen. A position without an item keeps a default cell.
vesto::PlanGrid TFormPlaner::gridSnapshot() const {
    vesto::PlanGrid grid;
    grid.rows = Grid1->rowCount();
    grid.columns = Grid1->columnCount();
    for (int column = 0; column < grid.columns; ++column)
        grid.columnWidths.push_back(Grid1->columnWidth(column));
    for (int row = 0; row < grid.rows; ++row) grid.rowHeights.push_back(Grid1->rowHeight(row));
    // The cells must exist before the loop below fills them through grid.cell.
    grid.cells.resize(static_cast<std::size_t>(grid.rows * grid.columns));
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const QTableWidgetItem* item = Grid1->item(row, column);
            if (!item) continue;
            vesto::GridCell& cell = grid.cell(row, column);
            cell.text = item->text().toStdString();
            cell.hasCheckBox = (item->flags() & Qt::ItemIsUserCheckable) != 0;
            cell.checked = cell.hasCheckBox && item->checkState() == Qt::Checked;
            // An item without a brush would report black as its colour. Leaving the optional
            // colour empty instead lets setGrid give the cell its plain background back.
            if (item->background().style() != Qt::NoBrush) {
                const QColor c = item->background().color();
                cell.colour = vesto::Rgb{static_cast<std::uint8_t>(c.red()),
                                         static_cast<std::uint8_t>(c.green()),
                                         static_cast<std::uint8_t>(c.blue())};
            }
        }
    }
    return grid;
}

// The row count follows the grid, while the table's column count stays and surplus grid columns
// are ignored. The grid must carry a width for each column used here and a height for each row.
// The flag goes up first because setting a tick emits itemChanged, whose handler would otherwise
// recolour the line halfway through.
void TFormPlaner::setGrid(const vesto::PlanGrid& grid) {
    recolouring_ = true;
    Grid1->setRowCount(grid.rows);
    for (int column = 0; column < grid.columns && column < Grid1->columnCount(); ++column)
        Grid1->setColumnWidth(column, grid.columnWidths[static_cast<std::size_t>(column)]);
    for (int row = 0; row < grid.rows; ++row) {
        Grid1->setRowHeight(row, grid.rowHeights[static_cast<std::size_t>(row)]);
        for (int column = 0; column < grid.columns && column < Grid1->columnCount(); ++column) {
            const vesto::GridCell& cell = grid.cell(row, column);
            QTableWidgetItem* item = Grid1->item(row, column);
            if (!item) {
                // Rows added by setRowCount come without items. The heading row and the number
                // column get cells that cannot be edited, the others ordinary ones.
                item = row == 0 || column == ColNumber ? fixedCell(QString(), palette())
                                                       : new QTableWidgetItem();
                Grid1->setItem(row, column, item);
            }
            item->setText(QString::fromStdString(cell.text));
            if (cell.hasCheckBox) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(cell.checked ? Qt::Checked : Qt::Unchecked);
                // The role must follow the state. If it stayed false beside a loaded tick, the
                // user's next untick would look like no change and the line would keep its used
                // colour.
                item->setData(Qt::UserRole, cell.checked);
            } else if ((item->flags() & Qt::ItemIsUserCheckable) != 0) {
                // Dropping the flag alone would leave a box drawn, since the view draws one for as
                // long as the role holds a value; an invalid variant removes it.
                item->setData(Qt::CheckStateRole, QVariant());
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            item->setBackground(cell.colour ? QBrush(qColour(*cell.colour)) : QBrush());
        }
    }
    recolouring_ = false;
}

// Setting a background emits itemChanged for each cell, which the flag keeps from the tick
// handler. The flag is simply cleared at the end, so a call from inside setGrid would lift that
// method's guard too early.
void TFormPlaner::colourLine(int row, vesto::Rgb colour) {
    recolouring_ = true;
    for (int column = 0; column < Grid1->columnCount(); ++column)
        if (QTableWidgetItem* item = Grid1->item(row, column)) item->setBackground(qColour(colour));
    recolouring_ = false;
}

// Reached after the role has been updated, so the colour follows the new tick.
void TFormPlaner::Grid1CheckBoxChange(int row) {
    const QTableWidgetItem* use = Grid1->item(row, ColUse);
    if (!use) return;
    colourLine(
        row, use->checkState() == Qt::Checked ? vesto::kUsedLineColour : vesto::kUnusedLineColour);
}

// Script and journal both lie beside the settings file, so offerResume finds the pair that belongs
// to these settings.
std::string TFormPlaner::scriptPath() {
    return (std::filesystem::path(vesto::settingsFilePath()).parent_path() / vesto::kScriptFileName)
        .string();
}

std::string TFormPlaner::journalPath() {
    return (std::filesystem::path(vesto::settingsFilePath()).parent_path() /
            vesto::kPlanJournalFileName)
        .string();
}

// Reading clears the count, so one resume skips frames once and a later plan starts from its first
// frame.
long long TFormPlaner::takeResumeFrames() {
    const long long frames = resumeFrames_;
    resumeFrames_ = 0;
    return frames;
}

void TFormPlaner::ButtonFolderClick() {
    if (FolderDialog->exec() != QDialog::Accepted) return;
    const QStringList chosen = FolderDialog->selectedFiles();
    if (chosen.isEmpty()) return;
    QString folder = chosen.first();
    // The button's caption is where the folder is kept, and Start joins it to the name without a
    // separator. "/data/night" becomes "/data/night/", which with the name "M42" gives
    // "/data/night/M42".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    ButtonFolder->setText(folder);
}

void TFormPlaner::CheckBoxDarkClick() {
    if (CheckBoxDark->isChecked()) showBox(kConfirmCaption, QString::fromUtf8(kDarkWarning));
}

void TFormPlaner::CheckBoxHighSpeedClick() {
    if (CheckBoxHighSpeed->isChecked())
        showBox(kConfirmCaption, QString::fromUtf8(kHighSpeedWarning));
}

// The table is saved as it stands, ticks and colours included, without the check that Start makes,
// so an unfinished plan can be kept. A cancelled dialog changes nothing.
void TFormPlaner::ButtonSaveTableClick() {
    if (SaveDialog1->exec() != QDialog::Accepted) return;
    const QStringList chosen = SaveDialog1->selectedFiles();
    if (chosen.isEmpty()) return;
    const vesto::PlanFileSave saved =
        vesto::savePlanFile(vesto::planFileNameFor(chosen.first().toStdString()), gridSnapshot());
    if (!saved.written) showBox("ERROR", QString::fromStdString(saved.message));
}

void TFormPlaner::ButtonLoadTableClick() {
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty()) return;
    const vesto::PlanFileRead read = vesto::loadPlanFile(chosen.first().toStdString());
    // A file that cannot be used leaves the table as it was.
    if (!read.grid) {
        showBox("ERROR", QString::fromStdString(read.message));
        return;
    }
    // Replaces the table, including the number of rows. The values are not checked until Start.
    setGrid(*read.grid);
}

// Each step that fails shows its message and returns with the status untouched, so the begin text
// appears only when the location is writable, the table has passed and the script is on disk.
void TFormPlaner::ButtonSTARTClick() {
    const std::string path = (ButtonFolder->text() + EditName->text()).toStdString();
    if (!vesto::ProbeSaveLocation(path).writable()) {
        showBox("ERROR", QString::fromUtf8(kUnwritableFolder));
        return;
    }
    vesto::PlanGrid grid = gridSnapshot();
    // The check works on the copy and may alter it, which is why the copy goes back into the
    // table. If no offeredBins function has been set, all four entries are passed as 1.
    const auto error =
        vesto::CheckPlanTable(grid, offeredBins ? offeredBins() : vesto::OfferedBins{1, 1, 1, 1});
    // The lines checked before a bad cell keep what the check did to them.
    setGrid(grid);
    Grid1->viewport()->update();
    if (error) {
        showBox("ERROR", QString::fromStdString(error->message));
        return;
    }
    const vesto::PlanScript script =
        vesto::scriptFromGrid(grid, path, CheckBoxLoop->isChecked() ? SpinLoop->value() : 1);
    // The script has to be written before the status changes, because the begin text announces a
    // plan that is ready to be read.
    if (const vesto::IniSaveResult saved = vesto::writePlanScriptFile(scriptPath(), script);
        !saved.written) {
        showBox("ERROR", QString::fromStdString(saved.message));
        return;
    }
    // Clears a count left by a resume that was never taken, which would otherwise make the new
    // plan start in the middle.
    resumeFrames_ = 0;
    setPlanStatus(QString::fromUtf8(vesto::kPlanBegin));
}

// Only the status text changes here; the script, the journal and the table stay as they are.
void TFormPlaner::ButtonSTOPClick() {
    setPlanStatus(QString::fromUtf8(vesto::kPlanForceStop));
}

// Does nothing if there is no journal. One that cannot be used, or that belongs to another plan,
// is reported and left on disk; only a refusal of the offer removes it.
void TFormPlaner::offerResume() {
    const vesto::PlanJournalState journal = vesto::readPlanJournal(journalPath());
    if (!journal.present) return;
    if (!journal.usable()) {
        showBox("ERROR", QString::fromStdString(journal.message));
        return;
    }
    const vesto::PlanScript script = vesto::loadPlanScript(vesto::IniFile::load(scriptPath()));
    // The number of frames done means something only for the very plan it was counted in. If the
    // script has been replaced since, skipping that many frames would leave out the wrong ones.
    if (vesto::planIdentity(script) != journal.identity) {
        showBox("ERROR", QString::fromStdString("The interrupted plan's journal " + journalPath() +
                                                " does not belong to the plan in " + scriptPath() +
                                                "; it was left as it is."));
        return;
    }
    // The arguments fill %1, %2 and %3 in turn. The path comes last, so a percent sign in it
    // cannot be taken for a placeholder still to be filled.
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Please confirm it"),
        QStringLiteral("A capture plan was interrupted after %1 of %2 frames "
                       "(the last saved: %3).\nResume it from the next frame?")
            .arg(journal.framesDone)
            .arg(journal.planFrames)
            .arg(journal.savedPaths.empty() ? QStringLiteral("none")
                                            : QString::fromStdString(journal.savedPaths.back())),
        QMessageBox::Yes | QMessageBox::No, this);
    // Escape counts as No here, so closing the question also deletes the journal and this plan is
    // not offered again.
    if (box.exec() != QMessageBox::Yes) {
        // The frames stay; only the record of the plan goes.
        std::filesystem::remove(journalPath());
        return;
    }
    // The count is set before the status, so that it is ready once the begin text shows: after 12
    // of 40 frames, 12 are handed out. The script is not rewritten, as the one on disk has just
    // been matched.
    resumeFrames_ = journal.framesDone;
    setPlanStatus(QString::fromUtf8(vesto::kPlanBegin));
}
