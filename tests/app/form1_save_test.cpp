// The save commands as the user meets them: the save dialog, the probe of
// the chosen place, the "ERROR" message, the extension always appended, FITS
// by mode, and the shown picture as BMP and JPEG at full size.
#include <fitsio.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <opencv2/imgcodecs.hpp>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "files/fit_header_table.h"
#include "files/fits_reader.h"
#include "files/form_fit_header.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "widgets/image_view.h"

using vesto::App;

namespace {

// Answers the modal windows a save opens: the save dialog with a name (or a
// cancel), and message boxes with OK, noting what they said.
class DialogAnswerer : public QObject {
public:
    QString fileName;  // empty: cancel the dialog
    int dialogs = 0;
    QStringList messages;  // "caption: text"

    DialogAnswerer() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &DialogAnswerer::answer);
        timer_.start();
    }

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (dialog->objectName() != "SaveDialog1") return;
            ++dialogs;
            if (fileName.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(fileName);
                static_cast<QDialog*>(dialog)->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->windowTitle() + ": " + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    }
    QTimer timer_;
};

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The buffer holds a frame of this size, as a hand-off leaves it: its size,
// an image area two samples in from the sides and one from top and bottom,
// and values noted at its start.
void holdFrame(vesto::FrameBufferId id, int width, int height) {
    App.FrameWidth = static_cast<std::uint16_t>(width);
    App.FrameHeight = static_cast<std::uint16_t>(height);
    vesto::HeldFrame& held = vesto::heldFrame(id);
    held.Complete = true;
    held.Width = App.FrameWidth;
    held.Height = App.FrameHeight;
    held.AreaX = 2;
    held.AreaY = 1;
    held.AreaWidth = static_cast<std::uint16_t>(width - 4);
    held.AreaHeight = static_cast<std::uint16_t>(height - 2);
    held.Values.FrameModel = "NVX42";
    held.Values.FrameDate = "2026-12-16";
    held.Values.FrameStartUtcMs = 1797456605123;
}

// Capture mode with a simple frame: a ramp, so rows and columns can be told apart.
void holdCaptureFrame(TForm1& form, int width, int height) {
    App.ModeName = "Capture";
    form.UICapture->setOpen(true);
    holdFrame(vesto::FrameBufferId::Capture, width, height);
    App.FrameAreaX = 2;
    App.FrameAreaY = 1;
    App.FrameAreaWidth = static_cast<std::uint16_t>(width - 4);
    App.FrameAreaHeight = static_cast<std::uint16_t>(height - 2);
    auto* s = reinterpret_cast<std::uint16_t*>(vesto::CaptureBuffer);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s[y * width + x] = static_cast<std::uint16_t>(x * 100 + y);
    form.ShowCaptureFrame(width, height);
    form.SaveImage1->setEnabled(true);  // as after an exposure
}

}  // namespace

