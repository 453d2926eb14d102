// The main window's own widgets: the collapsible panel, the left panel bar,
// the two-thumb level slider and the visual style.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app/collapsible_panel.h"
#include "app/panel_bar.h"
#include "app/range_slider.h"
#include "app/visual_style.h"
#include "tests/platform/fifo_watchdog.h"

using vesto::CollapsiblePanel;
using vesto::RangeSlider;

// Drives the widgets one at a time, without the main window, through their setters and simulated
// mouse events, and counts their signals with QSignalSpy. The panel and slider tests build fresh
// widgets, so they do not depend on each other. The style tests work on state shared by the whole
// application: the style sheet and palette stay in force after a test, so each one applies its own
// style before it looks at the result.
class AppWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Collapsible panel -------------------------------------------------
    void panelOpensOnlyFromClosed() {
        CollapsiblePanel panel("Preview");
        QCOMPARE(panel.caption(), QString("Preview"));
        QVERIFY(panel.isOpen());
        QSignalSpy opened(&panel, &CollapsiblePanel::opened);

        panel.open();  // already open: no event
        QCOMPARE(opened.count(), 0);
        panel.close();
        QVERIFY(!panel.isOpen());
        QCOMPARE(opened.count(), 0);  // closing has no event
        panel.open();
        QVERIFY(panel.isOpen());
        QCOMPARE(opened.count(), 1);
        panel.open();
        QCOMPARE(opened.count(), 1);
        panel.close();
        panel.close();
        // The second close() changes nothing, so this is one step from closed to open and the
        // count rises from 1 to 2. setOpen(true) has to signal just as open() does.
        panel.setOpen(true);
        QCOMPARE(opened.count(), 2);
    }

    void panelTitleClickToggles() {
        CollapsiblePanel panel("Focus");
        panel.setBodyHeight(80);
        panel.show();
        // isVisible() is false for a child while its window is hidden, so the checks on the body
        // mean something only once the panel is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy opened(&panel, &CollapsiblePanel::opened);

        QTest::mouseClick(panel.titleBar(), Qt::LeftButton);
        QVERIFY(!panel.isOpen());
        QVERIFY(!panel.body()->isVisible());
        QCOMPARE(opened.count(), 0);
        QTest::mouseClick(panel.titleBar(), Qt::LeftButton);
        QVERIFY(panel.isOpen());
        QVERIFY(panel.body()->isVisible());
        QCOMPARE(opened.count(), 1);

        // A disabled panel ignores its title bar; the program may still open it.
        panel.close();
        // Disabling a widget disables its children too, and Qt gives no mouse clicks to a disabled
        // widget, so the title bar stays silent. open() does not pass through the mouse and still
        // works and signals.
        panel.setEnabled(false);
        QTest::mouseClick(panel.titleBar(), Qt::LeftButton);
        QVERIFY(!panel.isOpen());
        QCOMPARE(opened.count(), 1);
        panel.open();
        QCOMPARE(opened.count(), 2);
    }

    void panelCaptionAndBodyHeight() {
        CollapsiblePanel panel("Capture");
        panel.setCaption(QString::fromUtf8("拍摄"));
        QCOMPARE(panel.caption(), QString::fromUtf8("拍摄"));
        QCOMPARE(panel.titleBar()->text(), QString::fromUtf8("拍摄"));
        panel.setBodyHeight(120);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.body()->height(), 120);
        const int openHeight = panel.sizeHint().height();
        panel.close();
        // Closing has to give back nearly all of the 120-pixel body in the size hint, or a layout
        // would keep a gap under a closed panel. The 100 leaves 20 pixels of slack.
        QVERIFY(panel.sizeHint().height() < openHeight - 100);
    }

    void panelBarStacksPanelsInOrder() {
        vesto::PanelBar bar;
        QCOMPARE(bar.width(), vesto::PanelBar::kWidth);
        // Equal minimum and maximum widths fix the bar at 207 pixels, so a layout can neither
        // stretch nor squeeze it.
        QCOMPARE(bar.minimumWidth(), 207);
        QCOMPARE(bar.maximumWidth(), 207);
        auto* first = new CollapsiblePanel("One");
        auto* second = new CollapsiblePanel("Two");
        first->setBodyHeight(400);
        second->setBodyHeight(400);
        bar.addPanel(first);
        bar.addPanel(second);
        bar.resize(207, 300);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(first->y() < second->y());
        // 800 pixels of panels in a 300-pixel bar: it scrolls, and the
        // panels keep room for their 192-pixel bodies beside the scroll bar.
        QVERIFY(bar.verticalScrollBar()->maximum() > 0);
        QVERIFY(first->body()->width() >= vesto::PanelBar::kBodyWidth);
    }

    // --- Range slider ------------------------------------------------------
    void sliderRangeAndClamping() {
        RangeSlider s;
        QCOMPARE(s.minimum(), 0);
        QCOMPARE(s.maximum(), 65535);
        QCOMPARE(s.leftPosition(), 0);
        QCOMPARE(s.rightPosition(), 65535);
        QSignalSpy changed(&s, &RangeSlider::changed);

        s.setRightPosition(70000);  // beyond the range: stays at the maximum
        QCOMPARE(s.rightPosition(), 65535);
        // The signal follows a change of position, not a call: 70000 is clamped to 65535, where
        // the thumb already stands, so nothing is sent.
        QCOMPARE(changed.count(), 0);
        s.setLeftPosition(-3);
        QCOMPARE(s.leftPosition(), 0);
        QCOMPARE(changed.count(), 0);

        s.setRightPosition(1000);
        s.setLeftPosition(5000);  // cannot pass the right thumb
        QCOMPARE(s.leftPosition(), 1000);
        // Both calls moved a thumb: the right one from 65535 to 1000, the left one from 0 to 1000,
        // where it was clamped from 5000.
        QCOMPARE(changed.count(), 2);
        s.setRightPosition(500);  // cannot pass the left thumb
        QCOMPARE(s.rightPosition(), 1000);
    }

    // Moving the pair up past the old right thumb takes two passes, as the
    // level loading does.
    void sliderNeedsTwoPassesForAPairBeyondTheOther() {
        RangeSlider s;
        s.setRightPosition(2000);
        s.setLeftPosition(1000);
        // On the way up, setting the right thumb first makes room for the left one. In the other
        // order, 30000 would be clamped to the old right position, 2000.
        s.setRightPosition(40000);
        s.setLeftPosition(30000);
        QCOMPARE(s.leftPosition(), 30000);
        QCOMPARE(s.rightPosition(), 40000);
        // Down below the old left thumb: the first pass clamps the right one.
        s.setRightPosition(200);
        s.setLeftPosition(100);
        // The right thumb was set while the left one still stood at 30000, so 200 was clamped to
        // 30000. The left one then moved freely to 100.
        QCOMPARE(s.rightPosition(), 30000);
        QCOMPARE(s.leftPosition(), 100);
        // With the left thumb now at 100, the same call reaches 200. This is why a caller that
        // sets right before left has to repeat the pair.
        s.setRightPosition(200);
        s.setLeftPosition(100);
        QCOMPARE(s.rightPosition(), 200);
        QCOMPARE(s.leftPosition(), 100);
    }

    void sliderDragsTheNearerThumb() {
        RangeSlider s;
        s.resize(600, 18);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QSignalSpy changed(&s, &RangeSlider::changed);
        QSignalSpy released(&s, &RangeSlider::mouseReleased);
        const int y = 9;

        // Grab the right thumb and drag it to the middle.
        QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(s.pixelFor(65535), y));
        QTest::mouseMove(&s, QPoint(s.pixelFor(32768), y));
        QCOMPARE(released.count(), 0);
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(s.pixelFor(32768), y));
        QCOMPARE(released.count(), 1);
        // The slider is 600 pixels wide for 65536 values, so one pixel is worth at least 109 of
        // them. A pixel position cannot hit 32768 exactly, and the tolerance of 200 allows for
        // that.
        QVERIFY(qAbs(s.rightPosition() - 32768) < 200);
        QCOMPARE(s.leftPosition(), 0);

        // Grab the left thumb and try to drag it past the right one.
        QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(s.pixelFor(0), y));
        QTest::mouseMove(&s, QPoint(s.width() - 1, y));
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(s.width() - 1, y));
        // The thumb grabbed at the press stays the one being dragged. With the pointer at the far
        // right end, the left thumb stops at the right one, near 32768, instead of swapping with
        // it.
        QCOMPARE(s.leftPosition(), s.rightPosition());
        QCOMPARE(released.count(), 2);
        QVERIFY(changed.count() >= 2);

        // Dragging to the far left end reaches 0 exactly.
        QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(s.pixelFor(s.leftPosition()) - 2, y));
        // Both thumbs stand at the same place here, and the press 2 pixels to the left of it is
        // what picks the left one.
        QTest::mouseMove(&s, QPoint(0, y));
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(0, y));
        QCOMPARE(s.leftPosition(), 0);
    }

    // --- Visual style --------------------------------------------------------
    void styleFallsBackToTheDarkTheme_data() {
        // "<none>": no file at all; "<fifo>": a FIFO at the name. "%DIR%"
        // stands for the folder, which holds a FIFO "fifo", a picture
        // "pic.png" and a picture too large to be one, "huge.png".
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("usesFile");
        QTest::newRow("missing") << QByteArray("<none>") << false;
        QTest::newRow("FIFO") << QByteArray("<fifo>") << false;
        // The sheet starts with a valid rule, so its size is the one reason to refuse it: the
        // comment alone holds kMaxStyleBytes spaces.
        QTest::newRow("too large") << "QWidget { color: #909090; }\n/*" +
                                          QByteArray(int(vesto::kMaxStyleBytes), ' ') + "*/"
                                   << false;
        // Opening a FIFO for reading waits until something opens it for writing, so a sheet naming
        // one must be refused before Qt loads the picture. The next two rows write the same path
        // in other ways that CSS allows.
        QTest::newRow("picture is a FIFO")
            << QByteArray("QPushButton { border-image: url(%DIR%/fifo) 3 3 3 3; }") << false;
        QTest::newRow("picture is a FIFO, quoted")
            << QByteArray("QCheckBox::indicator { image: url( \"%DIR%/fifo\" ); }") << false;
        // In CSS a backslash starts a hexadecimal character code and one space ends it, so \69 is
        // "i" and the name reads "fifo". The function name url may also be in capitals.
        QTest::newRow("picture is a FIFO, escaped")
            << QByteArray("QWidget { background-image: URL(%DIR%/f\\69 fo); }") << false;
        // Reading /dev/zero never reaches an end, so this picture too has to be refused before it
        // is loaded.
        QTest::newRow("picture is a device")
            << QByteArray("QWidget { background-image: url(/dev/zero); }") << false;
        QTest::newRow("picture too large")
            << QByteArray("QWidget { background-image: url('%DIR%/huge.png'); }") << false;
        QTest::newRow("usable with a picture")
            << QByteArray("QWidget { background-image: url(%DIR%/pic.png); }") << true;
        QTest::newRow("usable with a missing picture")
            << QByteArray("QWidget { background-image: url(%DIR%/gone.png); }") << true;
        QTest::newRow("empty") << QByteArray("  \n") << false;
        QTest::newRow("not a style sheet") << QByteArray("QWidget { color: ; }}}{ ((") << false;
        // The length is given because the data holds zero bytes, at which QByteArray would
        // otherwise stop. The literal is split after \x7f because the E that follows would be read
        // as another hexadecimal digit.
        QTest::newRow("binary") << QByteArray(
                                       "\x7f"
                                       "ELF\x01\x02\x00\x00{{",
                                       10)
                                << false;
        QTest::newRow("usable") << QByteArray("QWidget { color: #909090; }") << true;
    }
    void styleFallsBackToTheDarkTheme() {
        QFETCH(QByteArray, content);
        QFETCH(bool, usesFile);
        QTemporaryDir dir;
        const QString path = dir.filePath("1.vsf");
        const QString fifo = dir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QImage(4, 4, QImage::Format_RGB32).save(dir.filePath("pic.png"));
        QFile huge(dir.filePath("huge.png"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Growing the file makes it one byte larger than the limit without writing any picture
        // data.
        QVERIFY(huge.resize(qint64(vesto::kMaxStylePictureBytes) + 1));
        huge.close();
        // The folder name is known only now, so the rows carry a placeholder. The comparison with
        // qApp->styleSheet() below uses the replaced text.
        content.replace("%DIR%", QFile::encodeName(dir.path()));
        if (content == "<fifo>") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (content != "<none>") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The watchdogs must be running before the style is applied and stay on until the widgets
        // are drawn, since either step could open a FIFO.
        vesto::test::FifoWatchdog watchOne(fifo.toStdString()), watchTwo(path.toStdString());
        const vesto::StyleResult r = vesto::applyVisualStyle(path);
        // Qt loads a sheet's pictures as it draws the widgets that use them.
        QWidget shown;
        shown.setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QVBoxLayout(&shown);
        // The button and the check box are there for the rows whose rules style QPushButton and
        // QCheckBox::indicator; without them those pictures would not be drawn.
        layout->addWidget(new QPushButton("button"));
        layout->addWidget(new QCheckBox("box"));
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        shown.grab();
        QVERIFY2(!watchOne.stop() && !watchTwo.stop(), "the style waited on a FIFO");
        QCOMPARE(r.source == vesto::StyleSource::StyleFile, usesFile);
        // A message has to come with every fallback and with no sheet that is used.
        QCOMPARE(r.message.isEmpty(), usesFile);
        if (usesFile)
            QCOMPARE(qApp->styleSheet(), QString::fromUtf8(content));
        else
            QCOMPARE(qApp->styleSheet(), vesto::darkStyleSheet());
        // Either way the palette stays dark: nothing bright for night use.
        const QPalette p = QApplication::palette();
        // Lightness runs from 0 to 255, so the backgrounds must stay in the lowest third and the
        // text, tested below, in the upper half.
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button,
                          QPalette::AlternateBase, QPalette::ToolTipBase})
            QVERIFY2(p.color(role).lightness() < 80, qPrintable(p.color(role).name()));
        QVERIFY(p.color(QPalette::WindowText).lightness() > 150);
    }

    void darkThemeShowsNoWhiteWidgets() {
        vesto::applyDarkTheme();
        QWidget w;
        w.resize(50, 50);
        auto* label = new QLabel("x", &w);
        label->setAutoFillBackground(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage shot = w.grab().toImage();
        // The point lies near the lower right corner of the 50 by 50 window, clear of the label's
        // text, so it samples a background.
        QVERIFY(QColor(shot.pixel(45, 45)).lightness() < 80);
    }
};

QTEST_MAIN(AppWidgetsTest)
#include "app_widgets_test.moc"
