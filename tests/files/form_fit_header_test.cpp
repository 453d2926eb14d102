// The FIT header editor: its caption, its grid, the default keyword rows
// that every start writes over the table, and "FITHEADER.csv" in the current
// folder, loaded at creation and saved at close. Each case runs in a fresh
// folder.
#include "files/form_fit_header.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// the result with content that is not empty.
QByteArray fileBytes(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Replaces whatever the file held, and closes it when the helper returns. A failed QVERIFY leaves
// this helper and marks the test as failed, but the calling test function carries on.
void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// Qt Test runs the private slots as test cases, with init before and cleanup after each case, data
// rows included. The form finds its file by a relative name, so the current folder is the state
// that init and cleanup have to manage.
class FormFitHeaderTest : public QObject {
    Q_OBJECT

    QString home_;
    std::unique_ptr<QTemporaryDir> folder_;

private slots:
    void init() {
        // The old folder is noted before anything can fail, because cleanup goes back to it.
        home_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir::setCurrent(folder_->path()));
    }
    void cleanup() {
        // The process leaves the folder before it is deleted: destroying the QTemporaryDir removes
        // the folder with everything in it.
        QDir::setCurrent(home_);
        folder_.reset();
    }

    void windowAndGrid() {
        TFormfitheader form;
        QCOMPARE(form.objectName(), QStringLiteral("Formfitheader"));
        QCOMPARE(form.windowTitle(), QStringLiteral("FIT HEADER"));
        QVERIFY(form.isWindow());
        // Creating the form does not show it, so the tests that need it on screen call show
        // themselves.
        QVERIFY(form.isHidden());
        // The grid is looked up by object name and must be the same object as the public member,
        // so both ways of reaching it stay valid.
        const QList<QTableWidget*> grids = form.findChildren<QTableWidget*>("advstrngridfit");
        QCOMPARE(grids.size(), 1);
        QCOMPARE(grids.front(), form.advstrngridfit);
        QCOMPARE(form.advstrngridfit->columnCount(), 4);
        QCOMPARE(form.advstrngridfit->rowCount(), 60);
    }

    void titlesAndFixedCells() {
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        const QStringList titles = {"KeyWords", "Value", "DataType", "Description"};
        for (int c = 0; c < 4; ++c) QCOMPARE(grid->item(0, c)->text(), titles[c]);
        for (int r = 0; r < 60; ++r) {
            for (int c = 0; c < 4; ++c) {
                // The title row and the keyword column are locked for the user. The lock covers
                // editing in the window, and the tests can still change those cells with setText.
                const bool fixed = r == 0 || c == 0;
                QCOMPARE(bool(grid->item(r, c)->flags() & Qt::ItemIsEditable), !fixed);
            }
        }
    }

    // Row numbers are those of the grid, where row 0 holds the titles, so the first keyword is in
    // row 1. The chosen rows cover each data type and texts that a tidy-up might change, such as a
    // trailing blank.
    void defaultRows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("description");
        QTest::newRow("first") << 1 << "AUTHOR"
                               << "TSTRING"
                               << "author of the data";
        QTest::newRow("mixed case keyword") << 3 << "Camera"
                                            << "TSTRING"
                                            << "Camera model";
        QTest::newRow("description is the word") << 7 << "SWCREATE"
                                                 << "TSTRING"
                                                 << "Description";
        QTest::newRow("trailing n kept") << 11 << "CDELTn"
                                         << "TDOUBLE"
                                         << "coordinate increment along axis";
        QTest::newRow("logical") << 18 << "EXTEND"
                                 << "TLOGICAL"
                                 << "may the FITS file contain extensions?";
        QTest::newRow("integer") << 22 << "GCOUNT"
                                 << "TINT"
                                 << "group count";
        QTest::newRow("object") << 26 << "OBJECT"
                                << "TSTRING"
                                << "name of observed object";
        QTest::newRow("trailing blank") << 31 << "PZEROn"
                                        << "TDOUBLE"
                                        << "parameter scaling zero point ";
        QTest::newRow("spelling kept") << 33 << "TBCOLn"
                                       << "TINT"
                                       << "begining column number";
        QTest::newRow("last default") << 44 << "XTENSION"
                                      << "TSTRING"
                                      << "marks beginning of new HDU";
        // Rows 45 to 48 are blanked by the defaults, and rows from 49 on are not touched by them.
        // In a new form without a file both look the same, so both are sampled.
        QTest::newRow("cleared 45") << 45 << ""
                                    << ""
                                    << "";
        QTest::newRow("cleared 48") << 48 << ""
                                    << ""
                                    << "";
        QTest::newRow("free 49") << 49 << ""
                                 << ""
                                 << "";
        QTest::newRow("free 59") << 59 << ""
                                 << ""
                                 << "";
    }
    void defaultRows() {
        QFETCH(int, row);
        QFETCH(QString, keyword);
        QFETCH(QString, dataType);
        QFETCH(QString, description);
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        QCOMPARE(grid->item(row, 0)->text(), keyword);
        // The defaults supply no values, so this column is empty for every sampled row.
        QCOMPARE(grid->item(row, 1)->text(), QString());
        QCOMPARE(grid->item(row, 2)->text(), dataType);
        QCOMPARE(grid->item(row, 3)->text(), description);
    }

    void everyDefaultRowIsComplete() {
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        const QStringList types = {"TSTRING", "TINT", "TDOUBLE", "TLOGICAL"};
        QSet<QString> keywords;
        for (int r = 1; r <= 44; ++r) {
            QVERIFY2(!grid->item(r, 0)->text().isEmpty(), qPrintable(QString::number(r)));
            QVERIFY2(types.contains(grid->item(r, 2)->text()), qPrintable(QString::number(r)));
            QVERIFY(!grid->item(r, 3)->text().isEmpty());
            keywords.insert(grid->item(r, 0)->text());
        }
        // A set drops duplicates, so 44 entries from 44 rows prove that no keyword appears twice.
        QCOMPARE(keywords.size(), 44);
    }

    // The reset works by column, not by row: in rows 1 to 48 the keyword, type and description are
    // put back and the value is left. Row 46 shows the effect, since its keyword is cleared while
    // its value stays. The titles are restored, and row 50 keeps what was typed.
    void resetKeepsValuesAndFreeRows() {
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        grid->item(26, 1)->setText(QStringLiteral("M31"));
        grid->item(26, 3)->setText(QStringLiteral("my own description"));
        grid->item(3, 0)->setText(QStringLiteral("LENS"));
        grid->item(46, 0)->setText(QStringLiteral("FOCUSER"));
        grid->item(46, 1)->setText(QStringLiteral("kept"));
        grid->item(50, 0)->setText(QStringLiteral("FILTER"));
        grid->item(50, 2)->setText(QStringLiteral("TSTRING"));
        grid->item(0, 1)->setText(QStringLiteral("junk"));

        form.loadDefaultRows();
        QCOMPARE(grid->item(26, 1)->text(), QStringLiteral("M31"));
        QCOMPARE(grid->item(26, 3)->text(), QStringLiteral("name of observed object"));
        QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("Camera"));
        QCOMPARE(grid->item(46, 0)->text(), QString());
        QCOMPARE(grid->item(46, 1)->text(), QStringLiteral("kept"));
        QCOMPARE(grid->item(50, 0)->text(), QStringLiteral("FILTER"));
        QCOMPARE(grid->item(50, 2)->text(), QStringLiteral("TSTRING"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Value"));
    }

    void columnsFitTheirTexts() {
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        // Widths are measured in the grid's own font, so the test does not depend on the fonts of
        // the machine. The column has to be wider than the text, not just equal to it.
        const QFontMetrics metrics(grid->font());
        // The longest description must not be cut.
        const int longest = metrics.horizontalAdvance(
            QStringLiteral("value used to indicate undefined table element"));
        QVERIFY(grid->columnWidth(3) > longest);
        QVERIFY(grid->columnWidth(0) > metrics.horizontalAdvance(QStringLiteral("XTENSION")));
    }
    void startWithoutFile() {
        TFormfitheader form;
        // Opening the form does not create the file; that happens at close. A missing file is the
        // normal first start and raises no message box.
        QVERIFY(!QFile::exists(QStringLiteral("FITHEADER.csv")));
        QVERIFY(form.findChildren<QMessageBox*>().isEmpty());
        const std::vector<vesto::UserKeyword> rows = form.userKeywords();
        // The grid has 59 rows below the titles, but the list has just the 44 with a keyword. Rows
        // with an empty value are in it as well, and index 2 is grid row 3.
        QCOMPARE(rows.size(), std::size_t{44});
        for (const vesto::UserKeyword& row : rows) QVERIFY(row.value.empty());
        QCOMPARE(QString::fromStdString(rows[2].keyword), QStringLiteral("Camera"));
    }

    // The file gives the values (and rows 49-59); every start puts the
    // keywords, types and descriptions of rows 1-48 back.
    void startFromFile() {
        vesto::FitHeaderTable saved;
        // The table starts out as the defaults, and single cells are then changed. It uses the
        // same row and column numbers as the grid, with the value in column 1.
        vesto::applyDefaultRows(saved);
        saved.at(3, 0) = "LENS";
        saved.at(3, 1) = "kept";
        // Commas, quotes, non-ASCII letters and, in row 51, a line break are what a CSV file has
        // to quote or encode, so these cells test the way through the file and back.
        saved.at(26, 1) = "M31 \xE4\xBB\x99\xE5\xA5\xB3\xE5\xBA\xA7, \"the\" galaxy";
        saved.at(26, 3) = "my own description";
        saved.at(46, 0) = "FOCUSER";
        saved.at(46, 1) = "value of 46";
        saved.at(46, 2) = "TINT";
        saved.at(51, 0) = "FILTER";
        saved.at(51, 1) = "two\nlines";
        saved.at(51, 2) = "TSTRING";
        QCOMPARE(vesto::saveFitHeaderFile("FITHEADER.csv", saved).status,
                 vesto::FitHeaderSaveStatus::Saved);

        // The form reads the file while it is being created, so the file has to be written first.
        TFormfitheader form;
        QTableWidget* grid = form.advstrngridfit;
        QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("Camera"));
        QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("kept"));
        QCOMPARE(grid->item(26, 1)->text(),
                 QString::fromUtf8("M31 \xE4\xBB\x99\xE5\xA5\xB3\xE5\xBA\xA7, \"the\" galaxy"));
        QCOMPARE(grid->item(26, 3)->text(), QStringLiteral("name of observed object"));
        QCOMPARE(grid->item(46, 0)->text(), QString());
        QCOMPARE(grid->item(46, 1)->text(), QStringLiteral("value of 46"));
        QCOMPARE(grid->item(46, 2)->text(), QString());
        QCOMPARE(grid->item(51, 0)->text(), QStringLiteral("FILTER"));
        QCOMPARE(grid->item(51, 1)->text(), QStringLiteral("two\nlines"));
        QVERIFY(form.findChildren<QMessageBox*>().isEmpty());

        // The FILTER row is shown in the grid, but it lies below the blank rows and is therefore
        // not handed on as a keyword.
        const std::vector<vesto::UserKeyword> rows = form.userKeywords();
        QCOMPARE(rows.size(), std::size_t{44});  // rows 45-48 end the table
        QCOMPARE(rows[2], (vesto::UserKeyword{"Camera", "kept", "TSTRING", "Camera model"}));
        QCOMPARE(QString::fromStdString(rows[25].value), grid->item(26, 1)->text());
    }

    void closeSavesTheWholeGrid() {
        {
            // The inner block destroys the first form, so the second one can get its values from
            // nowhere but the file.
            TFormfitheader form;
            form.show();
            form.advstrngridfit->item(26, 1)->setText(QStringLiteral("M42"));
            form.advstrngridfit->item(26, 3)->setText(QStringLiteral("changed"));
            QVERIFY(form.close());
            // The file holds the grid as it was at close, including the changed description. That
            // the next form shows the default again is the work of the start, not of the save.
            QCOMPARE(fileBytes(QStringLiteral("FITHEADER.csv")),
                     QByteArray::fromStdString(vesto::fitHeaderCsv(form.table())));
        }
        TFormfitheader again;
        QCOMPARE(again.advstrngridfit->item(26, 1)->text(), QStringLiteral("M42"));
        QCOMPARE(again.advstrngridfit->item(26, 3)->text(),
                 QStringLiteral("name of observed object"));

        // Written again, complete, at every close, even without edits.
        QVERIFY(QFile::remove(QStringLiteral("FITHEADER.csv")));
        again.show();
        QVERIFY(again.close());
        QCOMPARE(fileBytes(QStringLiteral("FITHEADER.csv")),
                 QByteArray::fromStdString(vesto::fitHeaderCsv(again.table())));
        QCOMPARE(vesto::loadFitHeaderFile("FITHEADER.csv").table, again.table());
    }

    // A quoted field that is not closed runs to the end of the file, so the line break becomes
    // part of the value "unfinished". The rows before it and the broken field itself are kept.
    void damagedFileLoadsWhatItCan() {
        writeBytes(QStringLiteral("FITHEADER.csv"),
                   "KeyWords,Value,DataType,Description\n"
                   "AUTHOR,Me,TSTRING,x\n"
                   "TELESCOP,\"unfinished\n");
        TFormfitheader form;
        QCOMPARE(form.advstrngridfit->item(1, 1)->text(), QStringLiteral("Me"));
        QCOMPARE(form.advstrngridfit->item(2, 1)->text(), QStringLiteral("unfinished\n"));
        const QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>("FitHeaderFileError");
        QCOMPARE(boxes.size(), 1);
        // The constructor has returned and the box is still open, so the message does not block
        // the start.
        QVERIFY(boxes.front()->isVisible());
        QVERIFY(boxes.front()->text().contains(QStringLiteral("quoted field")));
    }

    // A file that is there but cannot be read is never written over: the
    // window says so when it is opened, and closing it leaves the file.
    void unreadableFileIsLeftAsItIs_data() {
        // The second column is the text expected right after "FITHEADER.csv: " in the note.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
        QTest::newRow("fifo") << "fifo"
                              << "a FIFO, not a regular file";
        QTest::newRow("too large") << "large"
                                   << "larger than 262144 bytes, not read";
    }
    void unreadableFileIsLeftAsItIs() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString name = QStringLiteral("FITHEADER.csv");
        // The file begins with a valid table and is filled up with 262144 blanks, so its size is
        // the sole reason to refuse it.
        const QByteArray large =
            "KeyWords,Value,DataType,Description\nAUTHOR,Me,TSTRING,x\n" + QByteArray(262144, ' ');
        if (kind == "folder") QVERIFY(QDir().mkdir(name));
        // Opening a FIFO for reading normally waits for a writer, so a form that opened it like a
        // plain file would hang the test here.
        if (kind == "fifo") QCOMPARE(::mkfifo("FITHEADER.csv", 0600), 0);
        if (kind == "large") writeBytes(name, large);
        {
            TFormfitheader form;
            // While the window is not shown, isVisible is false for its children too. isHidden
            // tells whether the note itself was hidden, so it can be checked before show.
            QVERIFY(!form.FitHeaderFileNote->isHidden());
            form.show();
            QVERIFY(form.FitHeaderFileNote->isVisible());
            QVERIFY2(form.FitHeaderFileNote->text().contains("FITHEADER.csv: " + reason),
                     qPrintable(form.FitHeaderFileNote->text()));
            QVERIFY(form.FitHeaderFileNote->text().contains("left as it is"));
            // The edit gives the close something to save, and the file must still be left alone.
            form.advstrngridfit->item(26, 1)->setText(QStringLiteral("M42"));
            QVERIFY(form.close());
        }
        const QFileInfo after(name);
        QCOMPARE(after.isDir(), kind == "folder");
        if (kind == "folder") QVERIFY(QDir(name).isEmpty());
        if (kind == "fifo") QCOMPARE(after.isFile(), false);
        if (kind == "large") QCOMPARE(fileBytes(name), large);
        // The listing must hold the one name, so no temporary or backup copy may appear beside it.
        // QDir::System is needed because Qt lists a FIFO as a system entry.
        QCOMPARE(
            QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{name});
    }

    // Without a file, or with one it read, the note stays hidden.
    void readableFileShowsNoNote() {
        TFormfitheader none;
        none.show();
        QVERIFY(!none.FitHeaderFileNote->isVisible());
        // This close writes FITHEADER.csv, which is the file the second form then reads.
        QVERIFY(none.close());
        TFormfitheader read;
        read.show();
        QVERIFY(!read.FitHeaderFileNote->isVisible());
    }

    // A failed load does not stop the default rows from being filled in, so the form is usable
    // with empty values. The message box appears in addition to the note in the window.
    void unreadableFileKeepsTheDefaults() {
        QVERIFY(QDir().mkdir(QStringLiteral("FITHEADER.csv")));
        TFormfitheader form;
        QCOMPARE(form.advstrngridfit->item(26, 0)->text(), QStringLiteral("OBJECT"));
        QCOMPARE(form.advstrngridfit->item(26, 1)->text(), QString());
        QCOMPARE(form.findChildren<QMessageBox*>("FitHeaderFileError").size(), 1);
    }
};

// Supplies main with an application object and runs the slots. The class with Q_OBJECT is declared
// in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(FormFitHeaderTest)
#include "form_fit_header_test.moc"
