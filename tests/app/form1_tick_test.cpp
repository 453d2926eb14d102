// The supervisor tick, the temperature window, the Color Wheel menu and the
// advanced settings as the user meets them in the running program: all the
// windows created, the simulated cameras, ticks on the virtual clock (and
// Timer1 itself on the real one where its timing is what is tested).
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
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
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "automation/color_wheel_run.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "files/fits_keywords.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

std::function<void()> duringWait;

void pumpWithHook() {
    QCoreApplication::processEvents();
    if (duringWait) duringWait();
}

std::vector<vesto::sim::SimEvent> events(const char* device, vesto::sim::SimEventKind kind) {
    std::vector<vesto::sim::SimEvent> out;
    for (const vesto::sim::SimEvent& e : vesto::sim::eventLog(device))
        if (e.kind == kind) out.push_back(e);
    return out;
}

const QRgb kBlue = qRgb(0, 0, 255);

// Real time passing while the window processes its messages.
void pumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

class Form1TickTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    vesto::VirtualClock clock_;

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Form1->Timer1Timer();
            clock_.advance(1000);
        }
    }
    static void choose(QAction* item) {
        QVERIFY(item->isEnabled());
        item->trigger();
    }
    QString tempPanel(int i) const { return TempForm->StatusBar1->panelText(i); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vesto::setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        vesto::setSystemClock(&clock_);
        vesto::setMessagePump(pumpWithHook);
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        vesto::sim::setConnectedCameras("all");
        duringWait = nullptr;
        vesto::createWindows();
        // The tests tick by hand unless they test the timer itself.
        Form1->Timer1->stop();
    }
    void cleanup() {
        duringWait = nullptr;
        vesto::destroyWindows();
        vesto::setMessagePump(nullptr);
        vesto::setSystemClock(nullptr);
        vesto::sim::resetSimulator();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    void theTemperatureWindowShowsEachReading() {
        choose(Form1->MNVX42P);
        tick();  // a reading tick
        QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral("20C"));
        QCOMPARE(tempPanel(0), QStringLiteral("20C"));
        QCOMPARE(tempPanel(1), QStringLiteral("-185mV"));
        QCOMPARE(tempPanel(2), QString());
        QCOMPARE(tempPanel(3), QStringLiteral("Power:50.2%"));
        // The first line runs from the top left corner to column 1, row 38.
        const QImage& plot = TempForm->Image1->canvas();
        QCOMPARE(plot.pixel(1, 38), kBlue);
        QVERIFY(events(App.DeviceName, vesto::sim::SimEventKind::CoolerDrive).empty());
        tick();  // a control tick: Manual sends the slider
        const auto drives = events(App.DeviceName, vesto::sim::SimEventKind::CoolerDrive);
        QCOMPARE(drives.size(), std::size_t(1));
        QCOMPARE(drives[0].value, 128.0);
    }

    // Auto Control to -10 in the window itself: after ten minutes the window
    // shows the target held and the drive that holds it.
    void autoControlSettlesInTheWindow() {
        choose(Form1->MNVX42P);
        TempForm->RadioButtonAUTO->click();
        TempForm->TrackBarTEMP->setValue(40);
        QCOMPARE(TempForm->LabelTEMP->text(), QStringLiteral("-10"));
        tick(15 * 60);
        QVERIFY2(std::abs(App.CcdTemperature + 10.0) <= 0.5, qPrintable(tempPanel(0)));
        QVERIFY(tempPanel(0).startsWith("-9.") || tempPanel(0).startsWith("-10"));
        QVERIFY(std::abs(TempForm->TrackBarPWM->value() - 191) <= 3);
        QCOMPARE(TempForm->LabelPWM->text(),
                 QString::number(TempForm->TrackBarPWM->value() * 100 / 255) + "%");
    }

    void tecProtectionCapsTheDriveSliderWithinOneTick() {
        choose(Form1->MNVX42P);
        TempForm->TrackBarPWM->setValue(200);
        Form7->CheckBoxTEC->click();
        tick();
        QCOMPARE(TempForm->TrackBarPWM->maximum(), 180);
        QCOMPARE(TempForm->TrackBarPWM->value(), 180);
        QCOMPARE(TempForm->LabelPWM->text(), QStringLiteral("70%"));
        tick();
        QCOMPARE(events(App.DeviceName, vesto::sim::SimEventKind::CoolerDrive).back().value, 180.0);
        Form7->CheckBoxTEC->click();
        tick();
        QCOMPARE(TempForm->TrackBarPWM->maximum(), 255);
        TempForm->TrackBarPWM->setValue(255);
        QCOMPARE(TempForm->TrackBarPWM->value(), 255);
    }

    void thePlotStartsAgainAfter321Ticks() {
        choose(Form1->MNVX42P);
        TempForm->RadioButtonTECOFF->click();  // the sensor stays at 20 degrees: row 38
        tick(320);
        const QImage& before = TempForm->Image1->canvas();
        QCOMPARE(before.pixel(200, 38), kBlue);
        tick();
        const QImage& after = TempForm->Image1->canvas();
        QVERIFY(after.pixel(200, 38) != kBlue);
        // The first line after the clearing starts at the top left corner.
        QCOMPARE(after.pixel(0, 38), kBlue);
        QCOMPARE(after.pixel(0, 1), kBlue);
        QCOMPARE(App.TempPlotColumn, 0);
    }

    void aModelOutsideTheTickSetLeavesTheWindowAlone() {
        choose(Form1->MNVX31);
        tick(4);
        QCOMPARE(tempPanel(0), QString());
        QCOMPARE(Form1->StatusBar1->panelText(5), QString());
        QCOMPARE(App.TempPlotColumn, 0);
        QCOMPARE(int(App.TickPhase), 0);
    }

    // Force STOP in the planner reaches a running Capture exposure at the next tick.
    void forceStopReachesTheRunningExposure() {
        choose(Form1->MNVX42P);
        Form1->UICapture->open();
        Form1->ButtonUnitCapture->click();  // seconds
        Form1->CaptureExpBar->setValue(60);
        FormPlaner->setPlanStatus(QStringLiteral("ForceSTOP"));
        const std::uint64_t start = clock_.nowMs();
        bool ticked = false;
        duringWait = [&] {
            if (ticked || clock_.nowMs() - start < 3000) return;
            ticked = true;
            Form1->Timer1Timer();  // as Timer1 would, during the exposure wait
        };
        Form1->ButtonCapture->click();
        const auto stops = events(App.DeviceName, vesto::sim::SimEventKind::ForceStop);
        QCOMPARE(stops.size(), std::size_t(1));
        QVERIFY(stops[0].atMs - start < 3100);
        QCOMPARE(stops[0].value, 1.0);  // it cut a running exposure short
    }

    void theColorWheelMenuMovesTheWheelBehindItsWindow() {
        choose(Form1->MNVX45);
        bool sawWindow = false;
        duringWait = [&] {
            if (ColorWheelRun->isVisible() && ColorWheelRun->ProgressBar1->value() == 50 &&
                ColorWheelRun->Label1->text() == "Please wait the color wheel running")
                sawWindow = true;
        };
        const std::uint64_t start = clock_.nowMs();
        Form1->NColorWheel3->trigger();
        QCOMPARE(clock_.nowMs() - start, std::uint64_t(14'000));
        QVERIFY(sawWindow);
        QVERIFY(!ColorWheelRun->isVisible());
        QVERIFY(Form1->NColorWheel3->isChecked());
        QVERIFY(!Form1->NColorWheel1->isChecked());
        const auto sent = events("NVX45S-0", vesto::sim::SimEventKind::ColorWheel);
        QCOMPARE(sent.size(), std::size_t(2));
        QCOMPARE(sent[0].value, 2.0);
        QCOMPARE(sent[1].atMs - sent[0].atMs, std::uint64_t(1000));
    }

    void aCameraWithoutAWheelLeavesTheMenuAlone() {
        choose(Form1->MNVX42);
        const std::uint64_t start = clock_.nowMs();
        Form1->NColorWheel5->trigger();
        QCOMPARE(clock_.nowMs(), start);
        QVERIFY(Form1->NColorWheel1->isChecked());
        QVERIFY(!Form1->NColorWheel5->isChecked());
        QVERIFY(!ColorWheelRun->isVisible());
        QCOMPARE(int(App.WheelSlot), 0);
    }

    void closingTheMainWindowEndsAWheelWait() {
        choose(Form1->MNVX64);
        const std::uint64_t start = clock_.nowMs();
        duringWait = [&] {
            if (clock_.nowMs() - start >= 1000 + 5000 && Form1->isVisible()) Form1->close();
        };
        Form1->show();
        Form1->NColorWheel7->trigger();
        QVERIFY(clock_.nowMs() - start < 1000 + 5000 + 200);
        QVERIFY(!ColorWheelRun->isVisible());
        QCOMPARE(events("NVX64-0", vesto::sim::SimEventKind::ColorWheelNew).back().value, 6.0);
    }

    void cameraSetupShowsTheTemperatureAndAdvancedWindows() {
        Form1->TempControl1->trigger();
        QVERIFY(TempForm->isVisible());
        Form1->Favorite1->trigger();
        QVERIFY(Form7->isVisible());
    }

    void uncheckingTheTriggerSwitchesTheCameraInputOff() {
        choose(Form1->MNVX64);
        Form7->CheckBoxTrig->click();
        QVERIFY(events("NVX64-0", vesto::sim::SimEventKind::TrigEnable).empty());
        Form7->CheckBoxTrig->click();
        const auto sent = events("NVX64-0", vesto::sim::SimEventKind::TrigEnable);
        QCOMPARE(sent.size(), std::size_t(1));
        QCOMPARE(sent[0].value, 0.0);
    }

    // The header of a Capture frame: the sensor at the exposure's start, and
    // while Auto Control regulates its target and drive.
    void aCaptureFrameCarriesTheCooler() {
        choose(Form1->MNVX42P);
        TempForm->RadioButtonAUTO->click();
        TempForm->TrackBarTEMP->setValue(40);
        tick(10 * 60 + 1);
        const double sensor = App.CcdTemperature;
        const double drive = App.TecPower;
        Form1->UICapture->open();
        Form1->CaptureExpBar->setValue(100);  // ms
        Form1->ButtonCapture->click();
        QCOMPARE(App.CaptureFrame.Values.FrameCcdTemperature, std::optional(sensor));
        QCOMPARE(App.CaptureFrame.Values.FrameSetTemperature, std::optional(-10.0));
        QCOMPARE(App.CaptureFrame.Values.FrameCoolerPower, std::optional(drive * 100 / 255));

        const vesto::FitsHeader header =
            vesto::buildFitsHeader(vesto::frameHeaderFromApp(), {}, {});
        QStringList names;
        for (const vesto::FitsKey& key : header.keys) names << QString::fromStdString(key.name);
        QVERIFY(names.contains("CCD-TEMP") && names.contains("SET-TEMP") &&
                names.contains("COOLPWR"));

        // Driven by hand the cooler does not regulate: the sensor only.
        TempForm->RadioButtonManel->click();
        tick(2);
        Form1->ButtonCapture->click();
        QVERIFY(App.CaptureFrame.Values.FrameCcdTemperature);
        QVERIFY(!App.CaptureFrame.Values.FrameSetTemperature);
        QVERIFY(!App.CaptureFrame.Values.FrameCoolerPower);
    }

    // The last reading belongs to the camera it came from: a camera chosen
    // afterwards that has no sensor gives its frames no temperature.
    void aCameraWithoutASensorGivesNoTemperature() {
        choose(Form1->MNVX42P);
        tick();
        QVERIFY(App.CcdTemperature > 19.0);
        Form1->ScanCamera1->trigger();  // the other model items come back
        choose(Form1->MNVX42);
        tick(4);
        Form1->UICapture->open();
        Form1->CaptureExpBar->setValue(100);
        Form1->ButtonCapture->click();
        QVERIFY(!App.CaptureFrame.Values.FrameCcdTemperature);
        QVERIFY(!App.CaptureFrame.Values.FrameSetTemperature);
    }

    // --- Timer1 on the real clock ------------------------------------------------
    void ticksAreDroppedWhileTimer1IsOff() {
        choose(Form1->MNVX42P);
        pumpFor(1300);
        QCOMPARE(int(App.TickPhase), 0);
        Form1->Timer1->start();
        pumpFor(1300);
        Form1->Timer1->stop();
        QCOMPARE(int(App.TickPhase), 1);
        QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral("20C"));
    }

    // A tick comes while another tick pumps messages, as a running plan does.
    void aTickComesWhileATickPumpsMessages() {
        choose(Form1->MNVX42P);
        int depth = 0, deepest = 0, readings = 0;
        const QMetaObject::Connection watch =
            connect(Form1->StatusBar1, &vesto::NumberedStatusBar::panelTextSet, this,
                    [&](int panel, const QString&) {
                        if (panel != 5) return;
                        ++readings;
                        deepest = std::max(deepest, depth + 1);
                        if (depth > 0) return;
                        ++depth;
                        pumpFor(2300);  // the outer reading tick waits, pumping
                        --depth;
                    });
        Form1->Timer1->start();
        pumpFor(1200);
        Form1->Timer1->stop();
        disconnect(watch);
        QVERIFY(readings >= 2);
        QCOMPARE(deepest, 2);
    }
};

QTEST_MAIN(Form1TickTest)
#include "form1_tick_test.moc"
