// The About box and the unused grid window.
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>

#include "app/form11.h"
#include "app/form_about.h"
#include "app/main_settings.h"

// Stands in for the browser: records the addresses it is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, because the test compares the whole list.
    QList<QUrl> opened;
public slots:
    // This has to be a slot: QDesktopServices calls the handler by the method name it was given,
    // through the meta-object.
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs the private slots as tests, apart from the reserved names such as initTestCase and
// cleanup and the _data functions. The tests share one settings file: a test that needs entries
// writes them before it builds the form, and the file is removed after each test, so the others
// find none.
class SecondaryWindowsTest : public QObject {
    Q_OBJECT

    QString settingsPath_;

    // Truncate makes each call replace the whole file, so entries of an earlier call do not
    // survive. The QFile closes when the helper returns, which puts the text on disk before a form
    // reads it. A failed QVERIFY leaves this helper only, not the test that called it.
    void writeSettings(const QByteArray& text) {
        QFile file(settingsPath_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QColor textColour(const QLabel* label) {
        return label->palette().color(QPalette::WindowText);
    }

private slots:
    void initTestCase() {
        settingsPath_ = QDir::current().absoluteFilePath(QStringLiteral("secondary_windows.ini"));
        // A file left by an interrupted run would otherwise supply links to the first tests.
        QFile::remove(settingsPath_);
        vesto::setSettingsFilePath(settingsPath_.toStdString());
    }
    void cleanupTestCase() { vesto::setSettingsFilePath(""); }
    // Runs after each test function, and also when one has failed.
    void cleanup() { QFile::remove(settingsPath_); }

    // Qt Test pairs this with aboutNamedControls by its name and runs that test once for each row.
    void aboutNamedControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("logo") << "Image1"
                              << "QLabel";
        QTest::newRow("version") << "Label1"
                                 << "QLabel";
        QTest::newRow("release") << "Label2"
                                 << "QLabel";
        QTest::newRow("web site link") << "Label4"
                                       << "QLabel";
        QTest::newRow("forum link") << "Label5"
                                    << "QLabel";
        QTest::newRow("status bar") << "StatusBar1"
                                    << "QStatusBar";
        QTest::newRow("OK") << "Button1"
                            << "QPushButton";
    }
    void aboutNamedControls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        TFormAbout about;
        const QList<QObject*> found = about.findChildren<QObject*>(name);
        // The search covers nested children too, so a size of 1 proves the name is both present
        // and unique.
        QCOMPARE(found.size(), 1);
        // inherits() accepts subclasses as well, and a failure prints the class actually found.
        QVERIFY2(found.front()->inherits(qPrintable(kind)),
                 found.front()->metaObject()->className());
    }

