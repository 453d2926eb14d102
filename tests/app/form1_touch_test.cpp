// Moving around the picture and setting exposures with mouse and keyboard:
// the wheel, Shift+wheel, Ctrl+wheel around the pointer and the middle-button
// drag; the typed exposure boxes beside the bars; the zoomed histogram on a
// right click; and the tooltips of greyed camera models. Next to each, what
// the menus, bars and handlers did before stays as it was.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "capture_frame.h"
#include "display/app_display.h"
#include "display/histogram_zoom.h"
#include "sim/simulator.h"
#include "sim_window.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"
#include "widgets/typed_spin_box.h"

using vesto::App;
using vesto::test::putCaptureFrame;

namespace {

// A wheel turn over a widget at a point of it, as the platform sends it.
void wheel(QWidget* target, QPoint at, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {}) {
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), angleDelta,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The frame pixel under a point of the viewport, as the picture shows it:
// Image1 stretches the 1:1 rendering to its own size.
QPointF framePointUnder(const TForm1& form, QPoint inPanel) {
    const QPoint onPicture = inPanel - form.Image1->pos();
    return {onPicture.x() * double(App.FrameWidth) / form.Image1->width(),
            onPicture.y() * double(App.FrameHeight) / form.Image1->height()};
}

// Types into a box as a user does and presses Return.
void type(vesto::TypedSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// A window whose mode panels are enabled, as choosing a camera leaves them.
std::unique_ptr<TForm1> enabledForm() {
    auto form = std::make_unique<TForm1>();
    for (vesto::CollapsiblePanel* panel : {form->UIPreview, form->UIFocus, form->UICapture})
        panel->setEnabled(true);
    return form;
}

QImage chartPicture(const cv::Mat& chart) {
    vesto::ImageView view;
    view.setPicture(chart);
    return view.picture();
}

}  // namespace

class Form1TouchTest : public QObject {
    Q_OBJECT

    vesto::test::SimWindow sim_;
    std::unique_ptr<TForm7> form7_;

    // The Capture panel open with a width x height frame at 1X, scrolled to
    // the given top-left frame pixel.
    static std::unique_ptr<TForm1> captureView(int width, int height, QPoint topLeft) {
        auto form = std::make_unique<TForm1>();
        App.ModeName = "Capture";
        form->UICapture->setOpen(true);
        form->Zoom1->setEnabled(true);
        putCaptureFrame(width, height, [](int x, int y) { return std::uint16_t(x + y); });
        form->N111->trigger();
        form->TrackBarH->setValue(topLeft.x());
        form->TrackBarV->setValue(form->TrackBarV->maximum() - topLeft.y());
        return form;
    }

private slots:
    void init() {
        sim_.start();
        form7_ = std::make_unique<TForm7>();
        Form7 = form7_.get();
    }
    void cleanup() {
        Form7 = nullptr;
        form7_.reset();
        sim_.stop();
    }

    // --- The wheel and the middle button -------------------------------------
    void wheelScrollsAndShiftWheelScrollsSideways() {
        auto form = captureView(3000, 2000, {500, 400});
        const int lines = QApplication::wheelScrollLines() * 20;
        QCOMPARE(form->Image1->pos(), QPoint(-500, -400));

        // One notch towards the user shows more of the bottom: the vertical
        // bar (its maximum shows the top) goes down.
        const int v = form->TrackBarV->value();
        wheel(form->Image1, {100, 100}, {0, -120});
        QCOMPARE(form->TrackBarV->value(), v - lines);
        QCOMPARE(form->Image1->pos(), QPoint(-500, -400 - lines));
        wheel(form->Image1, {100, 100}, {0, 240});
        QCOMPARE(form->TrackBarV->value(), v + lines);

        // Shift turns the wheel sideways, as does a tilting wheel.
        wheel(form->Image1, {100, 100}, {0, -120}, Qt::ShiftModifier);
        QCOMPARE(form->TrackBarH->value(), 500 + lines);
        QCOMPARE(form->Image1->x(), -500 - lines);
        wheel(form->Image1, {100, 100}, {120, 0});
        QCOMPARE(form->TrackBarH->value(), 500);

        // Over the viewport beside a small picture nothing scrolls, and the
        // bars keep their meaning at their ends.
        wheel(form->Panel1, {5, 5}, {0, 120 * 1000});
        QCOMPARE(form->TrackBarV->value(), form->TrackBarV->maximum());
        QCOMPARE(form->Image1->y(), 0);
        wheel(form->Panel1, {5, 5}, {0, -120 * 1000});
        QCOMPARE(form->TrackBarV->value(), 0);
        QCOMPARE(form->Image1->y(), form->Panel1->height() - 2000);
        putCaptureFrame(200, 100, [](int, int) { return std::uint16_t(0); });
        form->N111->trigger();
        wheel(form->Image1, {10, 10}, {0, -120});
        wheel(form->Image1, {10, 10}, {0, -120}, Qt::ShiftModifier);
        QCOMPARE(form->Image1->pos(), QPoint(0, 0));
    }

