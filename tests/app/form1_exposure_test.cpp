// The exposure cycle as the user drives it in the main window, on the
// virtual clock against the simulated cameras: choosing a model, opening a
// mode panel, pressing the mode buttons and STOP, the controls' captions.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/range_slider.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "sim_window.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

using vesto::test::duringWait;
using vesto::test::eventCount;
using vesto::test::picture;

// Drives the window through real clicks while time comes from the virtual clock. A click on a mode
// button returns once the exposure is over, so whatever has to happen in the middle of one is
// placed in the duringWait hook, which runs while the exposure waits.
class Form1ExposureTest : public QObject {
    Q_OBJECT

    vesto::test::SimWindow sim_;
    // Refers to the clock inside sim_, so sim_ has to stay declared before it: members are
    // initialised in the order of declaration.
    vesto::VirtualClock& clock_ = sim_.clock();
    QStringList statuses_;
    QMap<QString, std::uint64_t> firstShown_;  // when each status text first appeared

    // Builds the window and records what it writes to status panel 1. The texts go to statuses_ in
    // order, and the clock time of a text's first appearance goes to firstShown_.
    std::unique_ptr<TForm1> makeForm() {
        auto form = std::make_unique<TForm1>();
        connect(form->StatusBar1, &vesto::NumberedStatusBar::panelTextSet, this,
                [this](int panel, const QString& text) {
                    if (panel != 1) return;
                    // A text shown again keeps its first time, so a duration measured from this
                    // map ends at the earliest appearance.
                    if (!firstShown_.contains(text)) firstShown_[text] = clock_.nowMs();
                    // A wait's progress texts are kept once.
                    QString kind = text;
                    // Percent texts differ with the progress and would flood the list.
                    // "Exposure:10%" and "Exposure:20%" both become "Exposure:#%", and any other
                    // text ending in a percent sign is filed under the second name.
                    if (text.endsWith('%'))
                        kind = text.startsWith("Exposure:") ? "Exposure:#%" : "Expsuring...#%";
                    // Only a repeat of the latest entry is dropped. A text that comes back after a
                    // different one is listed again, so the order of the phases stays visible.
                    if (statuses_.isEmpty() || statuses_.back() != kind) statuses_ << kind;
                });
        return form;
    }

    static void choose(QAction* item) {
        // A disabled action ignores trigger(), which would make the tests fail later and less
        // clearly. When this check fails it returns from this helper alone; the calling test is
        // marked as failed but carries on.
        QVERIFY(item->isEnabled());
        item->trigger();
    }

private slots:
    void init() {
        sim_.start();
        // One test object serves all the tests, so the records of the previous one have to be
        // emptied here.
        statuses_.clear();
        firstShown_.clear();
    }
    void cleanup() { sim_.stop(); }

