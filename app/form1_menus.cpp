// The main menu and the two pop-up menus of the main window.
#include <QActionGroup>
#include <QMenuBar>

#include "app/form1.h"
#include "app/form1_build.h"
#include "app/model_table.h"

using vesto::build::item;
using vesto::build::submenu;

namespace {

// The named model items, in menu order; their captions come from the model table.
struct ModelMenuRow {
    // Serves as the action's object name, as the lookup key into the model table and, when that
    // table has no entry, as the caption.
    const char* name;
    QAction* TForm1::*member;
};

// Row i fills modelItems_[i], so the table needs one row per slot. A surplus row fails to compile,
// but a missing one would leave a row of null pointers that buildCameraMenu would then use.
constexpr ModelMenuRow kModelMenu[TForm1::kModelItemCount] = {
    {"MNVX31", &TForm1::MNVX31},   {"MNVX31P", &TForm1::MNVX31P}, {"MNVX31E", &TForm1::MNVX31E},
    {"MNVX34", &TForm1::MNVX34},   {"MNVX34P", &TForm1::MNVX34P}, {"MNVX37", &TForm1::MNVX37},
    {"MNVX42L", &TForm1::MNVX42L}, {"MNVX42", &TForm1::MNVX42},   {"MNVX42P", &TForm1::MNVX42P},
    {"MNVX45", &TForm1::MNVX45},   {"MNVX45L", &TForm1::MNVX45L}, {"MKR770", &TForm1::MKR770},
    {"MNVX53", &TForm1::MNVX53},   {"MNVX57", &TForm1::MNVX57},   {"MNVX59", &TForm1::MNVX59},
    {"MNVX64", &TForm1::MNVX64},   {"MNVX66", &TForm1::MNVX66},   {"MNVX68", &TForm1::MNVX68},
    {"MNVX73", &TForm1::MNVX73},   {"MNVX75", &TForm1::MNVX75},   {"MNVX78", &TForm1::MNVX78},
    {"MNVX79", &TForm1::MNVX79},   {"MVIS3P", &TForm1::MVIS3P},   {"MVIS5P", &TForm1::MVIS5P},
    {"MNVXW4K", &TForm1::MNVXW4K},
};

// The menu bar owns the menu it returns. Menus stand on the bar in the order of these calls.
QMenu* topMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    return m;
}

// A QActionGroup is exclusive by default, so ticking one item unticks the others. The group comes
// back with nothing newly ticked; the caller picks the starting item. The owner deletes the group,
// while the actions stay with their menus.
QActionGroup* radioGroup(QObject* owner, std::initializer_list<QAction*> items) {
    auto* group = new QActionGroup(owner);
    for (QAction* a : items) {
        a->setCheckable(true);
        group->addAction(a);
    }
    return group;
}

}  // namespace

// Creates the actions that connectModelItems and the other connect methods attach handlers to, so
// it has to run before them. It builds widgets and sets their first state but connects nothing
// itself.
void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    File1 = topMenu(bar, "File1", "File");
    Open1 = item(File1, "Open1", "Open");
    Open1->setEnabled(false);  // there is nothing to open
    Save1 = item(File1, "Save1", "Save FIT");
    SaveBMP1 = item(File1, "SaveBMP1", "Save BMP");
    SaveJPG1 = item(File1, "SaveJPG1", "Save JPG");
    File1->addSeparator();
    MenuFITHeaderEditor = item(File1, "MenuFITHeaderEditor", "FIT Header Editor");
    MenuSaveImageAreaOnly = item(File1, "MenuSaveImageAreaOnly", "Ignore Overscan Area", true);
    File1->addSeparator();
    Exit1 = item(File1, "Exit1", "Exit");

    // Called between File and Planner because the call order sets Camera's place on the bar.
    buildCameraMenu();

    Planer1 = topMenu(bar, "Planer1", "Planner");
    ShowPlanertable1 = item(Planer1, "ShowPlanertable1", "Show Planner table");

    ImageProcess1 = topMenu(bar, "ImageProcess1", "Image Process");
    MenuColorCamera = item(ImageProcess1, "MenuColorCamera", "Color Camera", true);
    BatchProcess1 = item(ImageProcess1, "BatchProcess1", "Batch Process");
    NoiseAnalyze1 = item(ImageProcess1, "NoiseAnalyze1", "Noise Analyze", true);

    CameraSetup = topMenu(bar, "CameraSetup", "Camera Setup");
    Favorite1 = item(CameraSetup, "Favorite1", "Favorite");
    TempControl1 = item(CameraSetup, "TempControl1", "Temp Control");
    ColorWheel1 = submenu(CameraSetup, "ColorWheel1", "Color Wheel");
    // Holds the addresses of the members, not their values, so the loop can store each new action
    // in its own member. For i = 0 it creates NColorWheel1 with the caption "1", for i = 6
    // NColorWheel7 with "7".
    QAction** wheel[] = {&NColorWheel1, &NColorWheel2, &NColorWheel3, &NColorWheel4,
                         &NColorWheel5, &NColorWheel6, &NColorWheel7};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "NColorWheel" + QByteArray::number(i + 1);
        *wheel[i] = item(ColorWheel1, name.constData(), QString::number(i + 1), true);
    }
    // Has to follow the loop: the list copies the seven pointers, which are not set until the loop
    // has run.
    ColorWheelGroup = radioGroup(this, {NColorWheel1, NColorWheel2, NColorWheel3, NColorWheel4,
                                        NColorWheel5, NColorWheel6, NColorWheel7});
    NColorWheel1->setChecked(true);

    Zoom1 = topMenu(bar, "Zoom1", "Zoom");
    N111 = item(Zoom1, "N111", "1X");
    FitWindow1 = item(Zoom1, "FitWindow1", "Fit Window");
    N121 = item(Zoom1, "N121", "0.75X");
    N141 = item(Zoom1, "N141", "0.5X");
    N025X1 = item(Zoom1, "N025X1", "0.25X");
    N15X1 = item(Zoom1, "N15X1", "1.5X");
    N2X1 = item(Zoom1, "N2X1", "2X");
    ZoomGroup = radioGroup(this, {N111, FitWindow1, N121, N141, N025X1, N15X1, N2X1});
    // Ticked after radioGroup, which is what makes the zoom items checkable.
    N111->setChecked(true);
    Zoom1->setEnabled(false);  // only while the Capture panel is open

    Language1 = topMenu(bar, "Language1", "Language");
    English1 = item(Language1, "English1", "English");
    Chinese1 = item(Language1, "Chinese1", QString::fromUtf8("简体中文"));
    France1 = item(Language1, "France1", "France");
    Spain1 = item(Language1, "Spain1", "Spain");
    Russia1 = item(Language1, "Russia1", "Russia");
    Germany1 = item(Language1, "Germany1", "Germany");
    Japanese = item(Language1, "Japanese", QString::fromUtf8("日本語"));
    // These three stay visible and in the group, but the user cannot pick them.
    for (QAction* unused : {France1, Spain1, Russia1}) unused->setEnabled(false);
    // No language is ticked here, unlike the wheel and zoom groups, which get their starting item
    // at once.
    LanguageGroup =
        radioGroup(this, {English1, Chinese1, France1, Spain1, Russia1, Germany1, Japanese});

    Help1 = topMenu(bar, "Help1", "Help");
    About1 = item(Help1, "About1", "About");

    buildPopupMenus();
}

