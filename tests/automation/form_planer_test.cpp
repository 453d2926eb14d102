// The planner window as the user drives it: a fresh table, Add Row, the name
// keypad, the quick exposure values, the editors, line colours, the loop
// marker, the warnings, the folder, Save Table / Load Table through their
// dialogs, and Start (check, "Script.ini", "Begin") with its refusals.
#include "automation/form_planer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/main_settings.h"
#include "automation/plan_file.h"
#include "tests/automation/box_answerer.h"
#include "widgets/numbered_status_bar.h"

namespace {

// Clicks through a real, visible planner window and reads the results back from its table cells,
// its status text and the files it writes. Each test gets its own form and temporary folder, and
// the settings path points into that folder, so Script.ini lands there too. File dialogs and
// message boxes block the click that opens them, so their answers are arranged beforehand:
// answerFileDialog sets a timer that fires inside the dialog's own event loop, and BoxAnswerer
// collects the texts of message boxes.
std::string slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Picks `path` in the next file dialog that opens, as a user types a name
// and presses the dialog's button. A message box met instead is answered
// and kept, so a test that goes wrong fails rather than waits.
QStringList unexpectedBoxes;
// Must be called before the click that opens the dialog, because that click does not return until
// the dialog closes. It looks every 10 ms and gives up after 400 further tries, about four
// seconds. The path is captured by value since the caller has moved on when the timer fires.
void answerFileDialog(const QString& path, int tries = 400) {
    QTimer::singleShot(10, [path, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            unexpectedBoxes << box->windowTitle() + ": " + box->text();
            box->button(QMessageBox::Ok)->click();
            // Returning without a new timer ends the search. The click under test can then finish,
            // and the kept text makes the comparison in the test fail.
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            if (tries > 0) answerFileDialog(path, tries - 1);
            return;
        }
        // The folder first, then the name typed in its name box, as a user
        // does: the dialog does not overwrite the box while it has the focus.
        const QFileInfo chosen(path);
        dialog->setDirectory(chosen.absolutePath());
        dialog->selectFile(chosen.fileName());
        // "fileNameEdit" is the object name of the name box in Qt's own file dialog. The check
        // covers a dialog that has no such child.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            name->setText(chosen.fileName());
        // QFileDialog declares done() protected while QDialog has it public. The cast gets past
        // that, and as the function is virtual the file dialog's version still runs.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
}

// Reads the brush stored in the cell, not painted pixels, so neither selection nor focus affects
// the result.
QColor background(QTableWidget* grid, int row, int column) {
    return grid->item(row, column)->background().color();
}

}  // namespace

class FormPlanerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TFormPlaner> form_;