    // --- Capture -------------------------------------------------------------
    void captureNvx42At2x2() {
        auto form = makeForm();
        choose(form->MNVX42);
        QVERIFY(form->UIPreview->isOpen());  // choosing a model opens Preview
        // The binning is picked before Capture is opened because opening the panel works out the
        // frame size: the 1664 x 1015 below is already there before any exposure.
        form->RadioButtonBin22->setChecked(true);
        form->UICapture->open();
        QCOMPARE(int(App.FrameWidth), 1664);
        QCOMPARE(form->Image1->size(), QSize(1664, 1015));

        form->CaptureGainBar->setValue(12);
        // The unit is switched first, so that the bar position 2 means two seconds.
        form->ButtonUnitCapture->click();  // ms -> s
        form->CaptureExpBar->setValue(2);
        App.CcdTemperature = -5.06;

        // While the exposure runs: the busy picture, the panels of the other modes disabled.
        bool sawBusy = false;
        // The hook runs many times and sawBusy stays true once a single pass has seen all the
        // conditions together. Plain assertions would be too strict, as some passes may come
        // before or after the busy state.
        duringWait = [&] {
            if (App.ExposureBusy && picture(form->ButtonCapture) == "BMP_WORK" &&
                !form->UIPreview->isEnabled() && !form->UIFocus->isEnabled() &&
                form->UICapture->isEnabled() && !form->Timer1->isActive())
                sawBusy = true;
        };
        const std::uint64_t start = clock_.nowMs();
        form->ButtonCapture->click();
        // The download follows the 1990 ms the camera was given.
        const std::uint64_t took = firstShown_.value("Downloading...") - start;

        QVERIFY(sawBusy);
        // The camera is given 10 ms less than the 2000 ms asked for. The upper limit leaves 20 ms
        // for the steps of the clock around the exposure.
        QVERIFY2(took >= 1990 && took < 2010, qPrintable(QString::number(took)));
        QCOMPARE(int(App.BinMode), 2);
        QCOMPARE(int(App.FrameWidth), 1664);
        QCOMPARE(int(App.FrameHeight), 1015);
        const vesto::FrameValues& values = App.CaptureFrame.Values;
        // The frame records both times: 1990 ms as given to the camera and 2000 ms as asked for by
        // the user.
        QCOMPARE(int(values.FrameExposure), 1990);
        QCOMPARE(int(values.FrameAskedMs), 2000);
        QCOMPARE(int(values.FrameGain), 12);
        QCOMPARE(values.FrameTemperature, -5.06);
        QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\d$)")
                    .match(QString::fromStdString(values.FrameDate))
                    .hasMatch());
        QCOMPARE(form->ProgressBarCaptureTime->value(), 100);
        QCOMPARE(form->ProgressBarCapture->value(), 100);
        // The list is compared as a whole, so an extra phase, a missing one or a changed order
        // fails. The many progress texts count as one entry.
        QCOMPARE(statuses_, QStringList({"Exposuring...", "Expsuring...#%", "Downloading..."}));
        QCOMPARE(picture(form->ButtonCapture), QString("BMP_UP"));
        QVERIFY(form->UIPreview->isEnabled() && form->UIFocus->isEnabled());
        QVERIFY(form->SaveImage1->isEnabled());
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(int(App.ExposureBusy), 0);
        QCOMPARE(form->StatusBar1->panelText(0), QString("X=1664 Y=1015"));
        // The star field was rendered: the picture is not all black.
        const cv::Mat shown = App.DisplayBitmap(cv::Rect(0, 0, 1664, 1015));
        double lo = 0, hi = 0;
        // minMaxLoc takes a single channel, so reshape(1) lays the colour channels out side by
        // side. The bitmap was cut to the frame first, which keeps pixels outside it from
        // counting.
        cv::minMaxLoc(shown.reshape(1), &lo, &hi);
        QVERIFY(hi > 100);
    }

    void stopEndsALongExposureAndTheFrameArrives() {
        auto form = makeForm();
        choose(form->MNVX42);
        form->UICapture->open();
        form->N30min1->trigger();  // 1800 s
        const std::uint64_t start = clock_.nowMs();
        duringWait = [&] {
            // STOP is pressed from inside the wait once five virtual seconds have passed. The test
            // of StopRequest keeps later passes of the hook from pressing it again.
            if (clock_.nowMs() - start >= 5000 && !App.StopRequest) form->ButtonStop->click();
        };
        form->ButtonCapture->click();
        // A text that never appeared gives 0 here, which makes the difference meaningless. The
        // check that statuses_ contains the text is therefore needed beside the time limit.
        const std::uint64_t took = firstShown_.value("Downloading...", 0) - start;
        // The download has to begin within 100 ms of the click at 5000 ms, not after the 1800 s
        // that were set.
        QVERIFY2(took < 5100, qPrintable(QString::number(took)));
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::ForceStop), 1);
        QVERIFY(statuses_.contains("Downloading..."));
        QCOMPARE(form->ProgressBarCapture->value(), 100);
    }

    void stopDoesNothingForAModelOutsideTheList() {
        auto form = makeForm();
        choose(form->MNVX37);
        form->UICapture->open();
        form->ButtonUnitCapture->click();
        form->CaptureExpBar->setValue(3);
        const std::uint64_t start = clock_.nowMs();
        // STOP is clicked on every pass of the wait, so no moment of the exposure is found at
        // which it would act for this model.
        duringWait = [&] { form->ButtonStop->click(); };
        form->ButtonCapture->click();
        // The full three seconds must go by on the virtual clock, which shows that the clicks did
        // not shorten the exposure.
        QVERIFY(clock_.nowMs() - start >= 3000);
        QCOMPARE(int(App.StopRequest), 0);
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::ForceStop), 0);

        // And with no exposure running, STOP does nothing either.
        duringWait = nullptr;
        choose(form->MNVX37);  // untick
        form->ButtonStop->click();
        QCOMPARE(int(App.StopRequest), 0);
    }

    void aSecondClickWhileBusyIsIgnored() {
        auto form = makeForm();
        choose(form->MNVX42);
        form->UICapture->open();
        form->CaptureExpBar->setValue(500);  // ms
        int passes = 0;
        duringWait = [&] {
            // The click arrives while the first one is still waiting inside its handler, so the
            // handler is entered a second time. The count of BeginVideo events then proves that no
            // second exposure was started.
            if (++passes == 5) form->ButtonCapture->click();
        };
        form->ButtonCapture->click();
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::BeginVideo), 1);
        QCOMPARE(picture(form->ButtonCapture), QString("BMP_UP"));

        // A second Preview click during a Preview run.
        form->UIPreview->open();
        form->PreviewExpBar->setValue(300);
        // The counter is shared by both hooks and has to start again from 0; left past 5, it would
        // never equal 5 and the second click would not happen.
        passes = 0;
        duringWait = [&] {
            if (++passes == 5) {
                form->ButtonSnap->click();
                QCOMPARE(picture(form->ButtonSnap), QString("BMP_WORK"));
                QVERIFY(!form->ButtonLivePreview->isEnabled());
            }
        };
        form->ButtonSnap->click();
        // The events add up over the whole test: one from the Capture run and one from this
        // Preview run. A third would mean the click during the wait had started an exposure.
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::BeginVideo), 2);
        QCOMPARE(picture(form->ButtonSnap), QString("BMP_UP"));
        QVERIFY(form->UICapture->isEnabled() && form->UIFocus->isEnabled());
    }

    // --- Preview and Focus -------------------------------------------------------
    void previewThenFocusOfAWindowedFocusCamera() {
        auto form = makeForm();
        choose(form->MNVX42);
        form->PreviewExpBar->setValue(300);
        form->ButtonSnap->click();
        QCOMPARE(int(App.FrameWidth), 780);
        QCOMPARE(int(App.FrameHeight), 507);
        QCOMPARE(form->ProgressBarPreviewTime->value(), 100);
        QCOMPARE(form->ProgressBarPreview->value(), 100);
        QCOMPARE(picture(form->ButtonSnap), QString("BMP_UP"));
        QVERIFY(form->ButtonLivePreview->isEnabled());
        QVERIFY(form->SaveImage1->isEnabled());
        // Preview reports through its own two progress bars and writes nothing to status panel 1.
        QVERIFY(statuses_.isEmpty());

        form->UIFocus->open();
        QCOMPARE(form->Image1->size(), QSize(800, 200));
        // 42 is a value that neither a reset to 0 nor a finished run at 100 would leave, so any
        // change made by Focus would show.
        form->ProgressBarCapture->setValue(42);
        // The Preview run has already logged downloads, so the Focus run is measured as a
        // difference from this count.
        const int downloadsBefore =
            eventCount(App.DeviceName, vesto::sim::SimEventKind::DownloadFinished);
        form->ButtonFocus->click();
        // The strip comes as soon as it is read; no bar moves, no status is shown.
        QVERIFY(statuses_.isEmpty());
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::DownloadFinished),
                 downloadsBefore + 1);
        // The camera's strip is 3112 pixels wide, while the focus bitmap and the view stay at 800.
        QCOMPARE(int(App.FrameWidth), 3112);
        QCOMPARE(int(App.FrameHeight), 200);
        QCOMPARE(form->ProgressBarCapture->value(), 42);
        QVERIFY(!form->SaveImage1->isEnabled());
        QCOMPARE(picture(form->ButtonFocus), QString("BMP_UP"));
        QCOMPARE(App.FocusBitmap.cols, 800);
    }

    void previewOfAnUnknownModelRestoresThePanels() {
        auto form = makeForm();
        App.ModelName = "NVX000";
        // No model was chosen through the menu here, so the panel is enabled by hand: a button
        // inside a disabled panel ignores click().
        form->UIPreview->setEnabled(true);
        form->ButtonSnap->click();
        // Even for a model name that is not known, the click has to undo its busy state: the
        // picture returns to normal and the other panels and the live button are usable again.
        QCOMPARE(picture(form->ButtonSnap), QString("BMP_UP"));
        QVERIFY(form->UICapture->isEnabled() && form->UIFocus->isEnabled());
        QVERIFY(form->ButtonLivePreview->isEnabled());
    }

    void nvx45CaptureBuffersAfterTheExposure() {
        auto form = makeForm();
        choose(form->MNVX45);
        form->RadioButtonBin22->setChecked(true);
        form->CheckBoxSpeed->setChecked(true);
        form->UICapture->open();
        form->CaptureExpBar->setValue(100);
        std::uint64_t bufferingAt = 0, downloadingAt = 0;
        // This connection is added to the one from makeForm and keeps the times of the two phases.
        // They start at 0, which stands for a text that never came.
        connect(form->StatusBar1, &vesto::NumberedStatusBar::panelTextSet, this,
                [&](int, const QString& text) {
                    if (text == "Buffering...") bufferingAt = clock_.nowMs();
                    if (text == "Downloading...") downloadingAt = clock_.nowMs();
                });
        form->ButtonCapture->click();
        // Both times are checked before they are subtracted, because the numbers are unsigned and
        // a missing one would wrap round to a huge value.
        QVERIFY(bufferingAt > 0 && downloadingAt > 0);
        // The buffering phase lasts two seconds of virtual time, with less than 10 ms allowed on
        // top.
        QVERIFY(downloadingAt - bufferingAt >= 2000 && downloadingAt - bufferingAt < 2010);
        QCOMPARE(statuses_, QStringList({"Exposuring...", "Expsuring...#%", "Buffering...",
                                         "Downloading..."}));
    }

    void nvx57CapturePollsTheBusyCamera() {
        auto form = makeForm();
        choose(form->MNVX57);
        form->RadioButtonBin44->setChecked(true);
        form->UICapture->open();
        form->CaptureExpBar->setValue(400);
        // The hold has to be in place before the click, since the click runs the whole exposure.
        // It keeps the camera busy so that the polling phases appear between the exposure and the
        // download.
        vesto::sim::setBusyHoldMs(8000);
        form->ButtonCapture->click();
        QCOMPARE(statuses_, QStringList({"Exposure", "Exposure:#%", "CCD Reading...",
                                         "Waiting Buffered", "Downloading...", "Done"}));
    }

    // --- Controls ----------------------------------------------------------------
    void quickMenuAndUnitButton() {
        auto form = makeForm();
        form->UICapture->setEnabled(true);
        form->N300s1->trigger();
        QCOMPARE(form->LabelCaptureExp->text(), QString("300s"));
        // The colour follows the exposure time and not the bar position. 300 s is green while 600
        // s and 500 s are red, yet position 500 in milliseconds is green again.
        QCOMPARE(form->LabelCaptureExp->property("fontColor").toString(), QString("clGreen"));
        form->N600s1->trigger();
        QCOMPARE(form->LabelCaptureExp->text(), QString("600s"));
        QCOMPARE(form->LabelCaptureExp->property("fontColor").toString(), QString("clRed"));

        // The button's caption is itself the record of the unit in use, so setting the text is
        // enough to put the control back to milliseconds.
        form->ButtonUnitCapture->setText("ms");
        form->CaptureExpBar->setValue(500);
        form->ButtonUnitCaptureClick();
        QCOMPARE(form->LabelCaptureExp->text(), QString("500s"));
        QCOMPARE(form->LabelCaptureExp->property("fontColor").toString(), QString("clRed"));
        form->ButtonUnitCapture->click();
        QCOMPARE(form->LabelCaptureExp->text(), QString("500ms"));
        QCOMPARE(form->LabelCaptureExp->property("fontColor").toString(), QString("clGreen"));

        // Same position: only the unit changes; the label waits for a change of position.
        form->CaptureExpBar->setValue(5);
        form->ButtonUnitCapture->setText("ms");
        // QSlider reports valueChanged only when the value really changes. The bar is already at
        // 5, so the menu entry changes the unit and the label keeps its old text.
        form->N5s1->trigger();
        QCOMPARE(form->ButtonUnitCapture->text(), QString("s"));
        QCOMPARE(form->LabelCaptureExp->text(), QString("5ms"));
    }

    void barCaptionsFollowTheLanguage() {
        auto form = makeForm();
        // The flag is cleared first, because building the window may have set it. A Capture bar
        // must then leave it at 0, while a Focus bar sets it to 1.
        App.LiveSettingsChanged = 0;
        form->CaptureGainBar->setValue(32);
        QCOMPARE(form->LabelCaptureGain->text(), QString("Gain:32"));
        QCOMPARE(int(App.LiveSettingsChanged), 0);  // Capture bars do not touch the live loops
        form->FocusExpBar->setValue(250);
        QCOMPARE(form->LabelFocusExp->text(), QString("Exposure:250ms"));
        QCOMPARE(int(App.LiveSettingsChanged), 1);

        form->Chinese1->setChecked(true);
        // The caption is rewritten when the bar moves, so a bar is changed after the language is
        // ticked in order to see the new wording.
        form->PreviewOffsetBar->setValue(100);
        QCOMPARE(form->LabelPreviewOffset->text(), QString::fromUtf8("偏置:100"));
        form->Japanese->setChecked(true);
        form->PreviewGainBar->setValue(7);
        QCOMPARE(form->LabelPreviewGain->text(), QString::fromUtf8("ゲイン:7"));
        // The Japanese panels keep the English gain caption when they open.
        choose(form->MNVX42);
        form->UICapture->open();
        QCOMPARE(form->LabelCaptureGain->text(), QString("Gain:32"));
        form->UIPreview->open();
        QCOMPARE(form->LabelPreviewExp->text(), QString::fromUtf8("露光時間:1ms"));
    }

    // --- Mode panels ---------------------------------------------------------------
    void captureSizesByModelAndBin() {
        // The menu item and the radio button are given as pointers to members because every row
        // builds its own window; pointers to the widgets themselves would not outlive a row.
        struct Case {
            QAction* TForm1::*item;
            QRadioButton* TForm1::*bin;
            int width, height;
        };
        const Case cases[] = {
            {&TForm1::MNVX42, &TForm1::RadioButtonBin22, 1664, 1015},
            {&TForm1::MNVX37, &TForm1::RadioButtonBin44, 528, 518},
            {&TForm1::MNVX45, &TForm1::RadioButtonBin33, 1196, 858},
        };
        for (const Case& c : cases) {
            // init() runs once per test and not per row of this loop, so the model, mode and sizes
            // left by the previous row are cleared here.
            vesto::resetAppState();
            auto form = makeForm();
            choose(form.get()->*c.item);
            (form.get()->*c.bin)->setChecked(true);
            form->UICapture->open();
            QCOMPARE(int(App.FrameWidth), c.width);
            QCOMPARE(int(App.FrameHeight), c.height);
            QCOMPARE(form->Image1->size(), QSize(c.width, c.height));
            QCOMPARE(QString::fromStdString(App.ModeName), QString("Capture"));
            QVERIFY(form->Zoom1->isEnabled());
        }
    }

    void focusOfACaptureOnlyModelKeepsTheFrameSize() {
        auto form = makeForm();
        choose(form->MNVX68);
        // The size is read after the model is chosen, as choosing opens Preview and may set it.
        // Opening Focus has to leave exactly these numbers.
        const int width = App.FrameWidth, height = App.FrameHeight;
        form->UIFocus->open();
        QCOMPARE(int(App.FrameWidth), width);
        QCOMPARE(int(App.FrameHeight), height);
        QCOMPARE(form->Image1->size(), QSize(800, 200));
        // The window is never shown in this test, so isVisible() would be false for all of its
        // children. isVisibleTo asks whether the panel would appear if the window did.
        QVERIFY(form->PanelFocusAssistant->isVisibleTo(form.get()));
        QVERIFY(!form->Zoom1->isEnabled());
    }

    void levelsComeBackPerModeAndLiveLoopsEnd() {
        auto form = makeForm();
        choose(form->MNVX42);
        // The levels are written straight into App and not through the bars. Opening a panel then
        // has to load them into the bars, the range slider and the lookup table.
        App.CaptureWPos = 30000;
        App.CaptureBPos = 1000;
        App.PreviewWPos = 50000;
        App.PreviewBPos = 2000;
        form->UICapture->open();
        QCOMPARE(form->TrackBarWPOS->value(), 30000);
        QCOMPARE(form->AdvRangeSlider1->leftPosition(), 1000);
        QCOMPARE(int(App.StretchLut[30000]), 255);
        form->UIPreview->open();
        QCOMPARE(form->TrackBarWPOS->value(), 50000);
        QCOMPARE(form->TrackBarBPOS->value(), 2000);
        // The test opens just the Preview panel; closing the one that was open before is the
        // window's own work.
        QVERIFY(!form->UICapture->isOpen());
        form->UICapture->open();
        QCOMPARE(form->TrackBarWPOS->value(), 30000);

        // The flags are set by hand to stand for running loops. Opening Preview ends live focus,
        // opening Focus ends live preview, and opening Capture ends both.
        App.LiveFocusOn = 1;
        form->UIPreview->open();
        QCOMPARE(int(App.LiveFocusOn), 0);
        App.LivePreviewOn = 1;
        form->UIFocus->open();
        QCOMPARE(int(App.LivePreviewOn), 0);
        App.LivePreviewOn = App.LiveFocusOn = 1;
        form->UICapture->open();
        QCOMPARE(int(App.LivePreviewOn) + int(App.LiveFocusOn), 0);
    }

    void noModelLeavesTheFrameSize() {
        auto form = makeForm();
        App.ModelName = "NVX000";
        // 321 x 123 is no size that the other tests expect from a model, so a size set by one of
        // the panels would be noticed.
        App.FrameWidth = 321;
        App.FrameHeight = 123;
        for (vesto::CollapsiblePanel* p : {form->UIPreview, form->UIFocus, form->UICapture}) {
            // With no model chosen the panels have to be enabled by hand before they are opened.
            p->setEnabled(true);
            p->open();
            QCOMPARE(int(App.FrameWidth), 321);
            QCOMPARE(int(App.FrameHeight), 123);
        }
    }
};

QTEST_MAIN(Form1ExposureTest)
#include "form1_exposure_test.moc"