// Each action is stored twice, in its named member for the click handlers and in modelItems_ for
// loops and lookup by name. Both must point to the same action.
void TForm1::buildCameraMenu() {
    Camera1 = topMenu(menuBar(), "Camera1", "Camera");
    ScanCamera1 = item(Camera1, "ScanCamera1", "Scan Camera");
    Camera1->addSeparator();
    for (std::size_t i = 0; i < modelItems_.size(); ++i) {
        const ModelMenuRow& row = kModelMenu[i];
        // With no table entry the item still appears, captioned with its own name, but a click on
        // it does nothing, since modelItemClick repeats this lookup and returns on null.
        const vesto::ModelEntry* model = vesto::findModelByItem(row.name);
        // Every model item ticks itself; several may be ticked at once.
        QAction* a = item(Camera1, row.name, model ? model->caption : row.name, true);
        a->setEnabled(false);  // discovery enables the cameras that answer
        this->*row.member = a;
        modelItems_[i] = a;
    }
    Camera1->addSeparator();
    MIndiCamera = item(Camera1, "MIndiCamera", QString::fromUtf8("INDI Camera…"));
}

// Both pop-ups are children of the window, not of the menu bar, and stay hidden until some code
// pops them up. PopupMenu1 opens on a right click on the capture exposure label or bar.
void TForm1::buildPopupMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1s1 = item(PopupMenu1, "N1s1", "1s");
    N5s1 = item(PopupMenu1, "N5s1", "5s");
    N10s1 = item(PopupMenu1, "N10s1", "10s");
    N30s1 = item(PopupMenu1, "N30s1", "30s");
    N60s1 = item(PopupMenu1, "N60s1", "60s");
    N120s1 = item(PopupMenu1, "N120s1", "120s");
    N180s1 = item(PopupMenu1, "N180s1", "180s");
    N240s1 = item(PopupMenu1, "N240s1", "240s");
    N300s1 = item(PopupMenu1, "N300s1", "5min");
    N600s1 = item(PopupMenu1, "N600s1", "10min");
    N15min1 = item(PopupMenu1, "N15min1", "15min");
    N30min1 = item(PopupMenu1, "N30min1", "30min");
    N0s1 = item(PopupMenu1, "N0s1", "0s");

    // The save items here are separate actions from those in the File menu, so enabling, disabling
    // or connecting one does not affect its twin. GoFocusCenter1 opens the Focus panel.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    GoFocusCenter1 = item(PopupMenu2, "GoFocusCenter1", "Go Focus Center");
    SaveImage1 = item(PopupMenu2, "SaveImage1", "Save FIT");
    SaveBMP2 = item(PopupMenu2, "SaveBMP2", "Save BMP");
    SaveJPG2 = item(PopupMenu2, "SaveJPG2", "Save JPG");
}

// Compares whole object names, case included, and returns the first match. Empty slots are
// skipped, and an unknown name gives null, which callers have to test for, as selectModel does.
QAction* TForm1::modelItem(const char* name) const {
    for (QAction* a : modelItems_)
        if (a && a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}
