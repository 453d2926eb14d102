// The main window's frame: its parts are built in the form1_*.cpp files, the
// handlers connected here, then the start-up sequence runs.
#include "app/form1.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>

#include "acquisition/exposure_cycle.h"
#include "app/app_state.h"
#include "app/form_about.h"
#include "app/windows.h"
#include "automation/filter_wheel.h"
#include "automation/indi_session.h"
#include "automation/supervisor_tick.h"
#include "display/focus_trend.h"
#include "driver/camera_driver.h"
#include "widgets/numbered_status_bar.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    client_ = new QWidget(this);
    client_->setObjectName("Form1Client");
    setCentralWidget(client_);
    // The warnings and file names of panel 6 take the rest of the bar.
    StatusBar1 = new vesto::NumberedStatusBar({120, 120, 100, 50, 50, 50, 50}, this,
                                              QStringLiteral("StatusPanel"),
                                              vesto::NumberedStatusBar::LastPanel::TakesTheRest);
    StatusBar1->setObjectName("StatusBar1");
    setStatusBar(StatusBar1);

    buildMenus();
    buildPanelBar();
    buildViewport();
    buildTimers();
    connectHandlers();

    // The client area (between menu and window bottom, status bar included)
    // has its designed size; the layout is settled now so that the start-up
    // sequence sees the real viewport even before the window is shown.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    layout()->activate();
    client_->installEventFilter(this);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildTimers() {
    auto timer = [this](const char* name, int intervalMs) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(intervalMs);
        return t;
    };
    Timer1 = timer("Timer1", 1000);
    Timer2 = timer("Timer2", 300);
    Timer3 = timer("Timer3", 100);
    // The supervisor tick runs from the start; the other two stay off.
    Timer1->start();
}

void TForm1::connectHandlers() {
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(ScanCamera1, &QAction::triggered, this, &TForm1::ScanCamera1Click);
    connect(MIndiCamera, &QAction::triggered, this, &TForm1::MIndiCameraClick);
    connectSupervisorTick();
    connectCameraSetup();
    connect(TrackBarH, &QScrollBar::valueChanged, this, &TForm1::TrackBarHChange);
    connect(TrackBarV, &QScrollBar::valueChanged, this, &TForm1::TrackBarVChange);
    connectModelItems();
    connectLevelHandlers();
    connectExposureHandlers();
    connectControlHandlers();
    connectModePanels();
    connectSaveCommands();
    connectFocusHandlers();
    connectOverlayHandlers();
    connectLiveHandlers();
    connectLanguageHandlers();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) FormCanResize();
    if (viewportMouse(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A live loop would otherwise run on behind a closed window, and an INDI
    // camera's exposure to its end.
    endLiveLoops();
    if (indi_) indi_->camera().requestStop();
    FormClose();
    event->accept();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::About1Click() {
    if (!FormAbout) return;
    FormAbout->show();
    FormAbout->raise();
    FormAbout->activateWindow();
}

void TForm1::TrigEnable(bool on) {
    vesto::setTrigEnable_INT(vesto::App.DeviceName ? vesto::App.DeviceName : "", on ? 1 : 0);
}
