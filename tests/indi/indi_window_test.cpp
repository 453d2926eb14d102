// The main window with a camera behind a private indiserver (CCD and wheel
// simulators, reached only at 127.0.0.1): the "INDI Camera…" dialog finds
// and connects the devices and remembers them, Preview, Focus and Capture
// take the simulator's frames, STOP aborts, the Color Wheel menu turns the
// INDI wheel, a plan runs on it, and a server that goes away mid-exposure is
// reported with the buttons back and a reconnect possible.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form_indi.h"
#include "app/ini_file.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "automation/form_planer.h"
#include "automation/indi_session.h"
#include "automation/temp_form.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"
#include "platform/clock.h"
#include "tests/app/sim_window.h"
#include "tests/indi/indi_server.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;
using vesto::test::duringWait;

namespace {

constexpr const char* kCamera = "CCD Simulator";
constexpr const char* kWheel = "Filter Simulator";
constexpr int kSensorWidth = 1280, kSensorHeight = 1024;

// fitsverify's one quiet line about the file. Through popen, whose child
// only runs the program: the race detector refuses a child that starts
// threads of its own, as QProcess's may.
QString fitsverify(const QString& path) {
    const std::string command = "fitsverify -q '" + path.toStdString() + "' 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return QStringLiteral("fitsverify did not start");
    QByteArray said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
    ::pclose(out);
    return QString::fromLocal8Bit(said);
}

QString panel(int index) {
    return Form1->StatusBar1->panelText(index);
}

}  // namespace

class IndiWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vesto::test::IndiServer> server_;
    vesto::test::SimWindow sim_;

    TFormIndi* dialog() const { return Form1->findChild<TFormIndi*>("FormIndi"); }

    // Opens the dialog from the Camera menu, finds the server's devices and
    // connects the camera (and the wheel, when named).
    void connectThrough(int port, const QString& wheel = QString()) {
        Form1->MIndiCamera->trigger();
        TFormIndi* d = dialog();
        QVERIFY(d && d->isVisible());
        d->EditIndiHost->setText("127.0.0.1");
        d->EditIndiPort->setValue(port);
        QTest::mouseClick(d->ButtonIndiFind, Qt::LeftButton);
        QVERIFY2(d->ComboIndiCamera->findText(kCamera) >= 0, qPrintable(d->LabelIndiState->text()));
        d->ComboIndiCamera->setCurrentText(kCamera);
        if (!wheel.isEmpty()) d->ComboIndiWheel->setCurrentText(wheel);
        QTest::mouseClick(d->ButtonIndiConnect, Qt::LeftButton);
        QVERIFY2(Form1->indiSession(), qPrintable(d->LabelIndiState->text()));
    }

    void setCaptureSeconds(int seconds) {
        Form1->ButtonUnitCapture->setText("s");
        Form1->CaptureExpBar->setValue(seconds);
    }

    // A watcher of its own on the server, for what the devices report.
    std::optional<vesto::indi::FilterSlot> wheelSlot() {
        vesto::indi::Client watcher;
        if (!watcher.connect({"127.0.0.1", server_->port()}).empty()) return std::nullopt;
        watcher.waitForDevices(10000);
        watcher.waitUntil([&] { return vesto::indi::filterSlot(watcher, kWheel).has_value(); },
                          5000);
        return vesto::indi::filterSlot(watcher, kWheel);
    }

