/*
 * Builds the window that edits the table of user keywords and keeps that table in step with a CSV
 * file. The constructor fills every grid cell with an item, loads the file into the grid, puts the
 * default rows over it and reports a file that is damaged or cannot be read. From then on the grid
 * holds the only copy of the table: table() and setTable() carry it out and in, and the default
 * rows, the user keywords and the save at close all go through them. A failed read sets a flag
 * that turns the save at close off.
 */
#include "files/form_fit_header.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qt>

#include "widgets/grid_columns.h"

namespace {

constexpr int kPadding = 2;  // added to each column's content width

}  // namespace

TFormfitheader::TFormfitheader(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Formfitheader"));
    setWindowTitle(QStringLiteral("FIT HEADER"));
    resize(560, 600);

    advstrngridfit = new QTableWidget(kRowCount, kColumnCount, this);
    advstrngridfit->setObjectName(QStringLiteral("advstrngridfit"));
    advstrngridfit->horizontalHeader()->hide();
    advstrngridfit->verticalHeader()->hide();
    // One text line plus 6 pixels, so a 16 pixel font gives rows of 22. It is the minimum as well
    // as the default height.
    const int rowHeight = advstrngridfit->fontMetrics().height() + 6;
    advstrngridfit->verticalHeader()->setMinimumSectionSize(rowHeight);
    advstrngridfit->verticalHeader()->setDefaultSectionSize(rowHeight);
    advstrngridfit->setSelectionMode(QAbstractItemView::SingleSelection);
    advstrngridfit->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    // QTableWidget::item() returns null for a cell that was never set, and table() and setTable()
    // use its result unchecked. So every cell gets an item here, before the first setTable()
    // below.
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            auto* item = new QTableWidgetItem();
            // The title row and the keyword column are headings, not for editing.
            if (row == 0 || column == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
                item->setForeground(palette().buttonText());
            }
            advstrngridfit->setItem(row, column, item);
        }
    }
    FitHeaderFileNote = new QLabel(this);
    FitHeaderFileNote->setObjectName(QStringLiteral("FitHeaderFileNote"));
    FitHeaderFileNote->setWordWrap(true);
    FitHeaderFileNote->setContentsMargins(6, 4, 6, 4);
    FitHeaderFileNote->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FitHeaderFileNote);
    layout->addWidget(advstrngridfit);

    const vesto::FitHeaderLoad load = vesto::loadFitHeaderFile(vesto::kFitHeaderFileName);
    setTable(load.table);
    // Must follow setTable(): the other way round, the file's titles and default keywords would
    // win over the built-in ones. The column widths are also measured here, on the loaded values.
    loadDefaultRows();
    // Columns the user can drag wider or narrower, that widen for a typed
    // value, and long values shown whole as tooltips.
    new vesto::GridColumns(advstrngridfit, kPadding);
    if (load.status == vesto::FitHeaderLoadStatus::CannotRead) {
        // Saved at close, the defaults would take the place of the user's table.
        fileUnreadable_ = true;
        FitHeaderFileNote->setText(
            QStringLiteral("Cannot read ") + QString::fromStdString(load.message) +
            QStringLiteral(". The file is left as it is: closing this window does not save "
                           "the table to it."));
        FitHeaderFileNote->show();
        showFileProblem(QStringLiteral("Cannot read ") + QString::fromStdString(load.message));
    } else if (load.status == vesto::FitHeaderLoadStatus::Damaged)
        showFileProblem(QStringLiteral("Damaged file, the readable rows were loaded: ") +
                        QString::fromStdString(load.message));
}

void TFormfitheader::loadDefaultRows() {
    vesto::FitHeaderTable cells = table();
    vesto::applyDefaultRows(cells);
    setTable(cells);
    // Widths fit the longest cell first, then grow by kPadding: a content width of 80 becomes 82.
    advstrngridfit->resizeColumnsToContents();
    for (int column = 0; column < kColumnCount; ++column)
        advstrngridfit->setColumnWidth(column, advstrngridfit->columnWidth(column) + kPadding);
}

// Text leaves the grid as UTF-8 and setTable() reads it as UTF-8, so non-ASCII cells survive the
// round trip in loadDefaultRows().
vesto::FitHeaderTable TFormfitheader::table() const {
    vesto::FitHeaderTable cells;
    for (int row = 0; row < kRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            cells.at(row, column) = advstrngridfit->item(row, column)->text().toStdString();
    return cells;
}

void TFormfitheader::setTable(const vesto::FitHeaderTable& cells) {
    for (int row = 0; row < kRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            advstrngridfit->item(row, column)
                ->setText(QString::fromStdString(cells.at(row, column)));
}

// Taken from the grid at each call, so an edit counts before it is saved.
std::vector<vesto::UserKeyword> TFormfitheader::userKeywords() const {
    return vesto::userKeywordsOf(table());
}

void TFormfitheader::closeEvent(QCloseEvent* event) {
    // Set only for a file that cannot be read. After a damaged one the save goes ahead, with the
    // rows that could be read.
    if (fileUnreadable_) {
        event->accept();
        return;
    }
    const vesto::FitHeaderSave save = vesto::saveFitHeaderFile(vesto::kFitHeaderFileName, table());
    if (save.status != vesto::FitHeaderSaveStatus::Saved)
        showFileProblem(QStringLiteral("Cannot write ") + QString::fromStdString(save.message));
    // Accepted after a failed save too: the error is shown, but the window still closes.
    event->accept();
}

// Shown without blocking: the window is made at program start, before the
// message loop runs.
void TFormfitheader::showFileProblem(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("ERROR"), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("FitHeaderFileError"));
    // show() returns at once, so the box must outlive this call. It frees itself when closed, or
    // goes with its parent window.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
