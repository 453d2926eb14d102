// One whole frame everywhere, as the observer meets it in the main window on
// the virtual clock against the simulated cameras: a frame size too large for
// a mode's buffer shows black and saves nothing; the Camera menu rests while
// an exposure runs; saving, levels, AUTO, zoom, "Ignore Overscan Area" and the
// Capture panel keep to the last complete frame while the next one is made,
// and leave its buffer alone while the download writes it; the buttons come
// back on every way out. Also run under ThreadSanitizer.
#include <fitsio.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "acquisition/register_fill.h"
#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "files/fits_reader.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "sim_window.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;
using vesto::BufferState;
using vesto::test::duringWait;
using vesto::test::eventCount;
using vesto::test::picture;

namespace {

// Answers the save dialog with a name and counts the dialogs shown.
class DialogAnswerer : public QObject {
public:
    QString fileName;
    int dialogs = 0;

    DialogAnswerer() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                dialog->selectFile(fileName);
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// A string keyword of a saved file.
QString keywordOf(const QString& path, const char* keyword) {
    fitsfile* file = nullptr;
    int status = 0;
    char value[FLEN_VALUE] = {};
    fits_open_file(&file, path.toLocal8Bit().constData(), READONLY, &status);
    fits_read_key(file, TSTRING, keyword, value, nullptr, &status);
    fits_close_file(file, &status);
    return status == 0 ? QString(value) : QString("<status %1>").arg(status);
}

bool allBlack(const QImage& image) {
    if (image.isNull()) return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int i = 0; i < rgb.width() * 3; ++i)
            if (row[i] != 0) return false;
    }
    return true;
}

// The enabled state of Scan Camera and the 25 model items.
std::vector<bool> cameraMenuState(const TForm1& form) {
    std::vector<bool> state{form.ScanCamera1->isEnabled()};
    for (const QAction* item : form.modelItems()) state.push_back(item->isEnabled());
    return state;
}

}  // namespace

class Form1FramesTest : public QObject {
    Q_OBJECT

    vesto::test::SimWindow sim_;

    QString at(const QString& name) const { return sim_.at(name); }
    QStringList files() const {
        return QDir(sim_.dir()).entryList({"*.fit", "*.BMP", "*.JPG"}, QDir::Files, QDir::Name);
    }
    static QString panel6(const TForm1& form) { return form.StatusBar1->panelText(6); }

    static void choose(QAction* item) {
        QVERIFY(item->isEnabled());
        item->trigger();
    }
    static void exposeCapture(TForm1& form, QRadioButton* bin, int milliseconds, int gain) {
        bin->setChecked(true);
        form.UICapture->open();
        form.CaptureGainBar->setValue(gain);
        form.CaptureExpBar->setValue(milliseconds);
        form.ButtonCapture->click();
    }

    // Saves through the File menu and the picture's menu; the name must not
    // be asked for, nothing written, and panel 6 says why.
    void expectNothingSaved(TForm1& form, const QString& why) {
        DialogAnswerer answers;
        answers.fileName = at("m31");
        for (QAction* item : {form.Save1, form.SaveImage1}) {
            item->setEnabled(true);
            item->trigger();
            QCOMPARE(panel6(form), "Error:File not written, " + why);
        }
        QCOMPARE(answers.dialogs, 0);
        QCOMPARE(files(), QStringList());
    }

private slots:
    void init() { sim_.start(); }
    void cleanup() { sim_.stop(); }

    // --- A frame size larger than its buffer -------------------------------

    // The NVX-W4K's Capture panel at 1x1 leaves 2088 x 2048 for the Focus
    // panel, which has no size of its own for it: 552,448 bytes past FocusBuffer.
    void focusAfterTheW4kCapturePanel() {
        TForm1 form;
        choose(form.MNVXW4K);
        form.RadioButtonBin11->setChecked(true);
        form.UICapture->open();
        QCOMPARE(int(App.FrameWidth) * App.FrameHeight, 2088 * 2048);
        form.UIFocus->open();
        const QString why =
            "the Focus frame 2088 x 2048 needs 8552448 bytes; the buffer holds 8000000";
        QVERIFY(allBlack(form.Image1->picture()));
        QCOMPARE(panel6(form), "Error:Nothing shown, " + why);
        expectNothingSaved(form, "no Focus frame has been taken");
        // The picture shown is that black: no BMP or JPEG of it either.
        DialogAnswerer answers;
        answers.fileName = at("m31");
        form.SaveBMP1->trigger();
        QCOMPARE(panel6(form), "Error:File not written, " + why);
        form.SaveJPG2->trigger();
        QCOMPARE(answers.dialogs, 0);
        QCOMPARE(files(), QStringList());
    }

