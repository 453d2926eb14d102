// The save commands of the File menu and the picture's pop-up menu: FITS of
// the open mode's frame, and the shown picture as BMP or JPEG. Each asks for
// a name, tests the place with a probe file, then appends its extension.
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "files/fits_writer.h"
#include "files/form_fit_header.h"
#include "files/frame_save.h"
#include "files/picture_export.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

constexpr const char* kBadPlaceText =
    "The selection folder's name has problem and can not be saved there. Please change another "
    "folder";

// The picture shown in Image1 at full size, blue first.
cv::Mat shownPicture(const vesto::ImageView* view) {
    const QImage rgb = view->picture().convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) return {};
    const cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                          static_cast<std::size_t>(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

vesto::FrameBufferId modeBuffer(const std::string& modeName) {
    if (modeName == "Capture") return vesto::FrameBufferId::Capture;
    if (modeName == "Focus") return vesto::FrameBufferId::Focus;
    return vesto::FrameBufferId::Preview;
}

// Every save probes its place by writing CaptureBuffer's first samples, so
// none may start while the download worker writes that buffer.
std::optional<std::string> probeRefusal() {
    if (App.CaptureFrame.State == vesto::BufferState::Downloading)
        return "the Capture frame is still downloading";
    return std::nullopt;
}

QString notWrittenText(const std::string& why) {
    return QString::fromStdString("Error:File not written, " + why);
}

// Panel 6 after a save: its warnings, then where the file went.
QString savedText(const std::string& warnings, const std::string& path) {
    const std::string saved = "Saved:" + path;
    return QString::fromStdString(warnings.empty() ? saved : warnings + "; " + saved);
}

}  // namespace

void TForm1::connectSaveCommands() {
    connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(SaveImage1, &QAction::triggered, this, &TForm1::SaveImage1Click);
    connect(SaveBMP1, &QAction::triggered, this, &TForm1::SaveBMP1Click);
    connect(SaveJPG1, &QAction::triggered, this, &TForm1::SaveJPG1Click);
    connect(SaveBMP2, &QAction::triggered, this, &TForm1::SaveBMP2Click);
    connect(SaveJPG2, &QAction::triggered, this, &TForm1::SaveJPG2Click);
    connect(MenuFITHeaderEditor, &QAction::triggered, this, &TForm1::MenuFITHeaderEditorClick);
    connect(MenuSaveImageAreaOnly, &QAction::triggered, this, &TForm1::MenuSaveImageAreaOnlyClick);
}

QString TForm1::askSaveName(const QString& filter) {
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name is taken as typed: no suffix added, no question about an existing file
    // (the extension is appended afterwards anyway).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

bool TForm1::probeSaveLocation(const QString& name, bool tell) {
    const vesto::ProbeResult probe = vesto::ProbeSaveLocation(name.toStdString());
    if (probe.writable()) return true;
    if (tell) {
        QMessageBox box(QMessageBox::NoIcon, "ERROR", kBadPlaceText, QMessageBox::Ok);
        box.setObjectName("SaveErrorBox");
        box.exec();
    }
    return false;
}

// The open mode's frame as its buffer holds it: its own size, image area and
// header values. A buffer without a whole frame is refused before any name is
// asked for.
void TForm1::saveFits(bool tellBadPlace) {
    const vesto::FrameBufferId buffer = modeBuffer(App.ModeName);
    std::optional<std::string> why = probeRefusal();
    if (!why) why = vesto::heldFrameRefusal(buffer);
    if (why) {
        showWarning(notWrittenText(*why));
        return;
    }
    const QString chosen = askSaveName("Image Files(*.fit)");
    if (chosen.isEmpty()) return;
    if (!probeSaveLocation(chosen, tellBadPlace)) return;
    const std::string name = (chosen + ".fit").toStdString();

    vesto::HeldFrameSave options;
    options.imageAreaOnly = MenuSaveImageAreaOnly->isChecked();
    options.colorCamera = MenuColorCamera->isChecked();
    if (Formfitheader) options.userKeywords = Formfitheader->userKeywords();
    const vesto::FitsWriteResult result = vesto::WriteHeldFrame(name, buffer, options);
    if (result.written())
        showWarning(savedText(result.message, result.path));
    else
        showWarning(QString::fromStdString(result.message));
}

// The picture shown, unless it is the black of a frame that could not be shown.
void TForm1::savePicture(bool jpeg) {
    std::optional<std::string> why = probeRefusal();
    if (!why && !viewRefusal_.empty()) why = viewRefusal_;
    if (why) {
        showWarning(notWrittenText(*why));
        return;
    }
    const QString chosen = askSaveName(jpeg ? "Image Files(*.jpg)" : "Image Files(*.bmp)");
    if (chosen.isEmpty()) return;
    if (!probeSaveLocation(chosen, true)) return;
    const QString name = chosen + (jpeg ? ".JPG" : ".BMP");
    const vesto::PictureWriteResult result =
        vesto::writePicture(shownPicture(Image1), name.toStdString(),
                            jpeg ? vesto::PictureFormat::Jpeg : vesto::PictureFormat::Bmp);
    if (result.written()) {
        showWarning(savedText("", name.toStdString()));
    } else {
        QMessageBox box(QMessageBox::Critical, "ERROR", QString::fromStdString(result.message),
                        QMessageBox::Ok, this);
        box.setObjectName("PictureErrorBox");
        box.exec();
    }
}

// The File menu's Save FIT says nothing about a bad place; the pop-up's does.
void TForm1::Save1Click() {
    saveFits(false);
}
void TForm1::SaveImage1Click() {
    saveFits(true);
}
void TForm1::SaveBMP1Click() {
    savePicture(false);
}
void TForm1::SaveJPG1Click() {
    savePicture(true);
}
void TForm1::SaveBMP2Click() {
    savePicture(false);
}
void TForm1::SaveJPG2Click() {
    savePicture(true);
}

void TForm1::MenuFITHeaderEditorClick() {
    if (!Formfitheader) return;
    Formfitheader->show();
    Formfitheader->raise();
    Formfitheader->activateWindow();
}

// The image-area box comes or goes with the item's tick.
void TForm1::MenuSaveImageAreaOnlyClick() {
    if (UICapture->isOpen()) ShowCaptureFrame(App.FrameWidth, App.FrameHeight);
}
