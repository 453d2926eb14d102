#pragma once
// The main window: the left bar with the five panels, the image viewport
// with its scroll bars, the level strip, the status bar and the menus. Its
// controls are public and carry the names every handler uses.
#include <QMainWindow>
#include <QPoint>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "display/frame.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;
class TFormIndi;

namespace vesto {
enum class FrameBufferId : std::uint8_t;
struct FrameRead;
class CollapsiblePanel;
struct ModelEntry;
struct CaptureMenuTicks;
struct LevelPair;
class ImageView;
class NumberedStatusBar;
class ExposureHost;
enum class ExposureMode : std::uint8_t;
class IndiSession;
class PanelBar;
class SupervisorHost;
class WheelHost;
class RangeSlider;
class TypedSpinBox;
struct FocusTrend;
enum class FocusWindowKind;
}  // namespace vesto

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1028;
    static constexpr int kClientHeight = 705;
    static constexpr int kModelItemCount = 25;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- Main menu -------------------------------------------------------
    QMenu* File1;
    QAction *Open1, *Save1, *SaveBMP1, *SaveJPG1, *MenuFITHeaderEditor, *MenuSaveImageAreaOnly,
        *Exit1;
    QMenu* Camera1;
    QAction* ScanCamera1;
    // The camera models, in menu order.
    QAction *MNVX31, *MNVX31P, *MNVX31E, *MNVX34, *MNVX34P, *MNVX37, *MNVX42L, *MNVX42, *MNVX42P,
        *MNVX45, *MNVX45L, *MKR770, *MNVX53, *MNVX57, *MNVX59, *MNVX64, *MNVX66, *MNVX68, *MNVX73,
        *MNVX75, *MNVX78, *MNVX79, *MVIS3P, *MVIS5P, *MNVXW4K;
    // After the models: a camera behind an INDI server.
    QAction* MIndiCamera;
    QMenu* Planer1;
    QAction* ShowPlanertable1;
    QMenu* ImageProcess1;
    QAction *MenuColorCamera, *BatchProcess1, *NoiseAnalyze1;
    QMenu* CameraSetup;
    QAction *Favorite1, *TempControl1;
    QMenu* ColorWheel1;
    QAction *NColorWheel1, *NColorWheel2, *NColorWheel3, *NColorWheel4, *NColorWheel5,
        *NColorWheel6, *NColorWheel7;
    QActionGroup* ColorWheelGroup;
    QMenu* Zoom1;
    QAction *N111, *FitWindow1, *N121, *N141, *N025X1, *N15X1, *N2X1;
    QActionGroup* ZoomGroup;
    QMenu* Language1;
    QAction *English1, *Chinese1, *France1, *Spain1, *Russia1, *Germany1, *Japanese;
    QActionGroup* LanguageGroup;
    QMenu* Help1;
    QAction* About1;

    // Quick Capture exposures (right click on the Capture exposure).
    QMenu* PopupMenu1;
    QAction *N1s1, *N5s1, *N10s1, *N30s1, *N60s1, *N120s1, *N180s1, *N240s1, *N300s1, *N600s1,
        *N15min1, *N30min1, *N0s1;
    // The picture's menu.
    QMenu* PopupMenu2;
    QAction *GoFocusCenter1, *SaveImage1, *SaveBMP2, *SaveJPG2;

    // --- Left panel bar ----------------------------------------------------
    vesto::PanelBar* UIGroup;
    vesto::CollapsiblePanel *UIPreview, *UIFocus, *UICapture, *UIHistgram, *UIScreenView;

    QLabel *LabelPreviewGain, *LabelPreviewOffset, *LabelPreviewExp;
    QSlider *PreviewGainBar, *PreviewOffsetBar, *PreviewExpBar;
    QPushButton *ButtonCross, *ButtonGrid, *ButtonCircle;
    QProgressBar *ProgressBarPreviewTime, *ProgressBarPreview;
    QPushButton *ButtonSnap, *ButtonLivePreview;

    QLabel *LabelFocusGain, *LabelFocusOffset, *LabelFocusExp;
    QSlider *FocusGainBar, *FocusOffsetBar, *FocusExpBar;
    QPushButton *ButtonFocus, *ButtonLiveFocus;

    QLabel *LabelCaptureGain, *LabelCaptureOffset, *LabelCaptureExp;
    QSlider *CaptureGainBar, *CaptureOffsetBar, *CaptureExpBar;
    QPushButton* ButtonUnitCapture;
    // Typed exposures beside the three exposure bars, in the unit each shows.
    vesto::TypedSpinBox *PreviewExpEdit, *FocusExpEdit, *CaptureExpEdit;
    QRadioButton *RadioButtonBin11, *RadioButtonBin22, *RadioButtonBin33, *RadioButtonBin44;
    QCheckBox* CheckBoxSpeed;
    QProgressBar *ProgressBarCaptureTime, *ProgressBarCapture;
    QPushButton *ButtonCapture, *ButtonStop;

    vesto::ImageView* Image2;  // histogram
    QLabel *LineW, *LineB;     // level markers under the histogram
    QSlider *TrackBarWPOS, *TrackBarBPOS;
    QPushButton *ButtonStretchMinusB, *ButtonStretchPlusB, *ButtonStep, *ButtonStretchMinusW,
        *ButtonStretchPlusW;
    QComboBox* AutoStretchList;
    QPushButton* ButtonAutoStretch;

    vesto::ImageView* Image3;  // screen view

    // --- Viewport, scroll bars, level strip, status bar ------------------
    QFrame* Panel1;
    vesto::ImageView* Image1;
    QFrame* PanelFocusAssistant;
    QLabel* LabelFocusAssistant;
    vesto::ImageView *Image4, *Image7, *Image5, *Image6;
    QPushButton *ButtonLinear, *ButtonThermal, *ButtonFalse, *ButtonInvert;
    QLabel *LabelFWHM, *Label3, *LabelPeak, *Label4;
    // The HFD and the FWHM in frame pixels with their running means and best values.
    QLabel *LabelHFD, *LabelFocusTrend;
    QScrollBar *TrackBarH, *TrackBarV;
    QFrame* Shape1;
    vesto::ImageView* Image8;
    vesto::RangeSlider* AdvRangeSlider1;
    vesto::NumberedStatusBar* StatusBar1;

    QTimer *Timer1, *Timer2, *Timer3;

    // The Camera-menu item with this objectName, or nullptr.
    QAction* modelItem(const char* name) const;
    const std::array<QAction*, kModelItemCount>& modelItems() const { return modelItems_; }

    // --- Start-up, close, discovery --------------------------------------
    void FormCreate();
    void FormClose();
    void ShowSettingsProblem(const std::string& problem);
    void DiscoverCameras();
    void DisableModelItems();

    // --- Display routines used at start --------------------------------------
    void LoadPalette(const char* file, std::array<std::uint8_t, 256 * 3>& palette);
    // The frame's histogram when the rendering counted it on its way.
    std::optional<vesto::HistogramBins> ShowCaptureFrame(int width, int height);
    void ShowFocusStrip(int width, int height);
    void ShowPreviewFrame(int width, int height, int areaWidth, int areaHeight, int centerX,
                          int centerY);
    void DrawGridBox(vesto::ImageView* image);
    void ScrollBoxChanged();
    void FormCanResize();

    // --- Display: pictures, levels, zoom ---------------------------------
    void ShowImage(const cv::Mat& image, vesto::ImageView* control);
    // The buffer's frame counted and drawn; refused while a download writes
    // it or when the size does not fit it (status panel 6 says why).
    void DrawHistogram(int width, int height, vesto::FrameBufferId buffer,
                       const vesto::HistogramBins* counted = nullptr);
    void HandOffCaptureFrame(int width, int height, bool measuresOverscan);
    // The open mode's levels from the two bars, kept in order; the table is
    // rebuilt and the open mode rendered again.
    void ApplyWhiteLevel();
    void ApplyBlackLevel();
    static constexpr int kCoarseStep = 256;
    static constexpr int kFineStep = 16;
    int StretchStep = kCoarseStep;  // step of the four level buttons

    // The zoomed histogram (between the levels) is shown in Image2 instead
    // of the high-byte bins.
    bool histogramZoomed() const { return histogramZoomed_; }

    // Arms (true) or disarms the camera's trigger input.
    void TrigEnable(bool on);

    // The language of the control captions: the column of the caption table
    // of the ticked Language item (English when none is ticked).
    std::size_t captionLanguage() const;
    // Writes the key's column of the caption table into every window and
    // sets its font faces; a key that is no language of the table changes
    // nothing.
    void ApplyLanguage(std::string_view key);

    // --- Focus renderings ------------------------------------------------
    void ShowFocusRows(int width, int height);
    void ShowFocusStripBayer(int width, int height);
    // The assistant on the focus window just rendered (App.FocusBitmap) of
    // a width x height focus frame: star view, figures, plots and profile.
    void FocusAssistant(vesto::FocusWindowKind kind, int width, int height);
    // A new focus frame is being shown: its figures join the running means.
    void noteNewFocusFrame() { focusFrameIsNew_ = true; }

    // --- Overlays and navigation ------------------------------------------
    // The thumbnail in the screen view with a blue rectangle on it.
    void DrawScreenView(int rectWidth, int rectHeight, int centerX, int centerY);

    // ExposureBusy, with the Camera menu's model items and Scan Camera
    // disabled while it is 1 and given back their state when it clears.
    void setExposureBusy(bool busy);

    // Status panel 6: warnings, refusals and where a file went.
    void showWarning(const QString& text);
    // Panel 6 after a rendering: why the view could not show its frame, or,
    // once it shows one again, the last such message taken away.
    void noteView(const vesto::FrameRead& read);

    // --- Camera models ---------------------------------------------------
    // Choosing a model: names, record, controls, advanced options, panels,
    // and the camera opened.
    void selectModel(const vesto::ModelEntry& model);
    // Unticking a model's item: the current camera closed, no model named.
    void deselectModel(const vesto::ModelEntry& model);

    // --- A camera behind an INDI server -----------------------------------
    // The session of the current INDI camera; null while a model (or no
    // camera) is current.
    vesto::IndiSession* indiSession() const;
    // Makes the dialog's open session the current camera; or leaves it and
    // says why not now (an exposure, a wheel move or a plan is running).
    std::string useIndiCamera(std::unique_ptr<vesto::IndiSession>& session);
    // Lets the INDI camera go (a model was chosen); no camera is current.
    void dropIndiCamera();
    // The current camera takes a frame of `mode`; a failure shows in panel 6
    // and gives false.
    bool exposeCurrentCamera(vesto::ExposureMode mode);
    // Counts the Capture frames handed off, so a plan can tell a Capture that
    // ended without one.
    long long captureHandOffs() const { return captureHandOffs_; }
    // Why the last frame of the INDI camera failed; empty when it did not.
    const std::string& lastExposureFailure() const { return lastExposureFailure_; }
    // Turns the INDI filter wheel to `slot` (0 for the first filter) behind
    // the wait window; "" or why it did not get there (also in panel 6).
    std::string moveIndiWheel(std::uint8_t slot);

    // --- Supervisor tick ---------------------------------------------------
    // The capture plan's run, called by the tick while the planner shows "Begin".
    void RunPlan();

