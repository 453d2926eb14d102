/*
 * Builds the advanced settings window and ties its controls to the settings file. The constructor
 * creates the controls, connects their signals and ends with FormCreate, which applies the stored
 * values through those same controls, so a value that differs from the control's present state
 * runs its handler. Moving a phase slider only refreshes the packed value in the label; the eight
 * positions are written when the button is clicked. The clamp, speed and TEC boxes and the heating
 * buttons write at once and pass the outcome to report. The trigger box is not stored.
 */
#include "automation/form7.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <Qt>
#include <iostream>
#include <utility>

#include "app/main_settings.h"
#include "app/model_selection.h"
#include "automation/advanced_settings.h"

namespace {

constexpr int kClientWidth = 248;
constexpr int kClientHeight = 460;

const char* const kTecHint =
    "if your input voltage to HX530 is exceed 12V(eg. You are using the battery, may reach13.5v "
    "when charged fully), Check this to protect TEC from over voltage. The Camera PWM will  be "
    "conntrolled  below 70%";
const char* const kSlowHint =
    "Some camera like NVX45 has slowest download mode. This is only for your favorite. It do not "
    "means the slowest speed will gives better result than normal slow speed. ";
const char* const kClampHint =
    "If you find there is a shadow after a bright star, try to check this ";

// The parent owns the box. A null hint leaves it without a tool tip, as for the trigger box.
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* caption, const char* hint,
                        int top) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(8, top, kClientWidth - 16, 20);
    if (hint) box->setToolTip(QString::fromUtf8(hint));
    return box;
}

// The position is relative to the group box. Radio buttons with the same parent exclude one
// another, so checking one unchecks the one checked before.
QRadioButton* makeRadio(QWidget* parent, const char* name, const char* caption, int left) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(left, 24, 70, 20);
    return button;
}

}  // namespace