private slots:
    void initTestCase() {
        server_ = std::make_unique<vesto::test::IndiServer>();
        QVERIFY2(server_->running(), server_->error().c_str());
    }
    void cleanupTestCase() { server_.reset(); }

    void init() {
        sim_.start();
        vesto::createWindows();
        Form1->Timer1->stop();
        // Capture starts the tick again as it ends. With the cooler on TEC OFF
        // the ticks have nothing to say in panel 6 (Manual, the start state,
        // tells once that the simulator takes no power level).
        TempForm->RadioButtonTECOFF->setChecked(true);
    }
    void cleanup() {
        vesto::destroyWindows();
        sim_.stop();
    }

    void theDialogConnectsTheCameraAndRemembersTheChoice() {
        QCOMPARE(Form1->MIndiCamera->text(), QString::fromUtf8("INDI Camera…"));
        const QList<QAction*> items = Form1->Camera1->actions();
        QVERIFY(items.indexOf(Form1->MIndiCamera) > items.indexOf(Form1->MNVXW4K));

        Form1->MIndiCamera->trigger();
        TFormIndi* d = dialog();
        QVERIFY(d);
        QCOMPARE(d->EditIndiHost->text(), QStringLiteral("localhost"));
        QCOMPARE(d->EditIndiPort->value(), 7624);
        QVERIFY(!d->ButtonIndiConnect->isEnabled());

        connectThrough(server_->port(), kWheel);
        QVERIFY(!dialog()->isVisible());
        QVERIFY(Form1->windowTitle().contains(QStringLiteral("[CCD Simulator]")));
        QCOMPARE(panel(0), QString(kCamera));
        QCOMPARE(QString::fromStdString(App.ModelName), QString(kCamera));
        QCOMPARE(int(App.FrameWidth), kSensorWidth);
        QCOMPARE(int(App.FrameHeight), kSensorHeight);
        const vesto::OfferedBins offered = Form1->indiSession()->camera().offeredBins();
        const QRadioButton* bins[] = {Form1->RadioButtonBin11, Form1->RadioButtonBin22,
                                      Form1->RadioButtonBin33, Form1->RadioButtonBin44};
        for (int i = 0; i < 4; ++i) QCOMPARE(bins[i]->isEnabled(), offered[i]);
        QVERIFY(Form1->UICapture->isEnabled() && Form1->UIFocus->isEnabled());

        // The choice is in the settings file and comes back in a new run's dialog.
        const vesto::IndiChoice kept =
            vesto::readIndiChoice(vesto::IniFile::load(vesto::settingsFilePath()));
        QCOMPARE(kept, (vesto::IndiChoice{{"127.0.0.1", server_->port()}, kCamera, kWheel}));
        vesto::destroyWindows();
        vesto::createWindows();
        Form1->Timer1->stop();
        Form1->MIndiCamera->trigger();
        QCOMPARE(dialog()->EditIndiHost->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog()->EditIndiPort->value(), server_->port());
        QTest::mouseClick(dialog()->ButtonIndiFind, Qt::LeftButton);
        QCOMPARE(dialog()->ComboIndiCamera->currentText(), QString(kCamera));
        QCOMPARE(dialog()->ComboIndiWheel->currentText(), QString(kWheel));
    }

    void findingOnADeadPortSaysWhyAndKeepsTheWindow() {
        Form1->MIndiCamera->trigger();
        dialog()->EditIndiHost->setText("127.0.0.1");
        dialog()->EditIndiPort->setValue(vesto::test::unusedLoopbackPort());
        QTest::mouseClick(dialog()->ButtonIndiFind, Qt::LeftButton);
        QVERIFY(!dialog()->LabelIndiState->text().isEmpty());
        QCOMPARE(dialog()->ComboIndiCamera->count(), 0);
        QVERIFY(!dialog()->ButtonIndiConnect->isEnabled());
        QVERIFY(dialog()->ButtonIndiFind->isEnabled());
        QVERIFY(!Form1->indiSession());
    }

    void captureTakesTheFullFrameAtEachBin() {
        connectThrough(server_->port());
        struct Case {
            QRadioButton* TForm1::*button;
            int bin;
        };
        const Case cases[] = {{&TForm1::RadioButtonBin11, 1}, {&TForm1::RadioButtonBin22, 2}};
        for (const Case& c : cases) {
            (Form1->*c.button)->setChecked(true);
            setCaptureSeconds(1);
            // Every text panel 1 is given, shown or not before the next.
            QStringList statuses;
            const QMetaObject::Connection watch =
                QObject::connect(Form1->StatusBar1, &vesto::NumberedStatusBar::panelTextSet,
                                 [&](int index, const QString& text) {
                                     if (index == 1) statuses << text;
                                 });
            const long long before = Form1->captureHandOffs();
            QTest::mouseClick(Form1->ButtonCapture, Qt::LeftButton);
            QObject::disconnect(watch);
            QCOMPARE(Form1->captureHandOffs(), before + 1);
            QCOMPARE(int(App.FrameWidth), kSensorWidth / c.bin);
            QCOMPARE(int(App.FrameHeight), kSensorHeight / c.bin);
            QCOMPARE(App.DisplayBitmap.cols, kSensorWidth / c.bin);
            QCOMPARE(panel(1), QStringLiteral("Done"));
            QVERIFY(statuses.size() >= 3);
            QVERIFY(statuses.front().startsWith(QStringLiteral("Exposuring...")));
            QCOMPARE(statuses.back(), QStringLiteral("Done"));
            QVERIFY(statuses.contains(QStringLiteral("Downloading...")));
            QCOMPARE(Form1->ProgressBarCaptureTime->value(), 100);
            QVERIFY(Form1->UIPreview->isEnabled() && Form1->UIFocus->isEnabled());
            QVERIFY(panel(6).isEmpty());
            QCOMPARE(App.ExposureBusy, std::uint8_t(0));
        }
    }

    void previewIsBinnedAndFocusIsAStripOf200Rows() {
        connectThrough(server_->port());
        Form1->PreviewExpBar->setValue(Form1->PreviewExpBar->minimum());
        QTest::mouseClick(Form1->ButtonSnap, Qt::LeftButton);
        QCOMPARE(int(App.FrameWidth), kSensorWidth / 2);
        QCOMPARE(int(App.FrameHeight), kSensorHeight / 2);
        QVERIFY(panel(6).isEmpty());

        Form1->UIFocus->open();
        Form1->FocusExpBar->setValue(Form1->FocusExpBar->minimum());
        QTest::mouseClick(Form1->ButtonFocus, Qt::LeftButton);
        QCOMPARE(int(App.FrameWidth), kSensorWidth);
        QCOMPARE(int(App.FrameHeight), 200);
        QVERIFY(panel(6).isEmpty());
    }

    void livePreviewTakesFramesUntilClickedAgain() {
        connectThrough(server_->port());
        Form1->PreviewExpBar->setValue(Form1->PreviewExpBar->minimum());
        // Every frame turns panel 1 to "Downloading..." once its image is on
        // its way (the text may be given again while it stays).
        int frames = 0;
        QString last;
        const QMetaObject::Connection watch =
            QObject::connect(Form1->StatusBar1, &vesto::NumberedStatusBar::panelTextSet,
                             [&](int index, const QString& text) {
                                 if (index != 1) return;
                                 if (text == QStringLiteral("Downloading...") && last != text)
                                     ++frames;
                                 last = text;
                             });
        bool clicked = false;
        duringWait = [&] {
            if (frames < 2 || clicked) return;
            clicked = true;
            QTest::mouseClick(Form1->ButtonLivePreview, Qt::LeftButton);
        };
        QTest::mouseClick(Form1->ButtonLivePreview, Qt::LeftButton);
        duringWait = nullptr;
        QObject::disconnect(watch);
        QVERIFY(frames >= 2);
        QCOMPARE(App.LivePreviewOn, std::uint8_t(0));
        QCOMPARE(App.ExposureBusy, std::uint8_t(0));
        QCOMPARE(int(App.FrameWidth), kSensorWidth / 2);
        QVERIFY(panel(6).isEmpty());
        QVERIFY(Form1->ButtonSnap->isEnabled());
    }

    void stopAbortsTheExposureAndGivesTheButtonsBack() {
        connectThrough(server_->port());
        setCaptureSeconds(60);
        bool stopped = false;
        duringWait = [&] {
            if (!stopped && panel(1).startsWith(QStringLiteral("Exposuring...")) &&
                Form1->ProgressBarCaptureTime->value() > 0) {
                stopped = true;
                QTest::mouseClick(Form1->ButtonStop, Qt::LeftButton);
            }
        };
        const long long before = Form1->captureHandOffs();
        QElapsedTimer real;
        real.start();
        QTest::mouseClick(Form1->ButtonCapture, Qt::LeftButton);
        duringWait = nullptr;
        QVERIFY(stopped);
        // Far from the 60 s asked for: the device aborted the exposure.
        QVERIFY2(real.elapsed() < 20000, qPrintable(QString::number(real.elapsed())));
        QCOMPARE(Form1->captureHandOffs(), before);
        QCOMPARE(panel(1), QStringLiteral("Stopped"));
        QVERIFY(panel(6).isEmpty());
        QCOMPARE(App.ExposureBusy, std::uint8_t(0));
        QVERIFY(Form1->UIPreview->isEnabled() && Form1->UIFocus->isEnabled());
        QCOMPARE(QString::fromLatin1(vesto::buttonPicture(Form1->ButtonCapture)),
                 QString::fromLatin1(vesto::kPictureUp));
        // The camera takes the next frame as usual.
        setCaptureSeconds(1);
        QTest::mouseClick(Form1->ButtonCapture, Qt::LeftButton);
        QCOMPARE(Form1->captureHandOffs(), before + 1);
    }

    void theColorWheelMenuTurnsTheIndiWheel() {
        connectThrough(server_->port(), kWheel);
        Form1->NColorWheel3->trigger();
        QCOMPARE(int(App.WheelSlot), 2);
        QVERIFY(Form1->NColorWheel3->isChecked());
        const std::optional<vesto::indi::FilterSlot> at = wheelSlot();
        QVERIFY(at);
        QCOMPARE(at->slot, 3);
        QVERIFY(panel(6).isEmpty());
    }

    void theTemperatureWindowDrivesTheIndiCooler() {
        connectThrough(server_->port());
        // The simulator takes no power level: Manual is not offered.
        QVERIFY(!TempForm->RadioButtonManel->isEnabled());
        TempForm->RadioButtonAUTO->setChecked(true);
        TempForm->TrackBarTEMP->setValue(40);  // -10 C
        // The ticks in real time, as Timer1 gives them, until the device holds
        // the target (the simulator ramps a few degrees a second).
        QElapsedTimer real;
        real.start();
        while (panel(5) != QStringLiteral("-10C") && real.elapsed() < 60000) {
            Form1->Timer1Timer();
            QTest::qWait(500);
        }
        QCOMPARE(panel(5), QStringLiteral("-10C"));
        QCOMPARE(TempForm->StatusBar1->panelText(0), QStringLiteral("-10C"));
        // Back to a model: Manual is offered again.
        Form1->ScanCamera1->trigger();
        Form1->MNVX45->trigger();
        QVERIFY(TempForm->RadioButtonManel->isEnabled());
    }

    void choosingAModelLetsTheIndiCameraGo() {
        connectThrough(server_->port());
        Form1->ScanCamera1->trigger();
        Form1->MNVX45->trigger();
        QVERIFY(!Form1->indiSession());
        QCOMPARE(QString::fromStdString(App.ModelName), QStringLiteral("NVX45"));
        QVERIFY(!Form1->windowTitle().contains(QStringLiteral("CCD Simulator")));
    }

    void aPlanTakesSavesAndTurnsTheWheel() {
        connectThrough(server_->port(), kWheel);
        QTableWidget* grid = FormPlaner->Grid1;
        const auto setLine = [&](int row, const char* bin, const char* exp, const char* repeat,
                                 const char* cfw) {
            grid->item(row, 1)->setCheckState(Qt::Checked);
            const char* cells[] = {bin, exp, repeat, cfw, "0"};
            for (int i = 0; i < 5; ++i) grid->item(row, 2 + i)->setText(cells[i]);
        };
        setLine(1, "2", "1", "2", "2");
        setLine(2, "1", "1", "1", "0");
        FormPlaner->ButtonFolder->setText(sim_.dir() + "/");
        FormPlaner->EditName->setText("M31");
        QTest::mouseClick(FormPlaner->ButtonSTART, Qt::LeftButton);
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Begin"));
        // The tick finds "Begin" and runs the plan inside itself, as with a
        // model (its cooler on Auto: the simulator takes no Manual level).
        TempForm->RadioButtonAUTO->setChecked(true);
        Form1->Timer1Timer();
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Done"));
        QVERIFY2(panel(6).isEmpty(), qPrintable(panel(6)));
        const QStringList files = QDir(sim_.dir()).entryList({"*.fit"}, QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"M31-1-1000ms-0-C2.fit", "M31-1-1000ms-1-C2.fit",
                                     "M31-2-1000ms-0-C0.fit"}));
        for (const QString& name : files) {
            const QString said = fitsverify(sim_.at(name));
            // Quiet: one line, "verification OK" only without errors or warnings.
            QVERIFY2(said.startsWith("verification OK"), qPrintable(said));
        }
        // C2 is the second filter; C0 leaves the wheel where it is.
        const std::optional<vesto::indi::FilterSlot> at = wheelSlot();
        QVERIFY(at);
        QCOMPARE(at->slot, 2);
    }

    void aFaultMidExposureIsReportedAndAReconnectWorks() {
        struct Case {
            const char* what;
            bool wholeServer;  // else only the camera's driver ends
            const char* said;
        };
        const Case cases[] = {{"the server ends", true, "lost"},
                              {"the camera's driver ends", false, "is gone"}};
        for (const Case& c : cases) {
            auto own = std::make_unique<vesto::test::IndiServer>();
            QVERIFY2(own->running(), own->error().c_str());
            connectThrough(own->port());
            setCaptureSeconds(5);
            bool ended = false;
            duringWait = [&] {
                if (ended || !panel(1).startsWith(QStringLiteral("Exposuring...")) ||
                    Form1->ProgressBarCaptureTime->value() == 0)
                    return;
                ended = true;
                if (c.wholeServer)
                    own->stop();
                else
                    own->stopDriver("indi_simulator_ccd");
            };
            const long long before = Form1->captureHandOffs();
            QTest::mouseClick(Form1->ButtonCapture, Qt::LeftButton);
            duringWait = nullptr;
            QVERIFY2(ended, c.what);
            QCOMPARE(Form1->captureHandOffs(), before);
            QVERIFY2(panel(6).contains(QString(c.said)), qPrintable(c.what + (": " + panel(6))));
            QCOMPARE(App.ExposureBusy, std::uint8_t(0));
            QVERIFY(Form1->UIPreview->isEnabled() && Form1->UICapture->isEnabled());
            QCOMPARE(QString::fromLatin1(vesto::buttonPicture(Form1->ButtonCapture)),
                     QString::fromLatin1(vesto::kPictureUp));
            QVERIFY(Form1->MIndiCamera->isEnabled());

            // The next Capture fails at once with the same line; the dialog
            // connects to a server again without a restart.
            QTest::mouseClick(Form1->ButtonCapture, Qt::LeftButton);
            QVERIFY(panel(6).contains(QString(c.said)));
            QCOMPARE(Form1->captureHandOffs(), before);
            connectThrough(server_->port());
            setCaptureSeconds(1);
            QTest::mouseClick(Form1->ButtonCapture, Qt::LeftButton);
            QCOMPARE(Form1->captureHandOffs(), before + 1);
            QVERIFY(panel(6).isEmpty());
        }
    }
};

QTEST_MAIN(IndiWindowTest)
#include "indi_window_test.moc"