    void ctrlWheelStepsTheZoomMenuAroundThePointer() {
        auto form = captureView(3000, 2000, {500, 400});
        const QPoint pointer(300, 200);  // in the viewport
        const QPointF star = framePointUnder(*form, pointer);
        QCOMPARE(star, QPointF(800, 600));

        struct Step {
            int delta;
            double factor;
            QAction* entry;
        };
        const Step steps[] = {
            {+120, 1.5, form->N15X1}, {+120, 2.0, form->N2X1},    {+120, 2.0, form->N2X1},
            {-120, 1.5, form->N15X1}, {-120, 1.0, form->N111},    {-120, 0.75, form->N121},
            {-120, 0.5, form->N141},  {-120, 0.25, form->N025X1}, {-120, 0.25, form->N025X1},
        };
        for (const Step& s : steps) {
            wheel(form->Image1, pointer - form->Image1->pos(), {0, s.delta}, Qt::ControlModifier);
            QCOMPARE(App.ZoomFactor, s.factor);
            QVERIFY(s.entry->isChecked());
            QCOMPARE(form->Image1->size(), QSize(int(3000 * s.factor), int(2000 * s.factor)));
            // The scroll bars are those of the Zoom menu's entry.
            QCOMPARE(form->TrackBarH->maximum(),
                     std::max(0, form->Image1->width() - form->Panel1->width()));
            QCOMPARE(form->TrackBarV->maximum(),
                     std::max(0, form->Image1->height() - form->Panel1->height()));
            QCOMPARE(form->Image1->y(), form->TrackBarV->isEnabled()
                                            ? form->TrackBarV->value() - form->TrackBarV->maximum()
                                            : 0);
            // Until the picture is too small to hold it there, the frame
            // point stays under the pointer within a pixel of the picture.
            if (form->Image1->width() > form->Panel1->width() &&
                form->Image1->height() > form->Panel1->height()) {
                const QPointF under = framePointUnder(*form, pointer);
                QVERIFY2(
                    std::abs(under.x() - star.x()) * s.factor <= 1.0 &&
                        std::abs(under.y() - star.y()) * s.factor <= 1.0,
                    qPrintable(QString("%1: %2,%3").arg(s.factor).arg(under.x()).arg(under.y())));
            }
        }

        // Small turns of a touchpad add up to one notch.
        for (int i = 0; i < 3; ++i) wheel(form->Image1, {10, 10}, {0, 40}, Qt::ControlModifier);
        QCOMPARE(App.ZoomFactor, 0.5);

        // From a Fit Window factor, the wheel goes to the nearest entry that way.
        form->FitWindow1->trigger();
        const double fit = App.ZoomFactor;
        QVERIFY(fit > 0.25 && fit < 0.5);
        wheel(form->Image1, {10, 10}, {0, 120}, Qt::ControlModifier);
        QCOMPARE(App.ZoomFactor, 0.5);
        QVERIFY(form->N141->isChecked());

        // With the Capture panel closed the Zoom menu is off, and so is Ctrl+wheel.
        form->Zoom1->setEnabled(false);
        wheel(form->Image1, {10, 10}, {0, 120}, Qt::ControlModifier);
        QCOMPARE(App.ZoomFactor, 0.5);
    }