class Form1SaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString at(const QString& name) const { return dir_->filePath(name); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vesto::setSettingsFilePath(QDir::temp().filePath("vesto-save-test.ini").toStdString());
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        vesto::sim::setConnectedCameras("none");
    }
    void cleanup() {
        vesto::sim::resetSimulator();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    void cancellingWritesNothing() {
        TForm1 form;
        holdCaptureFrame(form, 40, 30);
        DialogAnswerer answers;
        for (QAction* item : {form.Save1, form.SaveBMP1, form.SaveJPG2}) item->trigger();
        QCOMPARE(answers.dialogs, 3);
        QVERIFY(answers.messages.isEmpty());
        QVERIFY(entries(dir_->path()).isEmpty());
    }

    void fitsNamesAlwaysGetTheExtension() {
        TForm1 form;
        holdCaptureFrame(form, 40, 30);
        form.MenuSaveImageAreaOnly->setChecked(true);
        DialogAnswerer answers;
        answers.fileName = at("m31");
        form.Save1->trigger();
        answers.fileName = at("m31.fit");
        form.SaveImage1->trigger();
        QCOMPARE(entries(dir_->path()), QStringList({"m31.fit", "m31.fit.fit"}));
        // Capture mode with "Ignore Overscan Area": the image area only.
        const vesto::FitsReadResult read = vesto::readFitsImage(at("m31.fit").toStdString());
        QCOMPARE(read.image.width, 36);
        QCOMPARE(read.image.height, 28);
        QCOMPARE(int(read.image.samples[0]), 2 * 100 + 1);
    }

    void focusFramesAreWrittenWholeWhateverTheTick() {
        TForm1 form;
        App.ModeName = "Focus";
        holdFrame(vesto::FrameBufferId::Focus, 64, 20);
        auto* s = reinterpret_cast<std::uint16_t*>(vesto::FocusBuffer);
        for (int i = 0; i < 64 * 20; ++i) s[i] = static_cast<std::uint16_t>(i);
        form.MenuSaveImageAreaOnly->setChecked(true);
        DialogAnswerer answers;
        answers.fileName = at("strip");
        form.Save1->trigger();
        const vesto::FitsReadResult read = vesto::readFitsImage(at("strip.fit").toStdString());
        QCOMPARE(read.status, vesto::FitsReadStatus::Read);
        QCOMPARE(read.image.width, 64);
        QCOMPARE(read.image.height, 20);
        QCOMPARE(int(read.image.samples[64 * 20 - 1]), 64 * 20 - 1);
    }

    void aPlaceThatCannotBeWritten() {
        TForm1 form;
        holdCaptureFrame(form, 40, 30);
        DialogAnswerer answers;
        answers.fileName = at("gone/m31");
        const QString error =
            "ERROR: The selection folder's name has problem and can not be saved there. Please "
            "change another folder";
        form.Save1->trigger();  // the File menu's Save FIT says nothing
        QVERIFY(answers.messages.isEmpty());
        form.SaveImage1->trigger();
        form.SaveBMP1->trigger();
        form.SaveJPG1->trigger();
        QCOMPARE(answers.messages, QStringList({error, error, error}));
        QVERIFY(entries(dir_->path()).isEmpty());
    }

    // The Capture save carries the editor's keywords; the editor opens from the File menu.
    void captureSavesCarryTheHeaderTable() {
        TFormfitheader editor;
        Formfitheader = &editor;
        vesto::FitHeaderTable table = editor.table();
        for (int row = 1; row < vesto::kFitHeaderRows; ++row)
            if (table.at(row, 0) == "OBSERVER") table.at(row, 1) = "Night Owl";
        editor.setTable(table);

        TForm1 form;
        holdCaptureFrame(form, 40, 30);
        DialogAnswerer answers;
        answers.fileName = at("m31");
        form.SaveImage1->trigger();
        form.MenuFITHeaderEditor->trigger();
        QVERIFY(editor.isVisible());
        Formfitheader = nullptr;

        fitsfile* file = nullptr;
        int status = 0;
        char value[FLEN_VALUE] = {};
        fits_open_file(&file, at("m31.fit").toLocal8Bit().constData(), READONLY, &status);
        fits_read_key(file, TSTRING, "OBSERVER", value, nullptr, &status);
        fits_close_file(file, &status);
        QCOMPARE(status, 0);
        QCOMPARE(QString(value), QString("Night Owl"));
    }

    // Ticking "Ignore Overscan Area" with Capture open draws the image-area box.
    void overscanItemRedrawsTheCapturePicture() {
        TForm1 form;
        holdCaptureFrame(form, 40, 30);
        const cv::Mat before = App.DisplayBitmap(cv::Rect(0, 0, 40, 30)).clone();
        form.MenuSaveImageAreaOnly->trigger();
        QVERIFY(form.MenuSaveImageAreaOnly->isChecked());
        const cv::Mat after = App.DisplayBitmap(cv::Rect(0, 0, 40, 30));
        QVERIFY(cv::norm(before, after, cv::NORM_L1) > 0);
        form.MenuSaveImageAreaOnly->trigger();
        QCOMPARE(cv::norm(before, App.DisplayBitmap(cv::Rect(0, 0, 40, 30)), cv::NORM_L1), 0.0);
    }

    void picturesAreSavedAtFullSize() {
        TForm1 form;
        App.ZoomFactor = 0.5;
        holdCaptureFrame(form, 120, 80);
        DialogAnswerer answers;
        answers.fileName = at("m31.bmp");
        form.SaveBMP2->trigger();
        answers.fileName = at("m31");
        form.SaveJPG1->trigger();
        QCOMPARE(entries(dir_->path()), QStringList({"m31.JPG", "m31.bmp.BMP"}));

        QFile bmp(at("m31.bmp.BMP"));
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        const QByteArray head = bmp.read(30);
        QCOMPARE(head.left(2), QByteArray("BM"));
        auto le = [&](int offset, int size) {
            int v = 0;
            for (int i = size - 1; i >= 0; --i)
                v = v * 256 + static_cast<unsigned char>(head[offset + i]);
            return v;
        };
        QCOMPARE(le(18, 4), 120);  // width
        QCOMPARE(le(22, 4), 80);   // height
        QCOMPARE(le(28, 2), 24);   // bits per pixel

        const cv::Mat jpeg = cv::imread(at("m31.JPG").toStdString(), cv::IMREAD_COLOR);
        QCOMPARE(jpeg.cols, 120);
        QCOMPARE(jpeg.rows, 80);
    }
};

QTEST_MAIN(Form1SaveTest)
#include "form1_save_test.moc"