    void aboutTexts() {
        TFormAbout about;
        QCOMPARE(about.objectName(), QStringLiteral("FormAbout"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QVERIFY(about.isHidden());
        QVERIFY(!about.isModal());
        QCOMPARE(about.minimumSize(), about.maximumSize());  // a fixed dialog
        QCOMPARE(about.Label1->text(), QStringLiteral("VESTO  Ver3.28"));
        QCOMPARE(about.Label2->text(), QStringLiteral("Release 2014-07-03"));
        QCOMPARE(about.Button1->text(), QStringLiteral("OK"));
        QCOMPARE(about.StatusBar1->currentMessage(), QString());
    }

    void aboutLogoIsDrawn() {
        TFormAbout about;
        const QImage logo = about.Image1->pixmap().toImage();
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.size(), QSize(64, 64));
        QSet<QRgb> colours;
        // Every second pixel both ways gives 32 x 32 = 1024 samples of the 64 x 64 logo. More than
        // four colours among them rules out a blank or flat picture.
        for (int y = 0; y < logo.height(); y += 2)
            for (int x = 0; x < logo.width(); x += 2) colours.insert(logo.pixel(x, y));
        QVERIFY(colours.size() > 4);
    }

    // Relies on there being no settings file, which initTestCase and cleanup ensure.
    void linksDefaultWithoutSettings() {
        TFormAbout about;
        QCOMPARE(about.websiteUrl(), QStringLiteral("https://vesto.example.org/"));
        QCOMPARE(about.forumUrl(), QStringLiteral("https://forum.vesto.example.org/"));
        QCOMPARE(about.Label4->text(), about.websiteUrl());
        QCOMPARE(about.Label5->text(), about.forumUrl());
    }

    void linksFromSettings() {
        // The lower-case section and key must be found too, and the missing forum entry falls back
        // to its default by itself.
        writeSettings("[Preview]\nGain=50\n[about]\nwebsite=https://site.test/a\n");
        TFormAbout about;
        QCOMPARE(about.websiteUrl(), QStringLiteral("https://site.test/a"));
        QCOMPARE(about.forumUrl(), QStringLiteral("https://forum.vesto.example.org/"));

        writeSettings("[About]\nWebSite=https://site.test/b\nForum=https://talk.test/\n");
        // The form already exists, so the links are read again by hand. Both the addresses and the
        // label texts must follow.
        about.loadLinks();
        QCOMPARE(about.websiteUrl(), QStringLiteral("https://site.test/b"));
        QCOMPARE(about.forumUrl(), QStringLiteral("https://talk.test/"));
        QCOMPARE(about.Label4->text(), QStringLiteral("https://site.test/b"));
        QCOMPARE(about.Label5->text(), QStringLiteral("https://talk.test/"));
    }

    void linkColoursFollowTheMouse() {
        TFormAbout about;
        const QColor blue = TFormAbout::linkColour();
        const QColor red = TFormAbout::linkHoverColour();
        // Only the dominant channel is checked, so the exact shades may change without breaking
        // the test.
        QVERIFY(blue.blue() > blue.red() && blue.blue() > blue.green());
        QVERIFY(red.red() > red.green() && red.red() > red.blue());
        for (QLabel* link : {about.Label4, about.Label5}) {
            QCOMPARE(textColour(link), blue);
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            // sendEvent delivers before it returns, so the colour and the status bar can be
            // checked at once, with no real pointer involved.
            QCoreApplication::sendEvent(link, &enter);
            QCOMPARE(textColour(link), red);
            QCOMPARE(about.StatusBar1->currentMessage(),
                     link == about.Label4 ? about.websiteUrl() : about.forumUrl());
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(link, &leave);
            QCOMPARE(textColour(link), blue);
            QCOMPARE(about.StatusBar1->currentMessage(), QString());
        }
        // Hovering one link leaves the other alone.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // The loop ended with a leave event on each link, so both are blue again before this one.
        QCoreApplication::sendEvent(about.Label5, &enter);
        QCOMPARE(textColour(about.Label4), blue);
        QCOMPARE(textColour(about.Label5), red);
    }

    void linksOpenTheirPages() {
        writeSettings("[About]\nWebSite=https://site.test/\nForum=https://talk.test/\n");
        UrlCatcher catcher;
        // The handler is set for the https scheme, which both addresses use, so the clicks reach
        // the catcher instead of starting a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        TFormAbout about;
        QTest::mouseClick(about.Label4, Qt::LeftButton);
        QTest::mouseClick(about.Label5, Qt::LeftButton);
        // Neither this click on plain text nor the right click on a link may open anything: four
        // clicks, two addresses.
        QTest::mouseClick(about.Label1, Qt::LeftButton);
        QTest::mouseClick(about.Label5, Qt::RightButton);
        // Unset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the handler pointing at a destroyed catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened,
                 QList<QUrl>({QUrl("https://site.test/"), QUrl("https://talk.test/")}));
    }

    void okCloses() {
        TFormAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.Button1, Qt::LeftButton);
        // Closing must only hide the form: it lives on the stack here and is shown a second time
        // below.
        QVERIFY(about.isHidden());
        // Shown again later, it still works.
        about.show();
        QVERIFY(about.isVisible());
        about.Button1->click();
        QVERIFY(about.isHidden());
    }

    void form11Grid() {
        TForm11 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form11"));
        QVERIFY(form.isWindow());
        QVERIFY(form.isHidden());
        const QList<QTableWidget*> grids = form.findChildren<QTableWidget*>("RzStringGrid1");
        QCOMPARE(grids.size(), 1);
        // The public member and the child found by name must be the same object.
        QCOMPARE(grids.front(), form.RzStringGrid1);
        QCOMPARE(form.RzStringGrid1->columnCount(), 5);
        QCOMPARE(form.RzStringGrid1->rowCount(), 5);
    }
};

// QTEST_MAIN creates the application object that widgets need before any of them is built.
QTEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