    // An NVX66 frame at 1x1, then the NVX68, which has no Preview size: the
    // Preview panel it opens keeps 4144 x 4128, 34.2 MB of an 8 MB buffer.
    void previewOfTheNvx68AfterAnNvx66Capture() {
        TForm1 form;
        choose(form.MNVX66);
        exposeCapture(form, form.RadioButtonBin11, 1, 5);
        QVERIFY(App.CaptureFrame.Complete);
        QCOMPARE(int(App.FrameWidth), 4144);
        form.ScanCamera1->trigger();  // a chosen model leaves the others disabled until a scan
        choose(form.MNVX68);
        QVERIFY(form.UIPreview->isOpen());
        const QString why =
            "the Preview frame 4144 x 4128 needs 34212864 bytes; the buffer holds 8000000";
        QVERIFY(allBlack(form.Image1->picture()));
        QCOMPARE(panel6(form), "Error:Nothing shown, " + why);
        expectNothingSaved(form, "no Preview frame has been taken");

        // The Capture frame is still whole and saves as it was taken.
        form.UICapture->open();
        QVERIFY(!allBlack(form.Image1->picture()));
        QVERIFY(!panel6(form).startsWith("Error:Nothing shown"));
        DialogAnswerer answers;
        answers.fileName = at("m66");
        form.Save1->trigger();
        QCOMPARE(panel6(form), "Saved:" + at("m66.fit"));
        const vesto::FitsReadResult read = vesto::readFitsImage(at("m66.fit").toStdString());
        QCOMPARE(read.image.width, 4144);
        QCOMPARE(read.image.height, 4128);
    }

    // Unticking the model after a large Capture: the Preview panel keeps the
    // Capture size, 13.5 MB of an 8 MB buffer.
    void previewAfterUntickingTheModel() {
        TForm1 form;
        choose(form.MNVX42);
        exposeCapture(form, form.RadioButtonBin11, 1, 5);
        QCOMPARE(int(App.FrameWidth), 3328);
        form.MNVX42->trigger();  // untick
        QCOMPARE(QString::fromStdString(App.ModelName), QString("NVX000"));
        form.UIPreview->open();
        const QString why =
            "the Preview frame 3328 x 2030 needs 13511680 bytes; the buffer holds 8000000";
        QVERIFY(allBlack(form.Image1->picture()));
        QCOMPARE(panel6(form), "Error:Nothing shown, " + why);
        QCOMPARE(form.Image2->picture().isNull(), false);
        expectNothingSaved(form, "no Preview frame has been taken");
    }

    // --- The Camera menu while an exposure runs ------------------------------

    void theCameraMenuRestsWhileAnExposureRuns() {
        TForm1 form;
        choose(form.MNVX42);
        const std::vector<bool> before = cameraMenuState(form);
        QVERIFY(before[0]);
        const std::vector<bool> locked(before.size(), false);
        for (QPushButton* button : {form.ButtonSnap, form.ButtonFocus, form.ButtonCapture}) {
            int passes = 0, lockedPasses = 0;
            duringWait = [&] {
                if (!App.ExposureBusy) return;
                ++passes;
                if (cameraMenuState(form) == locked) ++lockedPasses;
                // A click on a disabled item does nothing.
                form.MNVX42->trigger();
                form.ScanCamera1->trigger();
            };
            form.CaptureExpBar->setValue(300);
            form.PreviewExpBar->setValue(300);
            button->click();
            duringWait = nullptr;
            QVERIFY2(passes > 0 && lockedPasses == passes, qPrintable(button->objectName()));
            QCOMPARE(cameraMenuState(form), before);
            QCOMPARE(QString::fromStdString(App.ModelName), QString("NVX42"));
        }
    }

    // --- Reads while the next frame is made ----------------------------------