TForm7::TForm7(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Advantage Setting"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(13);
    setFont(windowFont);

    CheckBoxTrig = makeCheckBox(this, "CheckBoxTrig", "Enable Trig-IN", nullptr, 8);
    CheckBoxTEC = makeCheckBox(this, "CheckBoxTEC", "TEC Over Voltage Protect", kTecHint, 32);
    CheckBoxSLOW = makeCheckBox(this, "CheckBoxSLOW", "Use Slowest Download", kSlowHint, 56);
    CheckBoxCLAMP = makeCheckBox(this, "CheckBoxCLAMP", "Signal Clamp", kClampHint, 80);

    GroupBoxFineTone = new QGroupBox(QStringLiteral("FineTone"), this);
    GroupBoxFineTone->setObjectName(QStringLiteral("GroupBoxFineTone"));
    GroupBoxFineTone->setGeometry(8, 108, kClientWidth - 16, 246);
    // These are the addresses of the eight named members, so the loop can fill them by index: i =
    // 0 sets TrackBar1 and i = 7 sets TrackBar8.
    QSlider** bars[] = {&TrackBar1, &TrackBar2, &TrackBar3, &TrackBar4,
                        &TrackBar5, &TrackBar6, &TrackBar7, &TrackBar8};
    for (int i = 0; i < 8; ++i) {
        // Rows are 24 pixels apart: the first starts at 22 and the last at 190, which ends at 210,
        // just above the label at 216.
        const int top = 22 + i * 24;
        auto* label = new QLabel(QString::number(i + 1), GroupBoxFineTone);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setGeometry(10, top, 14, 20);
        auto* bar = new QSlider(Qt::Horizontal, GroupBoxFineTone);
        bar->setObjectName(QStringLiteral("TrackBar%1").arg(i + 1));
        bar->setGeometry(28, top, 196, 20);
        bar->setRange(0, 3);
        bar->setPageStep(1);
        bar->setTickPosition(QSlider::TicksBelow);
        bar->setTickInterval(1);
        *bars[i] = bar;
    }
    // A slider set to the value it already has emits nothing, so if the stored phases are all 0
    // this starting text is what stays.
    LableFineTone = new QLabel(QStringLiteral("0"), GroupBoxFineTone);
    LableFineTone->setObjectName(QStringLiteral("LableFineTone"));
    LableFineTone->setGeometry(10, 216, 70, 20);
    Button1 = new QPushButton(QStringLiteral("Save FineTone Value"), GroupBoxFineTone);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(84, 214, 140, 24);

    GroupBoxMotorHeating = new QGroupBox(QStringLiteral("Shutter Motor Heating"), this);
    GroupBoxMotorHeating->setObjectName(QStringLiteral("GroupBoxMotorHeating"));
    GroupBoxMotorHeating->setGeometry(8, 364, kClientWidth - 16, 56);
    RadioButtonMotorHeating0 =
        makeRadio(GroupBoxMotorHeating, "RadioButtonMotorHeating0", "Disable", 10);
    RadioButtonMotorHeating1 =
        makeRadio(GroupBoxMotorHeating, "RadioButtonMotorHeating1", "50%", 86);
    RadioButtonMotorHeating2 =
        makeRadio(GroupBoxMotorHeating, "RadioButtonMotorHeating2", "100%", 156);
    // Checked before the toggled signals are connected, so this default neither runs a handler nor
    // writes the file.
    RadioButtonMotorHeating0->setChecked(true);

    // Check boxes and radio buttons act on every change of their state, also
    // one made by the program, as the restored options rely on.
    for (QSlider* bar : phaseBars())
        connect(bar, &QSlider::valueChanged, this, &TForm7::TrackBar1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    const std::pair<QRadioButton*, void (TForm7::*)()> levels[] = {
        {RadioButtonMotorHeating0, &TForm7::RadioButtonMotorHeating0Click},
        {RadioButtonMotorHeating1, &TForm7::RadioButtonMotorHeating1Click},
        {RadioButtonMotorHeating2, &TForm7::RadioButtonMotorHeating2Click},
    };
    // One change of level toggles two buttons, the one losing the check and the one gaining it;
    // the test on checked lets only the latter save. The handler is copied into the capture
    // because the array is local to the constructor and C++17 lambdas cannot capture a structured
    // binding directly.
    for (const auto& [button, handler] : levels)
        connect(button, &QRadioButton::toggled, this, [this, handler = handler](bool checked) {
            if (checked) (this->*handler)();
        });
    connect(CheckBoxCLAMP, &QCheckBox::toggled, this, &TForm7::CheckBoxCLAMPClick);
    connect(CheckBoxSLOW, &QCheckBox::toggled, this, &TForm7::CheckBoxSLOWClick);
    connect(CheckBoxTEC, &QCheckBox::toggled, this, &TForm7::CheckBoxTECClick);
    connect(CheckBoxTrig, &QCheckBox::toggled, this, &TForm7::CheckBoxTrigClick);

    // This must come after the connections: otherwise the restored phases would not reach the
    // label and a restored heating level would not show its warning.
    FormCreate();
}

void TForm7::FormCreate() {
    // All settings are read into s before a control is touched, so the handlers that write the
    // file during the restore cannot change values still to be applied.
    const vesto::AdvancedSettings s =
        vesto::readAdvancedSettings(vesto::IniFile::load(vesto::settingsFilePath()));
    const auto bars = phaseBars();
    for (std::size_t i = 0; i < bars.size(); ++i) bars[i]->setValue(s.phases[i]);
    // Another level checks no button: the design-time "Disable" stays.
    QRadioButton* const levels[] = {RadioButtonMotorHeating0, RadioButtonMotorHeating1,
                                    RadioButtonMotorHeating2};
    // A missing level counts as 0. Checking "Disable" when it is already checked emits nothing,
    // while level 1 or 2 runs its handler, whose warning holds up the rest of the restore until it
    // is closed.
    const int level = s.motorHeating.value_or(0);
    if (level >= 0 && level <= 2) levels[level]->setChecked(true);
    CheckBoxCLAMP->setChecked(s.clamp);
    CheckBoxSLOW->setChecked(s.slowest);
    CheckBoxTEC->setChecked(s.tecProtect);
}

// The order here is the phase order for restoring, packing and saving: element 0 is phase 1.
// Changing it would give stored values to the wrong sliders.
std::array<QSlider*, 8> TForm7::phaseBars() const {
    return {TrackBar1, TrackBar2, TrackBar3, TrackBar4, TrackBar5, TrackBar6, TrackBar7, TrackBar8};
}

std::array<int, 8> TForm7::phasePositions() const {
    std::array<int, 8> phases{};
    const auto bars = phaseBars();
    for (std::size_t i = 0; i < bars.size(); ++i) phases[i] = bars[i]->value();
    return phases;
}

// The packed value is computed afresh from all eight positions, so it does not matter which slider
// sent the signal.
void TForm7::TrackBar1Change() {
    LableFineTone->setText(QString::number(vesto::FineToneValue(phasePositions())));
}

void TForm7::Button1Click() {
    report(vesto::saveFineTonePhases(vesto::settingsFilePath(), phasePositions()));
}

void TForm7::RadioButtonMotorHeating0Click() {
    report(vesto::saveMotorHeating(vesto::settingsFilePath(), 0));
}

// The button is already checked when the warning appears, and the level is written after the box
// closes. The box offers only OK and its result is not used, so the warning cannot cancel the
// choice.
void TForm7::RadioButtonMotorHeating1Click() {
    warn(kHeating50Warning);
    report(vesto::saveMotorHeating(vesto::settingsFilePath(), 1));
}

void TForm7::RadioButtonMotorHeating2Click() {
    warn(kHeating100Warning);
    report(vesto::saveMotorHeating(vesto::settingsFilePath(), 2));
}

// The toggled signal comes after the state has changed, so isChecked gives the new value to store.
void TForm7::CheckBoxCLAMPClick() {
    report(vesto::saveAdvancedOption(vesto::settingsFilePath(), vesto::AdvancedOption::Clamp,
                                     CheckBoxCLAMP->isChecked()));
}

void TForm7::CheckBoxSLOWClick() {
    report(vesto::saveAdvancedOption(vesto::settingsFilePath(), vesto::AdvancedOption::SlowestSpeed,
                                     CheckBoxSLOW->isChecked()));
}

void TForm7::CheckBoxTECClick() {
    report(vesto::saveAdvancedOption(vesto::settingsFilePath(), vesto::AdvancedOption::TecProtect,
                                     CheckBoxTEC->isChecked()));
}

// Ticking sends nothing: the next Capture arms the input from the box.
void TForm7::CheckBoxTrigClick() {
    if (!CheckBoxTrig->isChecked()) emit triggerSwitchedOff();
}

// The box is modal and lives on the stack; exec runs its own event loop, so timers and other
// events are still handled while the caller waits here.
void TForm7::warn(const char* text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kWarningCaption),
                    QString::fromLatin1(text), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("MotorHeatingWarning"));
    box.exec();
}

// The window has no status line; a failed write is told on the error stream,
// and the option stays as ticked for this session.
void TForm7::report(const vesto::IniSaveResult& result) {
    if (!result.written) std::cerr << "Advanced setting not saved: " << result.message << '\n';
}
