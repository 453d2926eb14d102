// Choosing and unchoosing a camera model in the Camera menu. Every item ticks
// and unticks itself; its handler selects the model when the item is now
// ticked and deselects it when not. One engine serves all 25 items, driven
// by the item's row of the model table.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form1_build.h"
#include "app/main_settings.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "driver/camera_driver.h"

using vesto::App;
using vesto::ModelEntry;

namespace {

struct ModelHandlerRow {
    QAction* TForm1::*item;
    void (TForm1::*handler)();
};

constexpr ModelHandlerRow kModelHandlers[TForm1::kModelItemCount] = {
    {&TForm1::MNVX31, &TForm1::MNVX31Click},   {&TForm1::MNVX31P, &TForm1::MNVX31PClick},
    {&TForm1::MNVX31E, &TForm1::MNVX31EClick}, {&TForm1::MNVX34, &TForm1::MNVX34Click},
    {&TForm1::MNVX34P, &TForm1::MNVX34PClick}, {&TForm1::MNVX37, &TForm1::MNVX37Click},
    {&TForm1::MNVX42L, &TForm1::MNVX42LClick}, {&TForm1::MNVX42, &TForm1::MNVX42Click},
    {&TForm1::MNVX42P, &TForm1::MNVX42PClick}, {&TForm1::MNVX45, &TForm1::MNVX45Click},
    {&TForm1::MNVX45L, &TForm1::MNVX45LClick}, {&TForm1::MKR770, &TForm1::MKR770Click},
    {&TForm1::MNVX53, &TForm1::MNVX53Click},   {&TForm1::MNVX57, &TForm1::MNVX57Click},
    {&TForm1::MNVX59, &TForm1::MNVX59Click},   {&TForm1::MNVX64, &TForm1::MNVX64Click},
    {&TForm1::MNVX66, &TForm1::MNVX66Click},   {&TForm1::MNVX68, &TForm1::MNVX68Click},
    {&TForm1::MNVX73, &TForm1::MNVX73Click},   {&TForm1::MNVX75, &TForm1::MNVX75Click},
    {&TForm1::MNVX78, &TForm1::MNVX78Click},   {&TForm1::MNVX79, &TForm1::MNVX79Click},
    {&TForm1::MVIS3P, &TForm1::MVIS3PClick},   {&TForm1::MVIS5P, &TForm1::MVIS5PClick},
    {&TForm1::MNVXW4K, &TForm1::MNVXW4KClick},
};

void applyTri(vesto::Tri state, QAction* item, void (QAction::*set)(bool)) {
    if (state != vesto::Tri::Keep) (item->*set)(state == vesto::Tri::On);
}

// Exclusive radio buttons refuse to be unticked one by one; the rule is
// lifted while all of them are cleared.
void untickAll(std::initializer_list<QRadioButton*> buttons) {
    for (QRadioButton* b : buttons) {
        if (QButtonGroup* group = b->group()) {
            const bool exclusive = group->exclusive();
            group->setExclusive(false);
            b->setChecked(false);
            group->setExclusive(exclusive);
        } else {
            const bool autoExclusive = b->autoExclusive();
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(autoExclusive);
        }
    }
}

// Setting the controls runs their own change handling (the fine-tone label follows the bars).
void loadIntoForm7(TForm7& form, const vesto::AdvancedSettings& s) {
    const auto bars = form.phaseBars();
    for (std::size_t i = 0; i < bars.size(); ++i) bars[i]->setValue(s.phases[i]);
    if (s.motorHeating) {
        QRadioButton* const levels[] = {form.RadioButtonMotorHeating0,
                                        form.RadioButtonMotorHeating1,
                                        form.RadioButtonMotorHeating2};
        const int level = *s.motorHeating;
        if (level >= 0 && level <= 2)
            levels[level]->setChecked(true);
        else
            untickAll({levels[0], levels[1], levels[2]});
    }
    form.CheckBoxCLAMP->setChecked(s.clamp);
    form.CheckBoxSLOW->setChecked(s.slowest);
    form.CheckBoxTEC->setChecked(s.tecProtect);
}

}  // namespace

void TForm1::connectModelItems() {
    for (const ModelHandlerRow& row : kModelHandlers)
        connect(this->*row.item, &QAction::triggered, this, row.handler);
    connectModelHints();
}

void TForm1::modelItemClick(QAction* item) {
    const ModelEntry* model = vesto::findModelByItem(item->objectName().toStdString());
    if (!model) return;
    if (item->isChecked())
        selectModel(*model);
    else
        deselectModel(*model);
}

