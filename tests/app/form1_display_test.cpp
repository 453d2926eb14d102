// The main window's side of the display: the level bars, markers, step
// buttons, range slider and AUTO; each mode keeping its own levels; the Zoom
// menu and the scroll bars; the status text; the palettes; and a Capture
// frame stretched into Image1.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/range_slider.h"
#include "capture_frame.h"
#include "display/palette.h"
#include "sim/simulator.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;
using vesto::test::putCaptureFrame;

namespace {

// Opens one mode panel and closes the other two, as switching modes does.
void openMode(TForm1& form, const char* mode) {
    // The name is stored first because the three calls below compare against it. An unknown name
    // would therefore ask all three panels to close.
    App.ModeName = mode;
    form.UIPreview->setOpen(App.ModeName == "Preview");
    form.UIFocus->setOpen(App.ModeName == "Focus");
    form.UICapture->setOpen(App.ModeName == "Capture");
}

// Moves the bars without committing anything: the levels in App change when ApplyWhiteLevel or
// ApplyBlackLevel runs, or when a bar is released.
void setBars(TForm1& form, int white, int black) {
    form.TrackBarWPOS->setValue(white);
    form.TrackBarBPOS->setValue(black);
}

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after every run,
// including each data row. A slot ending in _data supplies the rows for the slot of the same name
// without that ending.
class Form1DisplayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Gives a window in Capture mode with an all-zero frame. Tests that need other samples call
    // putCaptureFrame again afterwards, which replaces the frame while the window stays.
    static std::unique_ptr<TForm1> captureForm(int width, int height) {
        auto form = std::make_unique<TForm1>();
        openMode(*form, "Capture");
        putCaptureFrame(width, height, [](int, int) { return 0; });
        return form;
    }

private slots:
    // App and the simulator are global, so levels, zoom and palettes would leak from one test into
    // the next without the resets. The settings path is moved into a fresh directory before a test
    // builds its window, which keeps the user's own settings out of the run.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vesto::setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        vesto::sim::setConnectedCameras("none");
    }
    // The path is cleared before the directory is deleted, so the settings never point into a
    // removed directory. The windows are locals of the tests and are already gone by now.
    void cleanup() {
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    // --- Levels ------------------------------------------------------------
    void levelBarsStayOrderedAndTheSliderFollows() {
        auto form = captureForm(64, 64);
        setBars(*form, 40000, 0);
        form->ApplyWhiteLevel();
        QCOMPARE(int(App.CaptureWPos), 40000);
        QCOMPARE(int(App.CaptureBPos), 0);
        QCOMPARE(int(App.StretchLut[40000]), 255);
        // With black at 0 and white at 40000, the sample 20000 lies half-way and maps to the
        // middle grey, 128.
        QCOMPARE(int(App.StretchLut[20000]), 128);

        // The black bar dropped on the white one pushes white one step up.
        form->TrackBarBPOS->setValue(40000);
        // White must stay at least one above black, and the level being applied wins: black keeps
        // 40000 and white gives way. The pushed bar's level and the slider's thumb have to follow
        // in the same call.
        form->ApplyBlackLevel();
        QCOMPARE(form->TrackBarWPOS->value(), 40001);
        QCOMPARE(int(App.CaptureWPos), 40001);
        QCOMPARE(int(App.CaptureBPos), 40000);
        QCOMPARE(form->AdvRangeSlider1->leftPosition(), 40000);
        QCOMPARE(form->AdvRangeSlider1->rightPosition(), 40001);
        // With the levels one apart the table is a hard step: 40000 is still black and 40001 is
        // already full white.
        QCOMPARE(int(App.StretchLut[40000]), 0);
        QCOMPARE(int(App.StretchLut[40001]), 255);

        // The white bar moved below the black one pushes black to white - 1.
        form->TrackBarWPOS->setValue(1100);
        form->ApplyWhiteLevel();
        QCOMPARE(form->TrackBarBPOS->value(), 1099);
        QCOMPARE(int(App.CaptureBPos), 1099);
        QCOMPARE(int(App.CaptureWPos), 1100);
        QCOMPARE(form->AdvRangeSlider1->leftPosition(), 1099);
        QCOMPARE(form->AdvRangeSlider1->rightPosition(), 1100);

        // At the ends of the bars: white 1 leaves black 0; black 65534 lifts white to 65535.
        form->TrackBarWPOS->setValue(0);  // clamped to 1
        // Black still stands at 1099 here, so applying white at 1 pushes it down to 0. White's
        // range starts at 1 and black's ends at 65534 so that the other bar has room for its one
        // step of distance at either end.
        form->ApplyWhiteLevel();
        QCOMPARE(form->TrackBarWPOS->value(), 1);
        QCOMPARE(form->TrackBarBPOS->value(), 0);
        form->TrackBarBPOS->setValue(65535);  // clamped to 65534
        form->ApplyBlackLevel();
        QCOMPARE(form->TrackBarBPOS->value(), 65534);
        QCOMPARE(form->TrackBarWPOS->value(), 65535);
    }

    void draggingMovesOnlyTheMarkerReleasingRenders() {
        auto form = captureForm(64, 64);
        form->show();
        // The marker positions are computed from the width of Image2, so the window has to be on
        // screen and laid out before that width is read.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const int histogramWidth = form->Image2->width();
        const int before = App.CaptureWPos;
        const auto lutBefore = App.StretchLut;

        form->TrackBarWPOS->setValue(32768);  // as a drag does
        // The marker's offset is the level's share of the histogram width, less 7. If Image2 were
        // 192 pixels wide, level 32768 would give 96 - 7 = 89 pixels from its left edge.
        QCOMPARE(form->LineW->x(), form->Image2->x() + 32768 * histogramWidth / 65536 - 7);
        form->TrackBarBPOS->setValue(16384);
        QCOMPARE(form->LineB->x(), form->Image2->x() + 16384 * histogramWidth / 65536 - 7);
        // Moving both bars has left the stored level and the lookup table alone; a drag that
        // rendered at each step would fail here.
        QCOMPARE(int(App.CaptureWPos), before);
        QVERIFY(App.StretchLut == lutBefore);

        // Each bar's release applies its own level.
        QTest::mouseRelease(form->TrackBarWPOS, Qt::LeftButton);
        QCOMPARE(int(App.CaptureWPos), 32768);
        // The black bar already stands at 16384, yet its level is still 0: releasing the white bar
        // must not commit a black value that was not released.
        QCOMPARE(int(App.CaptureBPos), 0);
        QCOMPARE(form->AdvRangeSlider1->rightPosition(), 32768);
        QTest::mouseRelease(form->TrackBarBPOS, Qt::LeftButton);
        QCOMPARE(int(App.CaptureBPos), 16384);
        QCOMPARE(form->AdvRangeSlider1->leftPosition(), 16384);
        // 24576 is the midpoint between black 16384 and white 32768, so it maps to 128 once both
        // levels are in force.
        QCOMPARE(int(App.StretchLut[24576]), 128);

        // The range slider's release puts both thumbs on the bars.
        form->AdvRangeSlider1->setRightPosition(50000);
        form->AdvRangeSlider1->setLeftPosition(10000);
        // The signal is emitted directly instead of sending a mouse event, because the thumbs were
        // placed by the setters. Its handler copies both positions to the bars and applies both
        // levels, unlike the release of a single bar.
        emit form->AdvRangeSlider1->mouseReleased();
        QCOMPARE(form->TrackBarWPOS->value(), 50000);
        QCOMPARE(form->TrackBarBPOS->value(), 10000);
        QCOMPARE(int(App.CaptureWPos), 50000);
        QCOMPARE(int(App.CaptureBPos), 10000);
    }

    void eachModeKeepsItsOwnLevels() {
        auto form = captureForm(64, 64);
        setBars(*form, 30000, 1000);
        form->ApplyWhiteLevel();
        form->ApplyBlackLevel();
        QCOMPARE(int(App.CaptureWPos), 30000);
        QCOMPARE(int(App.CaptureBPos), 1000);

        openMode(*form, "Preview");
        // The bars still show Capture's values at this point of the test's reasoning, so they are
        // set to Preview's own levels before either one is changed. Otherwise a push between the
        // bars could start from the wrong neighbour.
        setBars(*form, App.PreviewWPos, App.PreviewBPos);
        form->TrackBarWPOS->setValue(5000);
        form->ApplyWhiteLevel();
        form->TrackBarBPOS->setValue(200);
        form->ApplyBlackLevel();
        QCOMPARE(int(App.PreviewWPos), 5000);
        QCOMPARE(int(App.PreviewBPos), 200);
        // The Apply methods write to the levels of the open mode, so Capture's pair must come
        // through the Preview changes untouched.
        QCOMPARE(int(App.CaptureWPos), 30000);
        QCOMPARE(int(App.CaptureBPos), 1000);

        openMode(*form, "Focus");
        // Opening the mode brings its own levels back into the bars.
        QCOMPARE(form->TrackBarWPOS->value(), int(App.FocusWPos));
        form->TrackBarWPOS->setValue(5000);
        form->ApplyWhiteLevel();
        form->TrackBarBPOS->setValue(6000);  // pushes white to 6001
        form->ApplyBlackLevel();
        // FocusWPos was stored as 5000 by ApplyWhiteLevel and is now 6001, although just the black
        // level was applied since. The pushed neighbour is saved to the mode's levels too, not
        // merely shown on its bar.
        QCOMPARE(int(App.FocusWPos), 6001);
        QCOMPARE(int(App.FocusBPos), 6000);
        QCOMPARE(int(App.PreviewWPos), 5000);

        openMode(*form, "Capture");
        // The bars held Focus values when the mode changed. Opening Capture must not write those
        // into Capture's levels.
        QCOMPARE(int(App.CaptureWPos), 30000);
        QCOMPARE(int(App.CaptureBPos), 1000);
        QCOMPARE(int(App.PreviewBPos), 200);
    }

    void stepButtonsCoarseAndFine() {
        auto form = captureForm(64, 64);
        setBars(*form, 30000, 10000);
        // A click moves the bar and applies the level in one go, with no Apply call from the test.
        // The coarse step is 256: 30000 + 256 = 30256, and 10000 - 256 = 9744.
        form->ButtonStretchPlusW->click();
        QCOMPARE(form->TrackBarWPOS->value(), 30256);
        form->ButtonStretchMinusB->click();
        QCOMPARE(form->TrackBarBPOS->value(), 9744);
        QCOMPARE(int(App.CaptureBPos), 9744);

        // The button toggles between the two steps and its caption names the one in force. The
        // arrows follow it, single for fine and double for coarse. With 16 per click, 30256 goes
        // to 30240 and 9744 to 9760.
        form->ButtonStep->click();
        QCOMPARE(form->ButtonStep->text(), QString("Fine"));
        QCOMPARE(form->StretchStep, 16);
        QCOMPARE(form->ButtonStretchMinusW->text(), QString("<"));
        QCOMPARE(form->ButtonStretchMinusB->text(), QString("<"));
        QCOMPARE(form->ButtonStretchPlusW->text(), QString(">"));
        QCOMPARE(form->ButtonStretchPlusB->text(), QString(">"));
        form->ButtonStretchMinusW->click();
        QCOMPARE(form->TrackBarWPOS->value(), 30240);
        form->ButtonStretchPlusB->click();
        QCOMPARE(form->TrackBarBPOS->value(), 9760);
        QCOMPARE(int(App.CaptureWPos), 30240);
        QCOMPARE(int(App.CaptureBPos), 9760);

        form->ButtonStep->click();
        QCOMPARE(form->ButtonStep->text(), QString("Coarse"));
        QCOMPARE(form->StretchStep, 256);
        QCOMPARE(form->ButtonStretchPlusW->text(), QString(">>"));
        QCOMPARE(form->ButtonStretchMinusB->text(), QString("<<"));

        // A step past the end of a bar stops at the end.
        setBars(*form, 65500, 0);
        // 65500 + 256 would be 65756, past the end of the bar, so the bar stops at 65535. On the
        // black side 0 - 256 stops at 0 in the same way.
        form->ButtonStretchPlusW->click();
        QCOMPARE(form->TrackBarWPOS->value(), 65535);
        form->ButtonStretchMinusB->click();
        QCOMPARE(form->TrackBarBPOS->value(), 0);
    }

    // --- AUTO ----------------------------------------------------------------
    void autoStretchSetsTheBars_data() {
        // The whole frame is filled with one sample value, so the histogram has a single peak. The
        // method is an index into AutoStretchList, and black and white are the levels expected
        // after AUTO.
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("overscan");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("black");
        QTest::addColumn<int>("white");
        // 0x1234 falls into histogram bin 18. The expected levels are 17 x 256 = 4352 and 19 x 256
        // = 4864, one bin below and one bin above the peak.
        QTest::newRow("noise floor") << 0x1234 << 0 << 0 << 4352 << 4864;
        QTest::newRow("all zero") << 0 << 0 << 0 << 0 << 512;
        QTest::newRow("3times peak 5") << 5 * 256 << 0 << 2 << 256 << 10496;
        QTest::newRow("max range") << 0x1234 << 0 << 4 << 0 << 65535;
        // In the overscan rows black is the overscan level itself and the picture's sample plays
        // no part in it. White lands 1028 above it here; in the next row it would pass the top of
        // the range and is held at 65535.
        QTest::newRow("overscan x64") << 0x1234 << 1000 << 7 << 1000 << 2028;
        QTest::newRow("overscan x8 clamps") << 0x1234 << 60000 << 10 << 60000 << 65535;
    }
    void autoStretchSetsTheBars() {
        QFETCH(int, sample);
        QFETCH(int, overscan);
        QFETCH(int, method);
        QFETCH(int, black);
        QFETCH(int, white);
        auto form = captureForm(64, 32);
        putCaptureFrame(64, 32, [sample](int, int) { return sample; });
        // The histogram is drawn before AUTO is pressed, so that App.Histogram describes the new
        // samples and not the zero frame from captureForm.
        form->DrawHistogram(64, 32, vesto::FrameBufferId::Capture);
        // A bin is the sample's high byte: 0x1234 >> 8 is 18, and all 64 x 32 = 2048 pixels must
        // be counted there.
        QCOMPARE(App.Histogram[static_cast<std::size_t>(sample >> 8)], 64u * 32u);
        QCOMPARE(form->Image2->picture().size(), QSize(192, 130));
        QCOMPARE(form->Image8->picture().size(), QSize(1000, 10));
        App.OverscanLevel = static_cast<std::uint16_t>(overscan);

        // Selecting the method from code does not stretch by itself, so the levels checked below
        // come from the button click.
        form->AutoStretchList->setCurrentIndex(method);
        form->ButtonAutoStretch->click();
        QCOMPARE(form->TrackBarBPOS->value(), black);
        QCOMPARE(form->TrackBarWPOS->value(), white);
        QCOMPARE(int(App.CaptureBPos), black);
        QCOMPARE(int(App.CaptureWPos), white);
        QCOMPARE(form->AdvRangeSlider1->leftPosition(), black);
        QCOMPARE(form->AdvRangeSlider1->rightPosition(), white);
    }

    void choosingAMethodActsAsAuto() {
        auto form = captureForm(64, 32);
        putCaptureFrame(64, 32, [](int, int) { return 0x1234; });
        form->DrawHistogram(64, 32, vesto::FrameBufferId::Capture);
        App.OverscanLevel = 1000;
        const int whiteBefore = form->TrackBarWPOS->value();
        form->AutoStretchList->setCurrentIndex(7);
        QCOMPARE(form->TrackBarWPOS->value(), whiteBefore);  // a change by the program does nothing
        // QComboBox emits activated when the user picks an entry, not on setCurrentIndex. The test
        // emits it by hand to play the user, and the handler then has to do the same work as the
        // AUTO button.
        emit form->AutoStretchList->activated(7);
        QCOMPARE(form->TrackBarBPOS->value(), 1000);
        QCOMPARE(form->TrackBarWPOS->value(), 2028);
    }

    // --- Capture picture, status, zoom -----------------------------------------
    void captureFrameShowsTheStretchedPicture() {
        auto form = captureForm(256, 8);
        // A gradient across: sample = 256 x column.
        putCaptureFrame(256, 8, [](int x, int) { return x * 256; });
        setBars(*form, 32768, 0);
        form->ApplyWhiteLevel();  // renders the open Capture mode
        const QImage& shown = form->Image1->picture();
        QCOMPARE(shown.size(), QSize(256, 8));
        QCOMPARE(form->Image1->size(), QSize(256, 8));
        struct Case {
            int x, grey;
        };
        // The greys fit 256 steps between black and white with the top held at 255. Column 64
        // holds 16384, half of white, and gives 128; column 127 gives 254; column 128 would reach
        // 256 and shows 255. The row does not matter because the gradient runs across.
        for (const Case c : {Case{0, 0}, Case{1, 2}, Case{64, 128}, Case{127, 254}, Case{128, 255},
                             Case{255, 255}})
            QCOMPARE(shown.pixel(c.x, 5), qRgb(c.grey, c.grey, c.grey));
        QCOMPARE(form->StatusBar1->panelText(0), QString("X=256 Y=8"));
        // The thumbnail shows the same picture.
        QCOMPARE(App.ThumbImage.at<cv::Vec3b>(64, 195)[0], std::uint8_t(255));

        // "Ignore Overscan Area" draws the image-area box in green.
        App.FrameAreaX = 10;
        App.FrameAreaY = 2;
        App.FrameAreaWidth = 100;
        App.FrameAreaHeight = 4;
        form->MenuSaveImageAreaOnly->setChecked(true);
        // The box is painted into the picture itself, so the frame is rendered again after the
        // area and the menu option are set.
        form->ShowCaptureFrame(256, 8);
        // The area starts at column 10, row 2, so (50, 2) lies on its top edge and (10, 4) on its
        // left edge. The point (50, 4) is inside and must keep its stretched grey, 2 x 50 = 100.
        QCOMPARE(form->Image1->picture().pixel(50, 2), qRgb(0, 255, 0));
        QCOMPARE(form->Image1->picture().pixel(10, 4), qRgb(0, 255, 0));
        QCOMPARE(form->Image1->picture().pixel(50, 4), qRgb(100, 100, 100));  // inside the box
    }

    void statusShowsTheRenderedSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("text");
        QTest::newRow("640x480") << 640 << 480 << "X=640 Y=480";
        QTest::newRow("1x1") << 1 << 1 << "X=1 Y=1";
        QTest::newRow("3000x2000") << 3000 << 2000 << "X=3000 Y=2000";
    }
    void statusShowsTheRenderedSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, text);
        auto form = captureForm(width, height);
        form->ShowCaptureFrame(width, height);
        QCOMPARE(form->StatusBar1->panelText(0), text);
        // The picture keeps the frame's own size even when the frame is larger than the visible
        // panel; fitting it to the view is left to the zoom.
        QCOMPARE(form->Image1->picture().size(), QSize(width, height));
    }

    void zoomEntriesScaleThePicture_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("factor");
        QTest::newRow("1X") << "N111" << 1.0;
        QTest::newRow("0.75X") << "N121" << 0.75;
        QTest::newRow("0.5X") << "N141" << 0.5;
        QTest::newRow("0.25X") << "N025X1" << 0.25;
        QTest::newRow("1.5X") << "N15X1" << 1.5;
        QTest::newRow("2X") << "N2X1" << 2.0;
    }
    void zoomEntriesScaleThePicture() {
        QFETCH(QString, entry);
        QFETCH(double, factor);
        auto form = captureForm(1000, 602);
        form->Zoom1->setEnabled(true);
        auto* item = form->findChild<QAction*>(entry);
        // The entry is looked up by object name and findChild gives null for an unknown one, so
        // the test has to end here before the pointer is used.
        QVERIFY(item);
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(App.ZoomFactor, factor);
        // The scaled size is cut to whole pixels, not rounded. The height 602 makes this show: at
        // 0.25 it is 150.5 and becomes 150, and at 0.75 it is 451.5 and becomes 451.
        QCOMPARE(form->Image1->size(),
                 QSize(static_cast<int>(1000 * factor), static_cast<int>(602 * factor)));
        QCOMPARE(form->Image1->picture().size(), QSize(1000, 602));  // rendered 1:1
        // Each scroll bar spans just the part of the picture that does not fit into Panel1. A
        // picture that fits gives 0, and the bar must then be disabled.
        const int overX = std::max(0, form->Image1->width() - form->Panel1->width());
        const int overY = std::max(0, form->Image1->height() - form->Panel1->height());
        QCOMPARE(form->TrackBarH->maximum(), overX);
        QCOMPARE(form->TrackBarV->maximum(), overY);
        QCOMPARE(form->TrackBarH->isEnabled(), overX > 0);
        QCOMPARE(form->TrackBarV->isEnabled(), overY > 0);
    }

    void fitWindowShowsTheWholeFrameAtTheTopLeft_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide and tall") << 3000 << 2000;
        QTest::newRow("narrow and tall") << 100 << 3000;
        QTest::newRow("small") << 200 << 100;
    }
    void fitWindowShowsTheWholeFrameAtTheTopLeft() {
        QFETCH(int, width);
        QFETCH(int, height);
        auto form = captureForm(width, height);
        form->FitWindow1->trigger();
        // The smaller of the two ratios decides, so that both sides fit. In an 800 x 600 panel a
        // 3000 x 2000 frame would get min(0.3, 0.267) = 0.267. There is no cap at 1, so a small
        // frame is enlarged.
        const double expected = std::min(double(form->Panel1->height()) / height,
                                         double(form->Panel1->width()) / width);
        QCOMPARE(App.ZoomFactor, expected);
        QVERIFY(form->Image1->width() <= form->Panel1->width());
        QVERIFY(form->Image1->height() <= form->Panel1->height());
        QVERIFY(!form->TrackBarH->isEnabled());
        QVERIFY(!form->TrackBarV->isEnabled());
        QCOMPARE(form->TrackBarH->value(), 0);
        // The vertical bar runs the other way round from the horizontal one: its maximum, not 0,
        // stands for the top of the picture.
        QCOMPARE(form->TrackBarV->value(), form->TrackBarV->maximum());
        QCOMPARE(form->Image1->pos(), QPoint(0, 0));
    }

    // A frame narrower than the viewport but taller enables only the vertical
    // bar; it scrolls with the top of the picture at the bar's maximum.
    void narrowTallFrameScrollsVerticallyOnly() {
        auto form = captureForm(100, 3000);
        form->N111->trigger();
        QVERIFY(!form->TrackBarH->isEnabled());
        QVERIFY(form->TrackBarV->isEnabled());
        QCOMPARE(form->TrackBarV->maximum(), 3000 - form->Panel1->height());
        form->TrackBarV->setValue(form->TrackBarV->maximum());
        QCOMPARE(form->Image1->pos(), QPoint(0, 0));
        form->TrackBarV->setValue(form->TrackBarV->maximum() - 250);
        // The picture's top is the bar's value minus its maximum, so 250 below the maximum moves
        // the picture up by 250 pixels.
        QCOMPARE(form->Image1->pos(), QPoint(0, -250));
        form->TrackBarH->setValue(40);  // disabled: the picture stays
        QCOMPARE(form->Image1->x(), 0);

        // Wide and short: only the horizontal bar, left = -position.
        putCaptureFrame(3000, 100, [](int, int) { return 0; });
        // The zoom entry is triggered again because the frame's shape has changed and the scroll
        // ranges must be worked out from the new size.
        form->N111->trigger();
        QVERIFY(form->TrackBarH->isEnabled());
        QVERIFY(!form->TrackBarV->isEnabled());
        form->TrackBarH->setValue(300);
        QCOMPARE(form->Image1->pos(), QPoint(-300, 0));
    }

    // --- Palettes ----------------------------------------------------------------
    void paletteButtonsLoadTheStarPalette() {
        auto form = std::make_unique<TForm1>();
        vesto::Palette linear{};
        QCOMPARE(vesto::LoadPalette(vesto::kLinearPaletteFile, linear).status,
                 vesto::PaletteLoadStatus::Loaded);
        // A new window starts with the linear palette, before a palette button has been pressed.
        QVERIFY(App.StarPalette == linear);
        form->ButtonThermal->click();
        QVERIFY(App.StarPalette != linear);
        vesto::Palette thermal{};
        vesto::LoadPalette(vesto::kThermalPaletteFile, thermal);
        QVERIFY(App.StarPalette == thermal);
        // The bar under the star view shows the palette: entry 200 at column 200.
        const QImage bar = form->Image7->picture();
        QCOMPARE(bar.width(), 256);
        // A palette stores three bytes per entry in the order blue, green, red. Entry 200 starts
        // at 3 x 200 = 600, so red is byte 602 and has to be passed to qRgb first.
        QCOMPARE(bar.pixel(200, 4), qRgb(thermal[602], thermal[601], thermal[600]));
        form->ButtonInvert->click();
        vesto::Palette negative{};
        vesto::LoadPalette(vesto::kNegativeFilmPaletteFile, negative);
        QVERIFY(App.StarPalette == negative);
        // If the two files held the same entries, the checks around this line could not tell the
        // Invert button from the Linear one.
        QVERIFY(negative != linear);
        form->ButtonLinear->click();
        QVERIFY(App.StarPalette == linear);
    }

    void missingPaletteKeepsThePreviousOneAndSaysWhy() {
        auto form = std::make_unique<TForm1>();
        // The palette is copied because LoadPalette below is handed App.StarPalette itself as its
        // target; a failed load must leave that target as it was.
        const vesto::Palette before = App.StarPalette;
        const QImage barBefore = form->Image7->picture();
        form->LoadPalette("NoSuchPalette.bmp", App.StarPalette);
        QVERIFY(App.StarPalette == before);
        QCOMPARE(form->Image7->picture(), barBefore);
        QVERIFY(form->StatusBar1->panelText(6).contains("NoSuchPalette.bmp"));
        auto* box = form->findChild<QMessageBox*>("PaletteErrorBox");
        // The box is still visible after LoadPalette has returned, so it must be shown without
        // waiting for an answer. A box that blocked would hang the test in the call above.
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QString("ERROR"));
        QVERIFY(box->text().contains("not found"));
        QVERIFY(box->text().contains("LUTMAP/NoSuchPalette.bmp"));
        box->accept();
    }
};

// The class is declared in a .cpp file, so the moc output has to be included at the end of this
// same file for its signals and slots to link.
QTEST_MAIN(Form1DisplayTest)
#include "form1_display_test.moc"