    // The Zoom menu itself: its seven entries in order, and an entry chosen
    // after the wheel leaves the scroll positions as they were.
    void zoomMenuEntriesStayAsTheyWere() {
        auto form = captureView(3000, 2000, {500, 400});
        QStringList captions;
        for (QAction* a : form->Zoom1->actions()) captions << a->text();
        QCOMPARE(captions,
                 QStringList({"1X", "Fit Window", "0.75X", "0.5X", "0.25X", "1.5X", "2X"}));
        wheel(form->Image1, {100, 100}, {0, 120}, Qt::ControlModifier);
        const int h = form->TrackBarH->value();
        const int fromBottom = form->TrackBarV->value();
        form->N2X1->trigger();
        QCOMPARE(App.ZoomFactor, 2.0);
        QVERIFY(form->N2X1->isChecked());
        QCOMPARE(form->TrackBarH->value(), h);
        QCOMPARE(form->TrackBarV->value(), fromBottom);
    }

    void middleButtonDragsThePicture() {
        auto form = captureView(3000, 2000, {500, 400});
        const int v = form->TrackBarV->value();
        QTest::mousePress(form->Image1, Qt::MiddleButton, {}, {400, 300});
        QTest::mouseMove(form->Image1, {300, 250});
        QTest::mouseRelease(form->Image1, Qt::MiddleButton, {}, {300, 250});
        // The picture followed the pointer 100 left and 50 up.
        QCOMPARE(form->TrackBarH->value(), 600);
        QCOMPARE(form->TrackBarV->value(), v - 50);
        QCOMPARE(form->Image1->pos(), QPoint(-600, -450));
        // A move without the middle button does not drag.
        QTest::mouseMove(form->Image1, {100, 100});
        QCOMPARE(form->Image1->pos(), QPoint(-600, -450));
    }

    // In Preview a left click still moves the focus area; a middle drag does not.
    void middleDragIsNotAClickOnThePicture() {
        auto form = std::make_unique<TForm1>();
        App.ModeName = "Preview";
        App.FrameWidth = 780;
        App.FrameHeight = 507;
        App.FocusCenterX = 300;
        App.FocusCenterY = 300;
        QTest::mousePress(form->Image1, Qt::MiddleButton, {}, {10, 10});
        QTest::mouseRelease(form->Image1, Qt::MiddleButton, {}, {10, 10});
        QCOMPARE(int(App.FocusCenterX), 300);
        QTest::mouseClick(form->Image1, Qt::LeftButton, {}, {10, 10});
        QCOMPARE(int(App.FocusCenterX), 100);
        QCOMPARE(int(App.FocusCenterY), 50);
    }

    // --- Typed exposures ---------------------------------------------------------
    void typedExposureMovesTheBarAndRunsItsHandler_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("unitBefore");  // Capture only
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("preview ms") << "PreviewExpEdit"
                                    << ""
                                    << "250" << 250 << "Exposure:250ms"
                                    << "250 ms";
        QTest::newRow("preview s") << "PreviewExpEdit"
                                   << ""
                                   << "2s" << 2000 << "Exposure:2000ms"
                                   << "2000 ms";
        QTest::newRow("preview unit shown") << "PreviewExpEdit"
                                            << ""
                                            << "75 ms" << 75 << "Exposure:75ms"
                                            << "75 ms";
        QTest::newRow("focus") << "FocusExpEdit"
                               << ""
                               << "500ms" << 500 << "Exposure:500ms"
                               << "500 ms";
        QTest::newRow("capture 45s") << "CaptureExpEdit"
                                     << "ms"
                                     << "45s" << 45 << "45s"
                                     << "45 s";
        QTest::newRow("capture bare s") << "CaptureExpEdit"
                                        << "s"
                                        << "30" << 30 << "30s"
                                        << "30 s";
        QTest::newRow("capture 3s in ms") << "CaptureExpEdit"
                                          << "ms"
                                          << "3s" << 3000 << "3000ms"
                                          << "3000 ms";
        QTest::newRow("capture 500ms") << "CaptureExpEdit"
                                       << "s"
                                       << "500ms" << 500 << "500ms"
                                       << "500 ms";
        QTest::newRow("capture 10min") << "CaptureExpEdit"
                                       << "ms"
                                       << "10min" << 600 << "600s"
                                       << "600 s";
    }
    void typedExposureMovesTheBarAndRunsItsHandler() {
        QFETCH(QString, box);
        QFETCH(QString, unitBefore);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, label);
        QFETCH(QString, shown);

