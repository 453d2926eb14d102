// Start-up and close of the main window: the start-up sequence, the settings
// it loads and the settings the close writes back.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QScrollBar>
#include <QSlider>
#include <iostream>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/visual_style.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

constexpr const char* kStyleFile = "1.vsf";

bool ticked(const QCheckBox* box) {
    return box && box->isChecked();
}

}  // namespace

void TForm1::FormCreate() {
    QApplication::beep();
    // Without a usable style file the built-in dark theme stays; a file that
    // is there but refused is worth a word.
    const vesto::StyleResult style = vesto::applyVisualStyle(kStyleFile);

    for (vesto::CollapsiblePanel* panel : {UIPreview, UIFocus, UICapture}) panel->setEnabled(false);
    App.OverlayFont = {0, 0.5, 0.5, 0.0, 1, 8};
    setWindowTitle(QString::fromStdString(App.TitleText));
    LoadPalette("ThermalMAP.bmp", App.ThermalPalette);
    LoadPalette("Linear.bmp", App.StarPalette);

    App.ZoomFactor = 1.0;
    SaveImage1->setEnabled(false);  // enabled by the first Preview or Capture frame
    App.ModeName = "Preview";
    App.FrameWidth = App.FrameHeight = 1000;
    App.FrameAreaWidth = App.FrameAreaHeight = 980;
    App.FrameAreaX = App.FrameAreaY = 10;
    App.TempPlotColumn = 0;
    App.FocusPlotColumn = 0;
    App.TecPower = 128.0;
    App.FocusNearest = 0;
    App.ThumbImage = cv::Mat::zeros(128, 196, CV_8UC3);
    App.PreviewBitmap.create(1000, 1000, CV_8UC3);
    App.DisplayBitmap.create(1000, 1000, CV_8UC3);
    App.FocusBitmap.create(200, 800, CV_8UC3);

    ShowCaptureFrame(1000, 1000);
    ShowFocusStrip(800, 200);
    ShowPreviewFrame(1000, 1000, 200, 100, 100, 100);
    App.ExposureBusy = 0;
    App.Register.Clamp = 0;

    // A bar set to a new position runs its change handler.
    const vesto::IniFile settings = vesto::IniFile::load(vesto::settingsFilePath());
    const vesto::MainSettings s = vesto::loadMainSettings(settings);
    PreviewGainBar->setValue(s.PreviewGain);
    PreviewOffsetBar->setValue(s.PreviewOffset);
    FocusGainBar->setValue(s.FocusGain);
    FocusOffsetBar->setValue(s.FocusOffset);
    CaptureGainBar->setValue(s.CaptureGain);
    CaptureOffsetBar->setValue(s.CaptureOffset);
    App.PreviewWPos = s.PreviewWPos;
    App.PreviewBPos = s.PreviewBPos;
    App.FocusWPos = s.FocusWPos;
    App.FocusBPos = s.FocusBPos;
    App.CaptureWPos = s.CaptureWPos;
    App.CaptureBPos = s.CaptureBPos;
    MenuSaveImageAreaOnly->setChecked(s.SaveImageAreaOnly);
    // A stored method that is not in the list leaves the selection alone.
    if (s.AutoStretchMode >= 0 && s.AutoStretchMode < AutoStretchList->count())
        AutoStretchList->setCurrentIndex(s.AutoStretchMode);

    DrawGridBox(Image6);
    DrawGridBox(Image5);
    Image5->setPen(QPen(QColor(255, 0, 0), 2));
    Image6->setPen(QPen(QColor(0, 0, 255), 2));
    PanelFocusAssistant->hide();
    App.FocusCenterX = App.FocusCenterY = 300;

    ScrollBoxChanged();
    TrackBarH->setValue(0);
    TrackBarV->setValue(TrackBarV->maximum());
    for (vesto::CollapsiblePanel* panel : {UIPreview, UIFocus, UICapture}) panel->close();
    // No language is ticked and none is remembered: every start shows the
    // windows' design-time texts until the user chooses one.
    if (style.source == vesto::StyleSource::BuiltIn) {
        const QString warning = "Warn:Style file not used, " + style.message;
        std::cerr << warning.toStdString() << '\n';
        StatusBar1->setPanelText(6, warning);
    }
    if (!settings.readProblem().empty()) ShowSettingsProblem(settings.readProblem());
    DiscoverCameras();
}

// Shown without blocking the start; the close then leaves the file alone.
void TForm1::ShowSettingsProblem(const std::string& problem) {
    const QString text = "The settings file cannot be read: " + QString::fromStdString(problem) +
                         "\nThe defaults are used, and the file is left as it is.";
    std::cerr << text.toStdString() << '\n';
    auto* box = new QMessageBox(QMessageBox::Critical, "ERROR", text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SettingsFileError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void TForm1::FormClose() {
    App.WheelWaiting = 0;  // ends a running filter-wheel wait

    vesto::MainSettings s;
    s.PreviewGain = PreviewGainBar->value();
    s.PreviewOffset = PreviewOffsetBar->value();
    s.FocusGain = FocusGainBar->value();
    s.FocusOffset = FocusOffsetBar->value();
    s.CaptureGain = CaptureGainBar->value();
    s.CaptureOffset = CaptureOffsetBar->value();
    s.PreviewWPos = App.PreviewWPos;
    s.PreviewBPos = App.PreviewBPos;
    s.FocusWPos = App.FocusWPos;
    s.FocusBPos = App.FocusBPos;
    s.CaptureWPos = App.CaptureWPos;
    s.CaptureBPos = App.CaptureBPos;
    s.SaveImageAreaOnly = MenuSaveImageAreaOnly->isChecked();
    s.AutoStretchMode = AutoStretchList->currentIndex();
    vesto::CloseOnlyOptions options;
    if (Form7) {
        options.TecProtect = ticked(Form7->CheckBoxTEC);
        options.Slowest = ticked(Form7->CheckBoxSLOW);
        options.Clamp = ticked(Form7->CheckBoxCLAMP);
    }

    // Other windows keep sections of their own in the same file.
    const std::string path = vesto::settingsFilePath();
    vesto::IniFile ini = vesto::IniFile::load(path);
    vesto::storeMainSettings(ini, s, options);
    const vesto::IniSaveResult saved = ini.save(path);
    if (!saved.written) {
        const std::string message = "Settings not saved: " + saved.message;
        std::cerr << message << '\n';
        StatusBar1->setPanelText(6, QString::fromStdString(message));
    }

    App.DisplayBitmap.release();
    App.FocusBitmap.release();
    App.PreviewBitmap.release();
}
