#pragma once
// The advanced settings window: the eight fine-tone phases, signal clamp,
// slowest download, cooler over-voltage protection, external trigger and
// shutter motor heating. The exposure routines read these controls when they
// build the register block; the supervisor tick reads the protection box.
// Every option but the phases goes to the settings file the moment it
// changes, also when the start or a model choice restores it (the value
// then goes back unchanged, and a heating level brings its warning up).
#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
namespace vesto {
struct IniSaveResult;
}

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    QCheckBox* CheckBoxTrig;
    QCheckBox* CheckBoxTEC;
    QCheckBox* CheckBoxSLOW;
    QCheckBox* CheckBoxCLAMP;
    QGroupBox* GroupBoxFineTone;
    // Fine-tone phases 1 to 8, each 0-3, in the group.
    QSlider* TrackBar1;
    QSlider* TrackBar2;
    QSlider* TrackBar3;
    QSlider* TrackBar4;
    QSlider* TrackBar5;
    QSlider* TrackBar6;
    QSlider* TrackBar7;
    QSlider* TrackBar8;
    // Its caption is the packed phase value that the exposures send.
    QLabel* LableFineTone;
    QPushButton* Button1;  // "Save FineTone Value"
    QGroupBox* GroupBoxMotorHeating;
    QRadioButton* RadioButtonMotorHeating0;
    QRadioButton* RadioButtonMotorHeating1;
    QRadioButton* RadioButtonMotorHeating2;

    // The eight sliders in phase order.
    std::array<QSlider*, 8> phaseBars() const;
    std::array<int, 8> phasePositions() const;

    // Restores the options from the settings file through the controls' own handling.
    void FormCreate();

    static constexpr const char* kWarningCaption = "Please confirm it";
    static constexpr const char* kHeating50Warning =
        "Warn:This function is to prevent the shutter motor freezing in cold winter.In warm "
        "weather it is no need and will cause extra power consumption";
    static constexpr const char* kHeating100Warning =
        "Warn:This function is to prevent the shutter motor freezing in very cold winter.In warm "
        "weather it is no need and will cause extra power consumption and not good for motor";

signals:
    // "Enable Trig-IN" was unticked: the camera's trigger input goes off at once.
    void triggerSwitchedOff();

public slots:
    // Shared by all eight phase sliders: shows the packed value in LableFineTone.
    void TrackBar1Change();
    // "Save FineTone Value": the eight positions to the settings file.
    void Button1Click();
    void RadioButtonMotorHeating0Click();
    void RadioButtonMotorHeating1Click();
    void RadioButtonMotorHeating2Click();
    void CheckBoxCLAMPClick();
    void CheckBoxSLOWClick();
    void CheckBoxTECClick();
    void CheckBoxTrigClick();

private:
    void warn(const char* text);
    void report(const vesto::IniSaveResult& result);
};
