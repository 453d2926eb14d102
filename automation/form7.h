#pragma once
// The advanced settings window: the eight fine-tone phases, signal clamp,
// slowest download, cooler over-voltage protection, external trigger and
// shutter motor heating. The exposure routines read these controls when they
// build the register block.
#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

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

public slots:
    // Shared by all eight phase sliders: shows the packed value in LableFineTone.
    void TrackBar1Change();
};
