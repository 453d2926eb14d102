// The FIT header editor: its caption, its grid and the default keyword rows
// that every start writes over the table.
#include "files/form_fit_header.h"

#include <QTableWidget>
#include <QtTest>

class FormFitHeaderTest : public QObject {
    Q_OBJECT

private slots:
    void windowAndGrid() {
        TFormfitheader form;
        QCOMPARE(form.objectName(), QStringLiteral("Formfitheader"));
        QCOMPARE(form.windowTitle(), QStringLiteral("FIT HEADER"));
        QVERIFY(form.isWindow());
        QVERIFY(form.isHidden());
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
                const bool fixed = r == 0 || c == 0;
                QCOMPARE(bool(grid->item(r, c)->flags() & Qt::ItemIsEditable), !fixed);
            }
        }
    }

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
        QCOMPARE(keywords.size(), 44);
    }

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
        const QFontMetrics metrics(grid->font());
        // The longest description must not be cut.
        const int longest = metrics.horizontalAdvance(
            QStringLiteral("value used to indicate undefined table element"));
        QVERIFY(grid->columnWidth(3) > longest);
        QVERIFY(grid->columnWidth(0) > metrics.horizontalAdvance(QStringLiteral("XTENSION")));
    }
};

QTEST_MAIN(FormFitHeaderTest)
#include "form_fit_header_test.moc"
