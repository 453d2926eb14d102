// Camera Setup in the main window: the temperature window, the advanced
// settings and the Color Wheel items, whose moves wait behind the
// ColorWheelRun window (automation/filter_wheel.h).
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QProgressBar>

#include "app/app_state.h"
#include "app/form1.h"
#include "app/windows.h"
#include "automation/color_wheel_run.h"
#include "automation/filter_wheel.h"
#include "automation/form7.h"
#include "automation/indi_session.h"
#include "automation/indi_wheel.h"
#include "automation/temp_form.h"

namespace {

// Gives the wheel-moving code its way to the wait window and the Color Wheel menu. The wait-window
// calls test ColorWheelRun first and do nothing while that window does not exist.
class Form1WheelHost final : public vesto::WheelHost {
public:
    explicit Form1WheelHost(TForm1& form) : form_(form) {}

    void showWheelWait(const char* label) override {
        if (!ColorWheelRun) return;
        ColorWheelRun->ProgressBar1->setRange(0, 100);
        ColorWheelRun->Label1->setText(QString::fromLatin1(label));
        ColorWheelRun->show();
    }
    void setWheelProgress(int position) override {
        if (ColorWheelRun) ColorWheelRun->ProgressBar1->setValue(position);
    }
    void closeWheelWait() override {
        if (ColorWheelRun) ColorWheelRun->close();
    }
    void tickWheelItem(int item) override {
        // Items count from 1 and the group's actions from 0, so item 3 is action 2. An index
        // outside the list, such as -1 for item 0, yields a null pointer and ticks nothing.
        if (QAction* a = form_.ColorWheelGroup->actions().value(item - 1)) a->setChecked(true);
    }

private:
    TForm1& form_;
};

}  // namespace

void TForm1::connectCameraSetup() {
    // Must exist before an item can be clicked, since wheelItemClick uses it without a null test.
    wheelHost_ = std::make_unique<Form1WheelHost>(*this);
    connect(TempControl1, &QAction::triggered, this, &TForm1::TempControl1Click);
    connect(Favorite1, &QAction::triggered, this, &TForm1::Favorite1Click);
    const std::pair<QAction*, void (TForm1::*)()> items[] = {
        {NColorWheel1, &TForm1::NColorWheel1Click}, {NColorWheel2, &TForm1::NColorWheel2Click},
        {NColorWheel3, &TForm1::NColorWheel3Click}, {NColorWheel4, &TForm1::NColorWheel4Click},
        {NColorWheel5, &TForm1::NColorWheel5Click}, {NColorWheel6, &TForm1::NColorWheel6Click},
        {NColorWheel7, &TForm1::NColorWheel7Click},
    };
    // Bound to triggered, which setChecked does not emit, so a tick set by tickWheelItem cannot
    // start another move.
    for (const auto& [item, handler] : items) connect(item, &QAction::triggered, this, handler);
}

void TForm1::TempControl1Click() {
    if (!TempForm) return;
    TempForm->show();
    // show() changes nothing for a window already visible; raise() brings it out from behind the
    // others.
    TempForm->raise();
}

void TForm1::Favorite1Click() {
    if (!Form7) return;
    Form7->show();
    Form7->raise();
}

// WheelSlot counts from 0, so slot 2 puts the tick back on item 3. An INDI session, when there is
// one, takes the move; otherwise it goes to chooseWheelItem.
void TForm1::wheelItemClick(int item) {
    // The menu has ticked the item already; the tick moves only once the
    // wheel is sent there, and stays put for a camera without a wheel.
    wheelHost_->tickWheelItem(vesto::App.WheelSlot + 1);
    if (vesto::IndiSession* indi = indiSession()) {
        // The INDI camera was chosen without a wheel: the tick is already back, and nothing is
        // sent.
        if (indi->choice().wheel.empty()) return;
        const std::string failed =
            vesto::chooseIndiWheelItem(indi->client(), indi->choice().wheel, item, *wheelHost_);
        // An empty string means no failure; other text goes to status panel 6.
        if (!failed.empty()) showWarning(QString::fromStdString(failed));
        return;
    }
    vesto::chooseWheelItem(item, *wheelHost_);
}

void TForm1::NColorWheel1Click() {
    wheelItemClick(1);
}
void TForm1::NColorWheel2Click() {
    wheelItemClick(2);
}
void TForm1::NColorWheel3Click() {
    wheelItemClick(3);
}
void TForm1::NColorWheel4Click() {
    wheelItemClick(4);
}
void TForm1::NColorWheel5Click() {
    wheelItemClick(5);
}
void TForm1::NColorWheel6Click() {
    wheelItemClick(6);
}
void TForm1::NColorWheel7Click() {
    wheelItemClick(7);
}