public slots:
    // --- Exposure cycle: the mode buttons ---------------------------------
    void ButtonSnapClick();
    void ButtonCaptureClick();
    void ButtonFocusClick();
    void ButtonStopClick();

    // --- Live loops ----------------------------------------------------------
    void ButtonLivePreviewClick();
    void ButtonLiveFocusClick();

    // --- Overlays, navigation, the focus assistant's controls -----------------
    void ButtonCrossClick();
    void ButtonGridClick();
    void ButtonCircleClick();
    void Image1MouseDown(QPoint at, Qt::MouseButton button);
    void Image1MouseMove(QPoint at);
    void Image3MouseDown(QPoint at, Qt::MouseButton button);
    void Image4DblClick();
    void GoFocusCenter1Click();

    // --- Gain, offset and exposure controls --------------------------------
    void PreviewGainBarChange();
    void PreviewOffsetBarChange();
    void PreviewExpBarChange();
    void FocusGainBarChange();
    void FocusOffsetBarChange();
    void FocusExpBarChange();
    void CaptureGainBarChange();
    void CaptureOffsetBarChange();
    void CaptureExpBarChange();
    void ButtonUnitCaptureClick();
    void N1s1Click();
    void N5s1Click();
    void N10s1Click();
    void N30s1Click();
    void N60s1Click();
    void N120s1Click();
    void N180s1Click();
    void N240s1Click();
    void N300s1Click();
    void N600s1Click();
    void N15min1Click();
    void N30min1Click();
    void N0s1Click();

    // --- Mode panels -------------------------------------------------------
    void UIPreviewOpen();
    void UIFocusOpen();
    void UICaptureOpen();

    // --- Save commands ------------------------------------------------------
    void Save1Click();
    void SaveImage1Click();
    void SaveBMP1Click();
    void SaveJPG1Click();
    void SaveBMP2Click();
    void SaveJPG2Click();
    void MenuFITHeaderEditorClick();
    void MenuSaveImageAreaOnlyClick();

    void ScanCamera1Click();
    // "INDI Camera…": the dialog that finds and connects an INDI camera.
    void MIndiCameraClick();
    void Exit1Click();
    void About1Click();
    void Timer1Timer();
    // Camera Setup: the temperature window, the advanced settings, the wheel.
    void TempControl1Click();
    void Favorite1Click();
    void NColorWheel1Click();
    void NColorWheel2Click();
    void NColorWheel3Click();
    void NColorWheel4Click();
    void NColorWheel5Click();
    void NColorWheel6Click();
    void NColorWheel7Click();
    void TrackBarHChange();
    void TrackBarVChange();

    // Level controls and the range slider.
    void TrackBarWPOSChange();
    void TrackBarBPOSChange();
    void TrackBarWPOSMouseUp();
    void TrackBarBPOSMouseUp();
    void AdvRangeSlider1MouseUp();
    void ButtonStretchPlusWClick();
    void ButtonStretchMinusWClick();
    void ButtonStretchPlusBClick();
    void ButtonStretchMinusBClick();
    void ButtonStepClick();
    void ButtonAutoStretchClick();
    void AutoStretchListChange();
    void ButtonLinearClick();
    void ButtonThermalClick();
    void ButtonFalseClick();
    void ButtonInvertClick();
    void FitWindow1Click();

    // The Camera-menu items: each has ticked or unticked itself already.
    void MNVX31Click();
    void MNVX31PClick();
    void MNVX31EClick();
    void MNVX34Click();
    void MNVX34PClick();
    void MNVX37Click();
    void MNVX42LClick();
    void MNVX42Click();
    void MNVX42PClick();
    void MNVX45Click();
    void MNVX45LClick();
    void MKR770Click();
    void MNVX53Click();
    void MNVX57Click();
    void MNVX59Click();
    void MNVX64Click();
    void MNVX66Click();
    void MNVX68Click();
    void MNVX73Click();
    void MNVX75Click();
    void MNVX78Click();
    void MNVX79Click();
    void MVIS3PClick();
    void MVIS5PClick();
    void MNVXW4KClick();

    // The Language menu: each applies its language, then is the one ticked item.
    void English1Click();
    void Chinese1Click();
    void Germany1Click();
    void JapaneseClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildCameraMenu();
    void buildPopupMenus();
    void buildPanelBar();
    void buildPreviewPanel();
    void buildFocusPanel();
    void buildCapturePanel();
    void buildHistogramPanel();
    void buildScreenViewPanel();
    void buildViewport();
    void buildFocusAssistant();
    void buildTimers();
    void connectLevelHandlers();
    void connectZoomHandlers();
    void setZoom(double factor);
    // The Zoom menu's fixed entries with their factors.
    std::array<std::pair<QAction*, double>, 6> zoomEntries() const;
    // Wheel and middle-button drag over the viewport; true when the event was used.
    bool viewportMouse(QObject* watched, QEvent* event);
    // `at` in Panel1's pixels.
    void viewportWheel(QPoint at, QPoint angleDelta, Qt::KeyboardModifiers modifiers);
    void zoomAround(QPoint at, int direction);
    void buildExposureEdits();
    void connectExposureEdits();
    // Each box shows its bar's position and unit.
    void syncExposureEdits();
    // A typed exposure of the box in the given row: Preview, Focus, Capture.
    void typedExposure(int rowIndex, const QString& text);
    void connectHistogramZoom();
    // Right click on the histogram: the zoomed histogram on or off.
    void Image2RightClick();
    void showZoomedHistogram();
    void placeLevelMarkers();
    void connectModelHints();
    // The item's tooltip: none while it is enabled, else why it is grey.
    void updateModelHint(QAction* item);
    vesto::CaptureMenuTicks captureMenuTicks() const;
    void renderOpenMode();
    void setSliderThumbs(int black, int white);
    void applyLevels(const vesto::LevelPair& levels, bool storeWhite, bool storeBlack);
    void connectHandlers();
    void connectModelItems();
    void connectExposureHandlers();
    void connectControlHandlers();
    void connectModePanels();
    void connectSaveCommands();
    // The save dialog (SaveDialog1): the name as typed or chosen, empty when cancelled.
    QString askSaveName(const QString& filter);
    // False when the place cannot take the file; with `tell`, the user is told so.
    bool probeSaveLocation(const QString& name, bool tell);
    void saveFits(bool tellBadPlace);
    void savePicture(bool jpeg);
    void quickExposure(int seconds);
    void loadModeLevels(std::uint16_t white, std::uint16_t black);
    // The view follows a frame of the open mode's size, scrolled to its top left.
    void sizeViewTo(int width, int height);
    // Selects or deselects the item's model by the item's new tick.
    void modelItemClick(QAction* item);
    // The mode buttons that a click refused during another run left looking
    // busy come back when that run ends.
    void restoreRefusedButtons();
    void lockCameraMenu(bool lock);
    void connectFocusHandlers();
    void connectOverlayHandlers();
    void connectLiveHandlers();
    void connectLanguageHandlers();
    void chooseLanguage(QAction* item, std::string_view key);
    // Renders the focus frame again, with the rendering chosen by model.
    void showFocusByModel();
    // Flips a guide button between its off and on caption and renders Preview again.
    void toggleGuide(QPushButton* button, const QString& off, const QString& on);
    // Ends a running live loop after its current frame (the window closes).
    void endLiveLoops();
    // Single frames of `mode` from the INDI camera while `on` stays 1.
    void runIndiLive(vesto::ExposureMode mode, const std::uint8_t& on);
    void connectSupervisorTick();
    void connectCameraSetup();
    // Color Wheel item 1-7.
    void wheelItemClick(int item);

    QWidget* client_;
    std::unique_ptr<vesto::ExposureHost> exposureHost_;
    std::unique_ptr<vesto::SupervisorHost> tickHost_;
    std::unique_ptr<vesto::WheelHost> wheelHost_;
    std::unique_ptr<vesto::FocusTrend> focusTrend_;
    bool focusFrameIsNew_ = false;
    QPoint trendPick_{-1, -1};  // the pick the running means belong to
    std::array<QAction*, kModelItemCount> modelItems_{};
    // Enabled states of Scan Camera, the model items and "INDI Camera…"
    // while the menu is locked.
    std::array<bool, kModelItemCount + 2> cameraMenuEnabled_{};
    bool cameraMenuLocked_ = false;
    std::unique_ptr<vesto::IndiSession> indi_;
    TFormIndi* indiDialog_ = nullptr;
    long long captureHandOffs_ = 0;
    std::string lastExposureFailure_;
    // The model items whose camera answered the last scan.
    std::array<bool, kModelItemCount> modelAnswered_{};
    bool snapRefused_ = false, focusRefused_ = false, captureRefused_ = false;
    // Why the picture shown is not the open mode's frame (it was too large for
    // its buffer); empty when it is. BMP and JPEG saves refuse such a picture.
    std::string viewRefusal_;
    QString viewMessage_;  // the last view refusal written to panel 6

    bool panning_ = false;          // the middle button drags the picture
    QPoint panFrom_;                // where the drag started, on the screen
    QPoint panBars_;                // the scroll positions then
    int zoomWheelRest_ = 0;         // Ctrl+wheel turned less than a notch
    QString typedExposureMessage_;  // why the last typed exposure was refused
    // The frame the histogram last counted, for the zoomed histogram.
    struct HistogramFrame {
        bool drawn = false;
        int width = 0, height = 0;
        vesto::FrameBufferId buffer{};
    } histogramFrame_;
    bool histogramZoomed_ = false;  // off at every start
};