    // Row 0 holds the headings and column 0 the line numbers as ordinary cells, so line n of the
    // plan is simply row n.
    QString cell(int row, int column) const { return form_->Grid1->item(row, column)->text(); }
    // Writes the cell directly, past the column's editor. That is how the tests enter values an
    // editor would not take, such as "many" for a repeat count.
    void setCell(int row, int column, const char* text) {
        form_->Grid1->item(row, column)->setText(QString::fromUtf8(text));
    }
    // Flips the box, so a second call undoes the first. Changing the check state makes the table
    // report a changed item, as a click by the user would.
    void tickUse(int row) {
        QTableWidgetItem* use = form_->Grid1->item(row, TFormPlaner::ColUse);
        use->setCheckState(use->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Gives one line as text, the use box first and then columns 2 to 6: "x 4 0.01 999 0 0" is a
    // ticked line with binning 4, 0.01 s, 999 repeats and two zeros.
    QString line(int row) const {
        QString text = form_->Grid1->item(row, 1)->checkState() == Qt::Checked ? "x" : "-";
        for (int column = 2; column < 7; ++column) text += " " + cell(row, column);
        return text;
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vesto::setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        form_ = std::make_unique<TFormPlaner>();
        form_->show();
        // Mouse clicks, focus and visibility checks need a window that is really on screen, so the
        // test waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        // The form goes first, while its settings path and folder still exist.
        form_.reset();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    void aFreshTableAndAddRow() {
        // Ten lines and the heading row.
        QCOMPARE(form_->Grid1->rowCount(), 11);
        for (int row = 1; row <= 10; ++row) {
            QCOMPARE(cell(row, 0), QString::number(row));
            QCOMPARE(line(row), QStringLiteral("- 1 1 1 0 0"));
        }
        QCOMPARE(cell(0, 3), QStringLiteral("ExpTime(s)"));
        QTest::mouseClick(form_->ButtonAddRow, Qt::LeftButton);
        QCOMPARE(form_->Grid1->rowCount(), 12);
        QCOMPARE(cell(11, 0), QStringLiteral("11"));
        QCOMPARE(line(11), QStringLiteral("- 1 1 1 0 0"));
        QCOMPARE(form_->Grid1->columnWidth(3), 70);
    }

    void theKeypadEditsTheName() {
        QCOMPARE(form_->EditName->text(), QStringLiteral("FileName"));
        // Five presses give seven characters: one key enters "NGC" in place of the old name, and
        // the digits are appended.
        for (QPushButton* key :
             {form_->Button2, form_->Button10, form_->Button13, form_->Button13, form_->Button13})
            QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(form_->EditName->text(), QStringLiteral("NGC7000"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        // This key also replaces the whole name instead of adding to it.
        QCOMPARE(form_->EditName->text(), QStringLiteral("M"));
        for (QPushButton* key : {form_->Button4, form_->Button14, form_->Button15})
            QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(form_->EditName->text(), QStringLiteral("M1()"));
        QTest::mouseClick(form_->Button16, Qt::LeftButton);
        QCOMPARE(form_->EditName->text(), QString());
    }

    void quickValuesGoOnlyIntoTheSelectedExpTimeCell() {
        // Triggers the menu entry whose caption matches exactly, without opening the menu.
        auto choose = [&](const char* caption) {
            for (QAction* action : form_->PopupMenu1->actions())
                if (action->text() == caption) action->trigger();
        };
        // A widget can hold the input focus only in the active window, and the quick values depend
        // on that focus.
        form_->activateWindow();
        form_->Grid1->setFocus();
        form_->Grid1->setCurrentCell(3, TFormPlaner::ColExpTime);
        QVERIFY(form_->Grid1->hasFocus());
        choose("0.5s");
        QCOMPARE(cell(3, 3), QStringLiteral("0.5"));
        form_->Grid1->setCurrentCell(3, TFormPlaner::ColRepeat);
        choose("1800s");
        // With the Repeat column selected, neither that cell nor the exposure time beside it may
        // change.
        QCOMPARE(cell(3, 4), QStringLiteral("1"));
        QCOMPARE(cell(3, 3), QStringLiteral("0.5"));
        // Without the input focus nothing changes.
        form_->Grid1->setCurrentCell(2, TFormPlaner::ColExpTime);
        // The current cell is an exposure time again, so the lost focus is the one thing left that
        // can stop the value.
        form_->EditName->setFocus();
        choose("60s");
        QCOMPARE(cell(2, 3), QStringLiteral("1"));
    }

    void eachColumnHasItsEditor() {
        struct Case {
            int column;
            int minimum, maximum, value;  // of the spin box as it opens
        };
        setCell(2, TFormPlaner::ColCfw, "3");
        setCell(2, TFormPlaner::ColRepeat, "40");
        // The filter cell's 3 is taken over by its editor, while the repeat editor opens at 1
        // although the cell holds 40. The binning range ends at 2 here, where the test sets no
        // offeredBins.
        for (const Case& c : {Case{2, 1, 2, 1}, Case{4, 1, 999, 1}, Case{5, 0, 5, 3}}) {
            form_->Grid1->setCurrentCell(2, c.column);
            form_->Grid1->editItem(form_->Grid1->item(2, c.column));
            auto* spin = form_->Grid1->findChild<QSpinBox*>("SpinEditor");
            QVERIFY2(spin, qPrintable(QString::number(c.column)));
            QCOMPARE(spin->minimum(), c.minimum);
            QCOMPARE(spin->maximum(), c.maximum);
            QCOMPARE(spin->value(), c.value);
            QTest::keyClick(spin, Qt::Key_Escape);
            // Qt deletes a closed editor later, from the event loop. Without this wait the next
            // search by the same name could find the old one.
            QTRY_VERIFY(!form_->Grid1->findChild<QSpinBox*>("SpinEditor"));
        }
        form_->Grid1->setCurrentCell(2, TFormPlaner::ColExpTime);
        form_->Grid1->editItem(form_->Grid1->item(2, TFormPlaner::ColExpTime));
        auto* edit = form_->Grid1->findChild<QLineEdit*>("ExpTimeEditor");
        QVERIFY(edit);
        // Selected so that typing replaces the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, "2a.5");  // a letter is not taken
        QCOMPARE(edit->text(), QStringLiteral("2.5"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Return hands the text to the cell through the event loop, hence the retrying comparison.
        QTRY_COMPARE(cell(2, 3), QStringLiteral("2.5"));
    }

    void theUseBoxColoursItsLine() {
        tickUse(2);
        // All seven columns take the colour, including the line number.
        for (int column = 0; column < 7; ++column)
            QCOMPARE(background(form_->Grid1, 2, column), QColor(80, 50, 0));
        tickUse(2);
        QCOMPARE(background(form_->Grid1, 2, 4), QColor(20, 20, 20));
    }

    void loopCaptureShowsTheMarkerWhichCyclesItsColour() {
        QVERIFY(!form_->Shape1->isVisible());
        QVERIFY(!form_->SpinLoop->isEnabled());
        QTest::mouseClick(form_->CheckBoxLoop, Qt::LeftButton);
        QVERIFY(form_->Shape1->isVisible());
        QVERIFY(form_->SpinLoop->isEnabled());
        QCOMPARE(form_->SpinLoop->value(), 2);
        const auto colour = [&] { return form_->Shape1->palette().color(QPalette::Window); };
        QCOMPARE(colour(), QColor(Qt::yellow));
        // Four clicks go once round the cycle and end at the yellow it started with.
        for (Qt::GlobalColor next : {Qt::blue, Qt::green, Qt::red, Qt::yellow}) {
            QTest::mouseClick(form_->Shape1, Qt::LeftButton);
            QCOMPARE(colour(), QColor(next));
        }
        QTest::mouseClick(form_->CheckBoxLoop, Qt::LeftButton);
        QVERIFY(!form_->Shape1->isVisible());
    }

    void darkFrameAndHighSpeedWarnWhenTicked() {
        vesto::test::BoxAnswerer boxes;
        QTest::mouseClick(form_->CheckBoxDark, Qt::LeftButton);
        QTest::mouseClick(form_->CheckBoxHighSpeed, Qt::LeftButton);
        // Three clicks but two messages: the third one clears the box.
        QTest::mouseClick(form_->CheckBoxHighSpeed, Qt::LeftButton);  // unticking says nothing
        QCOMPARE(boxes.messages,
                 QStringList({"Please confirm before capture: Warn:This is dark frame capture.The "
                              "shutter will not open during exposuring",
                              "Please confirm before capture: Warn:High Readout Speed will "
                              "increase readout noise"}));
        QVERIFY(form_->CheckBoxDark->isChecked());
        form_->close();  // closing ends dark frames, silently
        QVERIFY(!form_->CheckBoxDark->isChecked());
        // The count is still 2, so unticking the dark frame box on close opened no further
        // warning.
        QCOMPARE(boxes.messages.size(), 2);
    }

    void theFolderButtonHoldsTheChosenFolder() {
        answerFileDialog(dir_->path());
        QTest::mouseClick(form_->ButtonFolder, Qt::LeftButton);
        // The button's caption is where the folder is kept, with a slash at the end. Other tests
        // therefore set the caption directly instead of going through the dialog.
        QCOMPARE(form_->ButtonFolder->text(), dir_->path() + "/");
    }

    void startChecksTheTableWritesTheScriptAndMarksTheBeginning() {
        // The flags stand for binning 1 to 4 in order, so 3 is the one not offered.
        form_->offeredBins = [] { return vesto::OfferedBins{true, true, false, true}; };
        form_->ButtonFolder->setText(dir_->path() + "/");
        form_->EditName->setText("M31");
        for (int row = 4; row <= 10; ++row) form_->Grid1->removeRow(4);  // three lines
        tickUse(1);
        setCell(1, 2, "4");
        setCell(1, 3, "0.01");
        setCell(1, 4, "1000");
        setCell(1, 6, "-3");
        tickUse(2);
        setCell(2, 2, "3");  // not offered: the line goes unused
        setCell(3, 3, "4000");
        QTest::mouseClick(form_->CheckBoxLoop, Qt::LeftButton);
        form_->SpinLoop->setValue(3);
        vesto::test::BoxAnswerer boxes;
        QTest::mouseClick(form_->ButtonSTART, Qt::LeftButton);
        // All these corrections are made without a message; the changed cells are the visible
        // sign.
        QCOMPARE(boxes.messages, QStringList());
        QCOMPARE(form_->PlanStatus(), QStringLiteral("Begin"));
        QCOMPARE(line(1), QStringLiteral("x 4 0.01 999 0 0"));
        // The refused binning stays in its cell and only the tick is taken away, together with the
        // colour.
        QCOMPARE(line(2), QStringLiteral("- 3 1 1 0 0"));
        QCOMPARE(line(3), QStringLiteral("- 1 3600 1 0 0"));
        QCOMPARE(background(form_->Grid1, 1, 0), QColor(80, 50, 0));
        QCOMPARE(background(form_->Grid1, 2, 5), QColor(20, 20, 20));
        QCOMPARE(QString::fromStdString(TFormPlaner::scriptPath()), dir_->filePath("Script.ini"));
        const std::string head = (dir_->path() + "/M31").toStdString();
        // Times are written in milliseconds: 0.01 s becomes 10 and 3600 s becomes 3600000. Total
        // counts all three lines, used or not, and Enabled tells them apart. The spelling
        // "SciptName" is part of the format, so changing it here alone breaks the match.
        QCOMPARE(slurp(dir_->filePath("Script.ini")),
                 "[SciptName]\nFileHead=" + head +
                     "\n\n[Total]\nValue=3\n\n[Loop]\nValue=3\n\n"
                     "[CAP1]\nEnabled=1\nBIN=4\nEXP=10\nRepeat=999\nColor=0\nDelay=0\n\n"
                     "[CAP2]\nEnabled=0\nBIN=3\nEXP=1000\nRepeat=1\nColor=0\nDelay=0\n\n"
                     "[CAP3]\nEnabled=0\nBIN=1\nEXP=3600000\nRepeat=1\nColor=0\nDelay=0\n");
        QTest::mouseClick(form_->ButtonSTOP, Qt::LeftButton);
        QCOMPARE(form_->PlanStatus(), QStringLiteral("ForceSTOP"));
    }

    void startRefusesABadCellAndAnUnwritableFolder() {
        form_->ButtonFolder->setText(dir_->path() + "/");
        setCell(2, 4, "many");
        vesto::test::BoxAnswerer boxes;
        QTest::mouseClick(form_->ButtonSTART, Qt::LeftButton);
        // The bad cell is still in the table, yet the second message is about the folder, so the
        // folder is checked before the cells.
        form_->ButtonFolder->setText(dir_->filePath("missing/"));
        QTest::mouseClick(form_->ButtonSTART, Qt::LeftButton);
        QCOMPARE(
            boxes.messages,
            QStringList({"ERROR: Line 2, \"Repeat\": \"many\" is not a whole number",
                         "ERROR: This folder can not be writen,Please select another folder"}));
        // Neither refusal gets as far as "Begin" or leaves a script behind.
        QCOMPARE(form_->PlanStatus(), QString());
        QVERIFY(!QFile::exists(dir_->filePath("Script.ini")));
    }

    void saveAndLoadTableKeepEveryCellColourAndBox() {
        tickUse(1);
        setCell(1, 3, "300");
        tickUse(3);
        tickUse(3);  // unused colour, unchecked
        QTest::mouseClick(form_->ButtonAddRow, Qt::LeftButton);
        form_->colourLine(2, vesto::kRunningLineColour);
        const vesto::PlanGrid saved = form_->gridSnapshot();
        // Typed without an extension; the check below expects ".PLN" to have been added.
        answerFileDialog(dir_->filePath("night"));
        // The list is shared by all tests. Clearing it after the timer is set loses nothing, since
        // the timer cannot fire before an event loop runs.
        unexpectedBoxes.clear();
        QTest::mouseClick(form_->ButtonSaveTable, Qt::LeftButton);
        QCOMPARE(unexpectedBoxes, QStringList());
        QVERIFY(QFile::exists(dir_->filePath("night.PLN")));

        // A fresh table of another length takes the file's.
        form_ = std::make_unique<TFormPlaner>();
        form_->show();
        answerFileDialog(dir_->filePath("night.PLN"));
        QTest::mouseClick(form_->ButtonLoadTable, Qt::LeftButton);
        QCOMPARE(unexpectedBoxes, QStringList());
        // A fresh table has 11 rows, so 12 can only come from the file.
        QCOMPARE(form_->Grid1->rowCount(), 12);
        QVERIFY(form_->gridSnapshot() == saved);
        // Read straight from the cells, because two equal snapshots would not reveal something
        // that gridSnapshot itself leaves out.
        QCOMPARE(line(1), QStringLiteral("x 1 300 1 0 0"));
        QCOMPARE(background(form_->Grid1, 2, 6), QColor(100, 100, 0));
        QCOMPARE(background(form_->Grid1, 3, 1), QColor(20, 20, 20));
    }

    void aDamagedTableFileLeavesTheTableAsItWas() {
        {
            // The inner block closes the stream, so the text is on disk before it is loaded. The
            // size line promises 7 columns but the third line gives two widths.
            std::ofstream bad(dir_->filePath("bad.PLN").toStdString());
            bad << "VESTO planner table 1\nsize 3 7\nwidths 1 2\n";
        }
        // Makes the table differ from a fresh one, so falling back to the defaults would be
        // noticed as well.
        setCell(1, 3, "7");
        const vesto::PlanGrid before = form_->gridSnapshot();
        vesto::test::BoxAnswerer boxes;
        // Its timer stops once the file dialog has been answered, which leaves the error box that
        // follows to the BoxAnswerer.
        answerFileDialog(dir_->filePath("bad.PLN"));
        QTest::mouseClick(form_->ButtonLoadTable, Qt::LeftButton);
        QCOMPARE(boxes.messages, QStringList({"ERROR: " + dir_->filePath("bad.PLN") +
                                              ": line 3: expected the widths of 7 columns"}));
        QVERIFY(form_->gridSnapshot() == before);
    }
};

// Supplies a main function with the application object that widgets need, then runs the private
// slots as tests.
QTEST_MAIN(FormPlanerTest)
#include "form_planer_test.moc"