        // The same setting by dragging the bar, on a window of its own.
        auto dragged = enabledForm();
        auto typed = enabledForm();
        QSlider* draggedBar = nullptr;
        QLabel* draggedLabel = nullptr;
        if (box == "PreviewExpEdit") {
            draggedBar = dragged->PreviewExpBar;
            draggedLabel = dragged->LabelPreviewExp;
        } else if (box == "FocusExpEdit") {
            draggedBar = dragged->FocusExpBar;
            draggedLabel = dragged->LabelFocusExp;
        } else {
            draggedBar = dragged->CaptureExpBar;
            draggedLabel = dragged->LabelCaptureExp;
            for (TForm1* f : {dragged.get(), typed.get()})
                if (f->ButtonUnitCapture->text() != unitBefore) f->ButtonUnitCapture->click();
            const QString unitAfter = shown.section(' ', 1);
            if (dragged->ButtonUnitCapture->text() != unitAfter)
                dragged->ButtonUnitCapture->click();
        }
        draggedBar->setValue(position);

        App.LiveSettingsChanged = 0;
        auto* edit = typed->findChild<vesto::TypedSpinBox*>(box);
        QVERIFY(edit);
        QSlider* bar = typed->findChild<QSlider*>(QString(box).replace("Edit", "Bar"));
        QLabel* caption = typed->findChild<QLabel*>("Label" + QString(box).replace("Edit", ""));
        QVERIFY(bar && caption);
        type(edit, text);
        QCOMPARE(bar->value(), position);
        QCOMPARE(caption->text(), label);
        QCOMPARE(caption->text(), draggedLabel->text());
        QCOMPARE(caption->styleSheet(), draggedLabel->styleSheet());
        QCOMPARE(caption->property("fontColor"), draggedLabel->property("fontColor"));
        QCOMPARE(typed->ButtonUnitCapture->text(), dragged->ButtonUnitCapture->text());
        QCOMPARE(edit->text(), shown);
        // Preview and Focus tell a live loop to resend, as the bars do.
        QCOMPARE(int(App.LiveSettingsChanged), box == "CaptureExpEdit" ? 0 : 1);
    }

    void typedExposureRefusesWhatNoPositionShows() {
        auto form = enabledForm();
        form->FocusExpBar->setValue(120);
        struct Case {
            const char* text;
            const char* message;
        };
        const Case cases[] = {
            {"45s", "\"45s\" is outside 1 to 3600 ms"},
            {"abc",
             "\"abc\" is not an exposure: type a number, optionally followed by ms, s or min"},
            {"0.5ms", "\"0.5ms\" is not a whole number of milliseconds"},
        };
        for (const Case& c : cases) {
            type(form->FocusExpEdit, c.text);
            QCOMPARE(form->FocusExpBar->value(), 120);
            QCOMPARE(form->StatusBar1->panelText(6), QString(c.message));
            QCOMPARE(form->FocusExpEdit->text(), QString("120 ms"));
        }
        // Characters no exposure has are not taken at all; once an exposure
        // is taken the refusal goes from the status bar.
        type(form->FocusExpEdit, "7;");
        QCOMPARE(form->FocusExpBar->value(), 7);
        QCOMPARE(form->StatusBar1->panelText(6), QString());
    }

    // The box follows the bar, the unit button and the quick menu; the Up
    // key and, once it has the focus, the wheel step the bar.
    void typedExposureFollowsTheBar() {
        auto form = enabledForm();
        QCOMPARE(form->CaptureExpEdit->text(), QString("100 ms"));  // the bar's start
        QCOMPARE(form->PreviewExpEdit->text(), QString("1 ms"));
        form->CaptureExpBar->setValue(700);
        QCOMPARE(form->CaptureExpEdit->text(), QString("700 ms"));
        form->ButtonUnitCapture->click();
        QCOMPARE(form->CaptureExpEdit->text(), QString("700 s"));
        form->N300s1->trigger();
        QCOMPARE(form->CaptureExpEdit->text(), QString("300 s"));
        QCOMPARE(form->LabelCaptureExp->text(), QString("300s"));
        // Scrolling the panel past the box leaves the exposure alone.
        wheel(form->CaptureExpEdit, {5, 5}, {0, 120});
        QCOMPARE(form->CaptureExpBar->value(), 300);
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->CaptureExpEdit->setFocus();
        QVERIFY(form->CaptureExpEdit->hasFocus());
        QTest::keyClick(form->CaptureExpEdit, Qt::Key_Up);
        QCOMPARE(form->CaptureExpBar->value(), 301);
        QCOMPARE(form->LabelCaptureExp->text(), QString("301s"));
        wheel(form->CaptureExpEdit, {5, 5}, {0, -120});
        QCOMPARE(form->CaptureExpBar->value(), 300);
        // The box and the Capture row's label, unit button and bar all fit the panel.
        for (QWidget* w : {static_cast<QWidget*>(form->LabelCaptureExp),
                           static_cast<QWidget*>(form->CaptureExpEdit),
                           static_cast<QWidget*>(form->ButtonUnitCapture)})
            QVERIFY(w->geometry().right() < form->CaptureExpBar->geometry().right() + 1);
        QVERIFY(form->LabelCaptureExp->geometry().right() < form->CaptureExpEdit->x());
        QVERIFY(form->CaptureExpEdit->geometry().right() < form->ButtonUnitCapture->x());
    }

    // A Capture exposure typed as "1500ms" while seconds were shown sends the
    // same register record as the unit switched by its button and the bar
    // dragged to 1500.
    void typedCaptureExposureSendsWhatTheDraggedBarSends() {
        auto form = std::make_unique<TForm1>();
        form->MNVX42->trigger();
        form->UICapture->open();
        form->ButtonUnitCapture->click();  // s
        type(form->CaptureExpEdit, "1500ms");
        QCOMPARE(form->ButtonUnitCapture->text(), QString("ms"));
        form->ButtonCapture->click();
        const vesto::RegisterBlock typedRecord = App.Register;
        QCOMPARE(int(App.CaptureFrame.Values.FrameAskedMs), 1500);

        form->ButtonUnitCapture->click();  // s
        form->CaptureExpBar->setValue(2);
        form->ButtonUnitCapture->click();  // ms
        form->CaptureExpBar->setValue(1500);
        form->ButtonCapture->click();
        QCOMPARE(int(App.CaptureFrame.Values.FrameAskedMs), 1500);
        QCOMPARE(std::memcmp(&typedRecord, &App.Register, sizeof typedRecord), 0);
        QCOMPARE(typedRecord.ExposureTime, App.Register.ExposureTime);
    }

    // --- The zoomed histogram ------------------------------------------------------
    void rightClickTogglesTheZoomedHistogram() {
        auto form = std::make_unique<TForm1>();
        QVERIFY(!form->histogramZoomed());  // off at every start
        App.ModeName = "Capture";
        form->UICapture->setOpen(true);
        // A sky of 1030 ... 1089 and one star: every sky sample in bin 4.
        putCaptureFrame(200, 100, [](int x, int y) {
            return std::uint16_t((x * 7 + y * 13) % 60 + 1030 + ((x == 50 && y == 50) ? 30000 : 0));
        });
        form->DrawHistogram(200, 100, vesto::FrameBufferId::Capture);
        const QImage plain = form->Image2->picture();
        const vesto::HistogramBins bins = App.Histogram;
        QCOMPARE(bins[4], 20000u - 1);

        form->TrackBarBPOS->setValue(990);
        form->TrackBarWPOS->setValue(1070);
        form->ApplyWhiteLevel();
        QCOMPARE(form->Image2->picture(), plain);  // the levels do not change the bins' chart

        QTest::mouseClick(form->Image2, Qt::RightButton, {}, {50, 50});
        QVERIFY(form->histogramZoomed());
        const QImage zoomed = form->Image2->picture();
        QVERIFY(zoomed != plain);
        QCOMPARE(zoomed, chartPicture(vesto::DrawZoomedHistogram(
                                          200, 100, vesto::FrameBufferId::Capture, 990, 1070)
                                          .chart));
        QCOMPARE(zoomed.size(), QSize(192, 130));
        // The automatic stretch still reads the 256 bins: "Noise Floor" on bin 4.
        QCOMPARE(App.Histogram, bins);
        form->ButtonAutoStretch->click();
        QCOMPARE(form->TrackBarBPOS->value(), 4 * 256 - 256);
        QCOMPARE(form->TrackBarWPOS->value(), 4 * 256 + 256);
        // Zoomed, the picture follows the levels.
        QCOMPARE(form->Image2->picture(),
                 chartPicture(
                     vesto::DrawZoomedHistogram(200, 100, vesto::FrameBufferId::Capture, 768, 1280)
                         .chart));
        // A new frame is drawn zoomed too; the density strip stays the bins'.
        const QImage strip = form->Image8->picture();
        form->DrawHistogram(200, 100, vesto::FrameBufferId::Capture);
        QCOMPARE(form->Image8->picture(), strip);
        QVERIFY(form->Image2->picture() != plain);

        QTest::mouseClick(form->Image2, Qt::RightButton, {}, {50, 50});
        QVERIFY(!form->histogramZoomed());
        QCOMPARE(form->Image2->picture(),
                 chartPicture(vesto::drawHistogram({vesto::CaptureBuffer, 200 * 100 * 2}, 200, 100,
                                                   App.Histogram, App.ThermalPalette)
                                  .chart));
        // A left click does nothing to it.
        QTest::mouseClick(form->Image2, Qt::LeftButton, {}, {50, 50});
        QVERIFY(!form->histogramZoomed());
        QVERIFY(!std::make_unique<TForm1>()->histogramZoomed());
    }

    void levelMarkersStayReadableWhenClose() {
        auto form = std::make_unique<TForm1>();
        form->TrackBarWPOS->setValue(32768);
        form->TrackBarBPOS->setValue(16384);
        // Apart: where their levels fall, as before.
        QCOMPARE(form->LineW->x(), form->Image2->x() + 32768 * 192 / 65536 - 7);
        QCOMPARE(form->LineB->x(), form->Image2->x() + 16384 * 192 / 65536 - 7);
        const int pairs[][2] = {{1000, 1100}, {30000, 30100}, {65000, 65535}, {0, 1}};
        for (const auto& pair : pairs) {
            form->TrackBarWPOS->setValue(pair[1]);
            form->TrackBarBPOS->setValue(pair[0]);
            QVERIFY(!form->LineB->geometry().intersects(form->LineW->geometry()));
            QVERIFY(form->LineB->x() < form->LineW->x());
            for (QLabel* m : {form->LineB, form->LineW}) {
                QVERIFY(m->x() >= form->Image2->x());
                QVERIFY(m->geometry().right() <= form->Image2->geometry().right());
            }
        }
    }

    // --- Why a model is grey ---------------------------------------------------------
    void greyModelsSayWhy() {
        const QString notConnected = "Not connected. Choose Scan Camera to look for it again.";
        vesto::sim::setConnectedCameras("NVX42S-0,NVX45S-0");
        auto form = std::make_unique<TForm1>();
        QVERIFY(form->Camera1->toolTipsVisible());
        QVERIFY(form->MNVX42->isEnabled());
        QCOMPARE(form->MNVX42->text(), QString("[NVX42]"));
        QVERIFY(form->MNVX42->toolTip() == form->MNVX42->text());  // none of its own
        QVERIFY(!form->MNVX53->isEnabled());
        QCOMPARE(form->MNVX53->toolTip(), notConnected);
        QCOMPARE(form->MNVX37->toolTip(), notConnected);

        form->MNVX42->trigger();
        QVERIFY(!form->MNVX45->isEnabled());
        QCOMPARE(form->MNVX45->toolTip(),
                 QString("Connected, but another camera is chosen. Choose Scan Camera to make "
                         "every connected camera available again."));
        QCOMPARE(form->MNVX53->toolTip(), notConnected);

        form->setExposureBusy(true);
        QCOMPARE(form->MNVX42->toolTip(), QString("Not available while an exposure is running."));
        form->setExposureBusy(false);
        QVERIFY(form->MNVX42->isEnabled());
        QCOMPARE(form->MNVX45->toolTip().left(9), QString("Connected"));

        // Plugged in later: Scan Camera finds it and it has nothing to explain.
        vesto::sim::setConnectedCameras("NVX42S-0,NVX45S-0,NVX53-0");
        form->ScanCamera1->trigger();
        QVERIFY(form->MNVX53->isEnabled());
        QCOMPARE(form->MNVX53->toolTip(), form->MNVX53->text());
        QVERIFY(form->MNVX45->isEnabled());
    }
};

QTEST_MAIN(Form1TouchTest)
#include "form1_touch_test.moc"
