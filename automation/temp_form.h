#pragma once
// The temperature window: the plot of the CCD temperature, the manual drive
// slider, the target temperature slider, the three cooler modes and the
// readings in its status bar. The cooler steps of the supervisor tick read
// and write these controls through the main window's tick host.
#include <QWidget>

class QLabel;
class QRadioButton;
class QSlider;
namespace vesto {
class ImageView;
class NumberedStatusBar;
}  // namespace vesto

class TTempForm : public QWidget {
    Q_OBJECT
public:
    explicit TTempForm(QWidget* parent = nullptr);

    static constexpr int kPlotWidth = 320;
    static constexpr int kPlotHeight = 180;

    vesto::ImageView* Image1;  // the temperature plot, a 320 x 180 canvas
    QSlider* TrackBarPWM;
    QSlider* TrackBarTEMP;
    QLabel* LabelPWM;
    QLabel* LabelTEMP;
    QRadioButton* RadioButtonTECOFF;
    QRadioButton* RadioButtonManel;
    QRadioButton* RadioButtonAUTO;
    // Panel 0 temperature, 1 millivolts, 2 empty, 3 drive.
    vesto::NumberedStatusBar* StatusBar1;

    // Labels from the sliders, the plot cleared with its grid, the pen blue.
    void FormCreate();

public slots:
    // The drive in percent of 255.
    void TrackBarPWMChange();
    // The target in degrees Celsius: position - 50.
    void TrackBarTEMPChange();
};
