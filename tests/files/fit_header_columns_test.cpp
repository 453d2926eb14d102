// The FIT header editor's columns: sized to their content at creation as
// before, widened for a typed value, dragged by their borders, fitted by a
// double click on a border, and a value the column cuts short shown whole
// as a tooltip. Each case runs in a fresh folder without "FITHEADER.csv".
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "files/form_fit_header.h"
#include "widgets/grid_columns.h"

namespace {

// The x of a column's right border in the grid's viewport.
int borderOf(const QTableWidget* grid, int column) {
    return grid->columnViewportPosition(column) + grid->columnWidth(column);
}

// The middle of a cell, in the viewport.
QPoint cellCentre(const QTableWidget* grid, int row, int column) {
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// The tooltip the grid shows with the pointer resting on a cell, or "".
QString tooltipAt(QTableWidget* grid, int row, int column) {
    // A tooltip fades out a moment after it is hidden.
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(20);
    const QPoint at = cellCentre(grid, row, column);
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class FitHeaderColumnsTest : public QObject {
    Q_OBJECT

    QString home_;
    std::unique_ptr<QTemporaryDir> folder_;

private slots:
    void init() {
        home_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(folder_->path()));
    }
    void cleanup() {
        QToolTip::hideText();
        QDir::setCurrent(home_);
        folder_.reset();
    }

    // At creation every column is its content's width plus 2 pixels.
    void columnsFitTheirContentAtCreation() {
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        for (int column = 0; column < 4; ++column) {
            const int shown = grid->columnWidth(column);
            grid->resizeColumnToContents(column);
            QCOMPARE(shown, grid->columnWidth(column) + 2);
        }
    }

    void aTypedValueWidensItsColumnUpToALimit() {
        TFormfitheader form;
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableWidget* grid = form.advstrngridfit;
        const int before = grid->columnWidth(1);
        const QString object = "NGC 7000, the North America Nebula";
        // Typed in the cell as a user does: the editor is wide enough to read.
        grid->setCurrentCell(3, 1);
        QTest::keyClicks(grid, "N");
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QVERIFY(editor->width() >= vesto::GridColumns::kMinimumEditor);
        editor->setText(object);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid->item(3, 1)->text(), object);  // committed once the editor closes
        QVERIFY(grid->columnWidth(1) > before);
        QVERIFY(grid->columnWidth(1) >= grid->fontMetrics().horizontalAdvance(object));
        QCOMPARE(tooltipAt(grid, 3, 1), QString());  // it fits: no tooltip

        // A very long value: the column stops at the limit, the tooltip shows it all.
        const QString history = QString("calibrated with darks and flats; ").repeated(8);
        grid->item(7, 1)->setText(history);
        QCOMPARE(grid->columnWidth(1), vesto::GridColumns::kWidestFit);
        QCOMPARE(tooltipAt(grid, 7, 1), history);
        QCOMPARE(tooltipAt(grid, 5, 2), QString());  // "TSTRING" fits
        // A shorter value later does not narrow the column.
        grid->item(7, 1)->setText("bias");
        QCOMPARE(grid->columnWidth(1), vesto::GridColumns::kWidestFit);
    }

    void bordersDragAndDoubleClickFits() {
        TFormfitheader form;
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableWidget* grid = form.advstrngridfit;
        QWidget* viewport = grid->viewport();
        const int fitted = grid->columnWidth(3);
        const int y = cellCentre(grid, 3, 0).y();

        // Dragging the description column's right border 40 pixels left.
        const int border = borderOf(grid, 3);
        QTest::mousePress(viewport, Qt::LeftButton, {}, {border - 1, y});
        QTest::mouseMove(viewport, {border - 41, y});
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, {border - 41, y});
        QCOMPARE(grid->columnWidth(3), fitted - 40);
        QCOMPARE(grid->item(3, 3)->text(), QString("Camera model"));  // nothing edited

        // The Value column dragged wider; a click inside a cell still selects it.
        const int valueBorder = borderOf(grid, 1);
        const int valueWidth = grid->columnWidth(1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, {valueBorder + 2, y});
        QTest::mouseMove(viewport, {valueBorder + 102, y});
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, {valueBorder + 102, y});
        QCOMPARE(grid->columnWidth(1), valueWidth + 100);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(grid, 7, 2));
        QCOMPARE(grid->currentRow(), 7);
        QCOMPARE(grid->currentColumn(), 2);

        // A double click on the border fits the column again.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, {borderOf(grid, 3), y});
        QCOMPARE(grid->columnWidth(3), fitted);
        // Not narrower than a sliver.
        const int keyBorder = borderOf(grid, 0);
        QTest::mousePress(viewport, Qt::LeftButton, {}, {keyBorder, y});
        QTest::mouseMove(viewport, {0, y});
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, {0, y});
        QCOMPARE(grid->columnWidth(0), vesto::GridColumns::kMinimumWidth);
    }
};

QTEST_MAIN(FitHeaderColumnsTest)
#include "fit_header_columns_test.moc"