void TForm1::selectModel(const ModelEntry& model) {
    dropIndiCamera();
    // The chosen item stays reachable; other ticked items keep their tick.
    DisableModelItems();
    if (QAction* item = modelItem(model.item)) item->setEnabled(true);

    vesto::setSelectedModel(model, App);

    QRadioButton* const bins[] = {RadioButtonBin11, RadioButtonBin22, RadioButtonBin33,
                                  RadioButtonBin44};
    for (int bin = 0; bin < 4; ++bin) bins[bin]->setEnabled((model.bins >> bin) & 1u);
    vesto::build::resizePreviewBitmap(model.previewBitmapWidth, model.previewBitmapHeight);
    // The code is asked for before the camera is opened.
    vesto::updateCameraCodeFlag(model, App);
    if (model.titleShowsVersion)
        setWindowTitle(
            QString::fromStdString(vesto::nvx31Title(App.TitleText, App.CameraCodeFlag)));
    if (Form7) {
        Form7->GroupBoxFineTone->setEnabled(model.fineTone);
        Form7->GroupBoxMotorHeating->setEnabled(model.motorHeating);
    }
    applyTri(model.colorTick, MenuColorCamera, &QAction::setChecked);
    applyTri(model.colorEnabled, MenuColorCamera, &QAction::setEnabled);
    if (model.enablesLiveButton) ButtonLivePreview->setEnabled(true);

    if (model.loadsAdvancedSettings && Form7) {
        const auto options =
            vesto::advancedSettingsFor(model, vesto::IniFile::load(vesto::settingsFilePath()));
        if (options) loadIntoForm7(*Form7, *options);
    }

    // Opening a closed panel runs its open handler.
    UIPreview->open();
    if (model.previewOnly) return;  // VIS3P: no panels enabled, camera left alone
    for (vesto::CollapsiblePanel* panel : {UIPreview, UIFocus, UICapture, UIHistgram})
        panel->setEnabled(true);
    if (model.closesFocusAndCapture) {
        UICapture->close();
        UIFocus->close();
    }

    if (model.opensCamera) vesto::openCamera(App.DeviceName);  // its answer is not needed
    if (model.setsUpHX410) vesto::setHX410(App.DeviceName, 100, -10, 4);
}

void TForm1::deselectModel(const ModelEntry& model) {
    if (model.previewOnly) return;  // unticking VIS3P changes nothing
    // The camera closed is the current one, whichever item was unticked.
    if (model.closesCamera) vesto::closeCamera(App.DeviceName);
    vesto::clearSelectedModel(App);
    // The panels stay enabled, the other model items disabled.
    for (vesto::CollapsiblePanel* panel : {UIPreview, UIFocus, UICapture}) panel->close();
}

void TForm1::MNVX31Click() {
    modelItemClick(MNVX31);
}
void TForm1::MNVX31PClick() {
    modelItemClick(MNVX31P);
}
void TForm1::MNVX31EClick() {
    modelItemClick(MNVX31E);
}
void TForm1::MNVX34Click() {
    modelItemClick(MNVX34);
}
void TForm1::MNVX34PClick() {
    modelItemClick(MNVX34P);
}
void TForm1::MNVX37Click() {
    modelItemClick(MNVX37);
}
void TForm1::MNVX42LClick() {
    modelItemClick(MNVX42L);
}
void TForm1::MNVX42Click() {
    modelItemClick(MNVX42);
}
void TForm1::MNVX42PClick() {
    modelItemClick(MNVX42P);
}
void TForm1::MNVX45Click() {
    modelItemClick(MNVX45);
}
void TForm1::MNVX45LClick() {
    modelItemClick(MNVX45L);
}
void TForm1::MKR770Click() {
    modelItemClick(MKR770);
}
void TForm1::MNVX53Click() {
    modelItemClick(MNVX53);
}
void TForm1::MNVX57Click() {
    modelItemClick(MNVX57);
}
void TForm1::MNVX59Click() {
    modelItemClick(MNVX59);
}
void TForm1::MNVX64Click() {
    modelItemClick(MNVX64);
}
void TForm1::MNVX66Click() {
    modelItemClick(MNVX66);
}
void TForm1::MNVX68Click() {
    modelItemClick(MNVX68);
}
void TForm1::MNVX73Click() {
    modelItemClick(MNVX73);
}
void TForm1::MNVX75Click() {
    modelItemClick(MNVX75);
}
void TForm1::MNVX78Click() {
    modelItemClick(MNVX78);
}
void TForm1::MNVX79Click() {
    modelItemClick(MNVX79);
}
void TForm1::MVIS3PClick() {
    modelItemClick(MVIS3P);
}
void TForm1::MVIS5PClick() {
    modelItemClick(MVIS5P);
}
void TForm1::MNVXW4KClick() {
    modelItemClick(MNVXW4K);
}