    // During the exposure the last complete frame is saved, with its own size
    // and values; during the download nothing is saved, and the user is told.
    void savingWhileTheNextFrameIsMade() {
        TForm1 form;
        choose(form.MNVX42);
        exposeCapture(form, form.RadioButtonBin44, 100, 10);
        QCOMPARE(int(App.FrameWidth), 832);
        const std::vector<std::uint8_t> first(vesto::CaptureBuffer,
                                              vesto::CaptureBuffer + 832 * 507 * 2);

        DialogAnswerer answers;
        bool savedWhileExposing = false, refusedWhileDownloading = false;
        duringWait = [&] {
            const BufferState state = App.CaptureFrame.State;
            if (state == BufferState::Exposing && !savedWhileExposing) {
                savedWhileExposing = true;
                answers.fileName = at("during");
                form.Save1->trigger();
            } else if (state == BufferState::Downloading && !refusedWhileDownloading) {
                refusedWhileDownloading = true;
                const int dialogs = answers.dialogs;
                form.SaveImage1->trigger();
                QCOMPARE(answers.dialogs, dialogs);
                QCOMPARE(panel6(form), QString("Error:File not written, the Capture frame is "
                                               "still downloading"));
            }
        };
        form.ButtonUnitCapture->click();  // s
        exposeCapture(form, form.RadioButtonBin22, 2, 20);
        duringWait = nullptr;
        QVERIFY(savedWhileExposing);
        QVERIFY(refusedWhileDownloading);
        QCOMPARE(files(), QStringList({"during.fit"}));
        const vesto::FitsReadResult read = vesto::readFitsImage(at("during.fit").toStdString());
        QCOMPARE(read.image.width, 832);
        QCOMPARE(read.image.height, 507);
        QVERIFY(std::equal(first.begin(), first.end(), read.image.frame()));
        QCOMPARE(int(App.CaptureFrame.Values.FrameGain), 20);  // the new frame has arrived
    }

    // The level bars, AUTO, the zoom, "Ignore Overscan Area" and reopening the
    // Capture panel, all while the download writes CaptureBuffer: none of them
    // reads it (ThreadSanitizer watches), each keeps its setting, and the
    // frame is shown with all of them when it arrives.
    void actionsWhileTheDownloadWrites() {
        TForm1 form;
        choose(form.MNVX66);
        form.MenuSaveImageAreaOnly->setChecked(false);
        exposeCapture(form, form.RadioButtonBin44, 100, 10);
        vesto::sim::setTransferRateMBps(1.0);  // two seconds for the next frame's 2 MB

        // While exposing, the levels re-render the last complete frame at once.
        bool renderedWhileExposing = false, actedWhileDownloading = false;
        QString waitText;
        duringWait = [&] {
            const BufferState state = App.CaptureFrame.State;
            if (state == BufferState::Exposing && !renderedWhileExposing) {
                renderedWhileExposing = true;
                const QImage shown = form.Image1->picture();
                form.TrackBarWPOS->setValue(2000);
                form.TrackBarWPOSMouseUp();
                QVERIFY(form.Image1->picture() != shown);
            } else if (state == BufferState::Downloading && !actedWhileDownloading) {
                actedWhileDownloading = true;
                const QImage shown = form.Image1->picture();
                form.TrackBarBPOS->setValue(100);
                form.TrackBarBPOSMouseUp();
                form.AdvRangeSlider1MouseUp();
                form.ButtonStretchPlusWClick();
                form.AutoStretchList->setCurrentIndex(4);  // MAX Range
                form.ButtonAutoStretch->click();
                form.N2X1->trigger();
                form.MenuSaveImageAreaOnly->trigger();
                form.UICapture->close();
                form.UICapture->open();
                form.Save1->trigger();
                form.SaveBMP2->trigger();
                waitText = panel6(form);
                QCOMPARE(form.Image1->picture(), shown);
            }
        };
        exposeCapture(form, form.RadioButtonBin44, 300, 20);
        duringWait = nullptr;
        QVERIFY(renderedWhileExposing);
        QVERIFY(actedWhileDownloading);
        QCOMPARE(files(), QStringList());
        QVERIFY2(waitText.startsWith("Error:File not written, the Capture frame is still "
                                     "downloading"),
                 qPrintable(waitText));
        // The new frame arrived and was shown with every choice made meanwhile.
        QCOMPARE(App.ZoomFactor, 2.0);
        QCOMPARE(form.Image1->size(), QSize(2 * 1036, 2 * 1032));
        QCOMPARE(int(App.CaptureWPos), 65535);
        QCOMPARE(int(App.CaptureBPos), 0);
        QVERIFY(form.MenuSaveImageAreaOnly->isChecked());
        // The NVX66 has no image area: the box is drawn round the whole frame.
        QCOMPARE(App.DisplayBitmap.at<cv::Vec3b>(0, 500), cv::Vec3b(0, 255, 0));
        QVERIFY(!panel6(form).startsWith("Wait:"));
        QCOMPARE(int(App.CaptureFrame.Values.FrameGain), 20);
    }

    // --- Header values and image areas ----------------------------------------

    // A dark Capture, a Preview after it: the Capture frame keeps its type,
    // and the NVX66 (no image area of its own) is saved whole with "Ignore
    // Overscan Area", after an NVX42 whose area it once took.
    void aCaptureKeepsItsOwnValuesAndArea() {
        TForm1 form;
        TFormPlaner planner;
        FormPlaner = &planner;
        choose(form.MNVX42);
        form.ScanCamera1->trigger();
        choose(form.MNVX66);
        planner.CheckBoxDark->setChecked(true);
        exposeCapture(form, form.RadioButtonBin44, 50, 7);
        planner.CheckBoxDark->setChecked(false);
        form.UIPreview->open();
        form.PreviewExpBar->setValue(20);
        form.ButtonSnap->click();
        QCOMPARE(int(App.Register.DarkFrame), 0);
        form.UICapture->open();
        form.MenuSaveImageAreaOnly->setChecked(true);
        DialogAnswerer answers;
        answers.fileName = at("dark");
        form.Save1->trigger();
        FormPlaner = nullptr;
        QCOMPARE(panel6(form), "Saved:" + at("dark.fit"));
        const vesto::FitsReadResult read = vesto::readFitsImage(at("dark.fit").toStdString());
        QCOMPARE(read.image.width, 1036);
        QCOMPARE(read.image.height, 1032);
        QCOMPARE(keywordOf(at("dark.fit"), "IMAGETYP"), QString("Dark Frame"));
        QCOMPARE(keywordOf(at("dark.fit"), "GAIN"), QString("7"));
    }

    // --- Every way out of a routine -------------------------------------------

    // A fine-tone caption that is not a number ends the routine before it
    // sends anything; the buttons, the panels and the menu come back.
    void aFineToneThatIsNotANumberEndsTheRun() {
        TForm1 form;
        TForm7 form7;
        Form7 = &form7;
        choose(form.MNVX45);
        const std::vector<bool> menu = cameraMenuState(form);
        form.UICapture->open();
        form.CaptureExpBar->setValue(10);
        form7.LableFineTone->setText("12a");
        form.ButtonCapture->click();
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::SendRegisterNew), 0);
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::BeginVideo), 0);
        QCOMPARE(panel6(form), QString::fromLatin1(vesto::kFineToneNotANumber));
        QCOMPARE(int(App.ExposureBusy), 0);
        QCOMPARE(picture(form.ButtonCapture), QString("BMP_UP"));
        QVERIFY(form.UIPreview->isEnabled() && form.UIFocus->isEnabled());
        QCOMPARE(cameraMenuState(form), menu);
        QVERIFY(form.Timer1->isActive());

        form7.LableFineTone->setText("12");
        form.ButtonCapture->click();
        Form7 = nullptr;
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::BeginVideo), 1);
        QCOMPARE(int(vesto::sim::snapshot(App.DeviceName).record.FineTone), 12);
    }

    // Preview and Focus started while a Capture runs (their panels are
    // disabled then, so by a program's click, as a running plan clicks
    // Capture): refused, they look busy until the Capture ends, then come
    // back with it.
    void refusedClicksComeBackWithTheRun() {
        TForm1 form;
        choose(form.MNVX42);
        form.UICapture->open();
        form.CaptureExpBar->setValue(200);
        bool clicked = false;
        duringWait = [&] {
            if (clicked || !App.ExposureBusy) return;
            clicked = true;
            form.ButtonSnapClick();
            form.ButtonFocusClick();
            QCOMPARE(picture(form.ButtonSnap), QString("BMP_WORK"));
            QVERIFY(!form.ButtonLivePreview->isEnabled());
            QVERIFY(!form.ButtonLiveFocus->isEnabled());
        };
        form.ButtonCapture->click();
        QVERIFY(clicked);
        QCOMPARE(eventCount(App.DeviceName, vesto::sim::SimEventKind::BeginVideo), 1);
        for (QPushButton* b :
             {form.ButtonSnap, form.ButtonLivePreview, form.ButtonFocus, form.ButtonCapture})
            QCOMPARE(picture(b), QString("BMP_UP"));
        QVERIFY(form.ButtonLivePreview->isEnabled() && form.ButtonLiveFocus->isEnabled());
        QVERIFY(form.UIPreview->isEnabled() && form.UIFocus->isEnabled() &&
                form.UICapture->isEnabled());
    }
};

QTEST_MAIN(Form1FramesTest)
#include "form1_frames_test.moc"
