// The main window: its controls and regions, the start-up sequence, the
// settings it loads and writes back at close, camera discovery against the
// simulated cameras, and closing on SIGINT/SIGTERM.
#include "app/form1.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>

#include "app/app_state.h"
#include "app/close_on_signal.h"
#include "app/collapsible_panel.h"
#include "app/discovery_table.h"
#include "app/ini_file.h"
#include "app/main_settings.h"
#include "app/model_table.h"
#include "app/panel_bar.h"
#include "app/range_slider.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "sim/simulator.h"
#include "tests/platform/fifo_watchdog.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

// What closing writes on a first start: every entry at its default.
const char* const kDefaultSettingsText =
    "[Preview]\nGain=50\nOffset=120\nWPOS=65535\nBPOS=0\n"
    "\n[Focus]\nGain=50\nOffset=120\nWPOS=65535\nBPOS=0\n"
    "\n[Capture]\nGain=50\nOffset=120\nWPOS=65535\nBPOS=0\n"
    "\n[TECPROTECT]\nTecProtect=0\n"
    "\n[SLOWEST]\nSlowest=0\n"
    "\n[CLAMP]\nClamp=0\n"
    "\n[SaveImageAreaOnly]\nSaveImageAreaOnly=0\n"
    "\n[AutoStretchMode]\nAutoStretchMode=0\n";

// Casts to one caption-bearing kind after another and returns the first that fits. Push buttons,
// radio buttons and check boxes all go through QAbstractButton. An object of another kind, or a
// null pointer, ends at "<no caption>", so a wrong row in designedCaptions shows up as a readable
// mismatch instead of a crash.
QString captionOf(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* p = qobject_cast<vesto::CollapsiblePanel*>(o)) return p->caption();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    return QStringLiteral("<no caption>");
}

// Returns the raw bytes, so line ends can be compared as well. A file that cannot be opened gives
// "<missing>", which keeps it apart from an empty file in a failed comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

}  // namespace

// Tests of the main window, built on the fact that constructing TForm1 already loads the settings
// and scans for cameras. A test therefore prepares the settings file, the simulated cameras and
// any App values first, then makes the form, then looks at its widgets and at the global App.
// Closing the form is what writes the settings back, so the file is read after close().
class Form1Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Path of the settings file inside dir_, set afresh by init(). The file itself does not exist
    // until a test writes it or a form saves, which is what a first start looks like.
    QString settings_;

    // Replaces the whole file. The QFile closes as the function ends, so the text is on disk
    // before the caller builds a form. A failed QVERIFY returns from this helper alone: the
    // failure is recorded, but the calling test goes on.
    void writeSettings(const QByteArray& text) {
        QFile f(settings_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // The window handed out by sharedForm(). It outlives single tests while init() resets App
    // under it, so it suits checks of the widgets themselves but not checks of App.
    std::unique_ptr<TForm1> shared_;

    // Runs the full start-up without showing the window. Settings, the camera scan and the timers
    // are done when this returns; geometry is not settled until the window is shown.
    static std::unique_ptr<TForm1> makeForm() { return std::make_unique<TForm1>(); }
    // One untouched window for the table-driven looks at its controls.
    TForm1* sharedForm() {
        // Built on first use and kept for the later rows, which saves a start-up for each of the
        // many table rows. Tests that use it must not change the form, or later rows would see the
        // change.
        if (!shared_) shared_ = makeForm();
        return shared_.get();
    }
    // For tests that need real geometry or visibility. The QtTest check macros leave a function
    // with a plain return, which does not fit one that returns a pointer, so a window that never
    // appears is reported as null and the caller checks it with QVERIFY.
    static std::unique_ptr<TForm1> shownForm() {
        auto form = makeForm();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        return form;
    }

private slots:
    // QtTest calls this before each test function and again before each data row. The settings
    // path must point into the new folder before any form is built, because the constructor reads
    // from it.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        settings_ = dir_->filePath("vesto.ini");
        vesto::setSettingsFilePath(settings_.toStdString());
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        // No simulated camera is connected by default, so the scan during start-up finds nothing.
        // A test that wants cameras names them after this and before makeForm().
        vesto::sim::setConnectedCameras("none");
    }
    // Withdraws the path before the folder it points into is deleted. Forms local to a test are
    // gone by now, since they die at the end of the test function; shared_ is kept for further
    // rows.
    void cleanup() {
        vesto::setSettingsFilePath("");
        dir_.reset();
    }
    // Runs once after the last test. cleanup() cannot release the shared window, as it also runs
    // between the rows that use it.
    void cleanupTestCase() { shared_.reset(); }

    // --- Controls and regions ----------------------------------------------
    void everyControlExistsOnceWithItsKind_data() {
        // One row per control, giving the object name and the class it must be or derive from.
        // Class names carry their namespace because they are matched against Qt's meta-object
        // names.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        const char* const rows[][2] = {
            {"UIGroup", "vesto::PanelBar"},
            {"UIPreview", "vesto::CollapsiblePanel"},
            {"UIFocus", "vesto::CollapsiblePanel"},
            {"UICapture", "vesto::CollapsiblePanel"},
            {"UIHistgram", "vesto::CollapsiblePanel"},
            {"UIScreenView", "vesto::CollapsiblePanel"},
            {"Panel1", "QFrame"},
            {"Image1", "vesto::ImageView"},
            {"PanelFocusAssistant", "QFrame"},
            {"TrackBarH", "QScrollBar"},
            {"TrackBarV", "QScrollBar"},
            {"Shape1", "QFrame"},
            {"Image8", "vesto::ImageView"},
            {"AdvRangeSlider1", "vesto::RangeSlider"},
            {"StatusBar1", "vesto::NumberedStatusBar"},
            {"Timer1", "QTimer"},
            {"Timer2", "QTimer"},
            {"Timer3", "QTimer"},
            // Mode panels.
            {"PreviewGainBar", "QSlider"},
            {"PreviewOffsetBar", "QSlider"},
            {"PreviewExpBar", "QSlider"},
            {"FocusGainBar", "QSlider"},
            {"FocusOffsetBar", "QSlider"},
            {"FocusExpBar", "QSlider"},
            {"CaptureGainBar", "QSlider"},
            {"CaptureOffsetBar", "QSlider"},
            {"CaptureExpBar", "QSlider"},
            {"LabelPreviewGain", "QLabel"},
            {"LabelPreviewOffset", "QLabel"},
            {"LabelPreviewExp", "QLabel"},
            {"LabelFocusGain", "QLabel"},
            {"LabelFocusOffset", "QLabel"},
            {"LabelFocusExp", "QLabel"},
            {"LabelCaptureGain", "QLabel"},
            {"LabelCaptureOffset", "QLabel"},
            {"LabelCaptureExp", "QLabel"},
            {"ButtonSnap", "QPushButton"},
            {"ButtonLivePreview", "QPushButton"},
            {"ButtonFocus", "QPushButton"},
            {"ButtonLiveFocus", "QPushButton"},
            {"ButtonCapture", "QPushButton"},
            {"ButtonStop", "QPushButton"},
            {"ButtonUnitCapture", "QPushButton"},
            {"ButtonCross", "QPushButton"},
            {"ButtonGrid", "QPushButton"},
            {"ButtonCircle", "QPushButton"},
            {"RadioButtonBin11", "QRadioButton"},
            {"RadioButtonBin22", "QRadioButton"},
            {"RadioButtonBin33", "QRadioButton"},
            {"RadioButtonBin44", "QRadioButton"},
            {"CheckBoxSpeed", "QCheckBox"},
            {"ProgressBarPreviewTime", "QProgressBar"},
            {"ProgressBarPreview", "QProgressBar"},
            {"ProgressBarCaptureTime", "QProgressBar"},
            {"ProgressBarCapture", "QProgressBar"},
            // Histogram and screen view.
            {"Image2", "vesto::ImageView"},
            {"LineW", "QLabel"},
            {"LineB", "QLabel"},
            {"TrackBarWPOS", "QSlider"},
            {"TrackBarBPOS", "QSlider"},
            {"ButtonStretchPlusW", "QPushButton"},
            {"ButtonStretchMinusW", "QPushButton"},
            {"ButtonStretchPlusB", "QPushButton"},
            {"ButtonStretchMinusB", "QPushButton"},
            {"ButtonStep", "QPushButton"},
            {"ButtonAutoStretch", "QPushButton"},
            {"AutoStretchList", "QComboBox"},
            {"Image3", "vesto::ImageView"},
            // Focus assistant.
            {"LabelFocusAssistant", "QLabel"},
            {"Image4", "vesto::ImageView"},
            {"Image5", "vesto::ImageView"},
            {"Image6", "vesto::ImageView"},
            {"Image7", "vesto::ImageView"},
            {"ButtonLinear", "QPushButton"},
            {"ButtonThermal", "QPushButton"},
            {"ButtonFalse", "QPushButton"},
            {"ButtonInvert", "QPushButton"},
            {"LabelFWHM", "QLabel"},
            {"LabelPeak", "QLabel"},
            {"Label3", "QLabel"},
            {"Label4", "QLabel"},
            // Menus.
            {"File1", "QMenu"},
            {"Camera1", "QMenu"},
            {"Planer1", "QMenu"},
            {"ImageProcess1", "QMenu"},
            {"CameraSetup", "QMenu"},
            {"ColorWheel1", "QMenu"},
            {"Zoom1", "QMenu"},
            {"Language1", "QMenu"},
            {"Help1", "QMenu"},
            {"PopupMenu1", "QMenu"},
            {"PopupMenu2", "QMenu"},
        };
        // The object name doubles as the row name, so a failure says at once which control is
        // concerned.
        for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1];
        // The menu actions share one kind, so a plain list of names is enough and the kind is
        // added in the loop below.
        const char* const actions[] = {"Open1",
                                       "Save1",
                                       "SaveBMP1",
                                       "SaveJPG1",
                                       "MenuFITHeaderEditor",
                                       "MenuSaveImageAreaOnly",
                                       "Exit1",
                                       "ScanCamera1",
                                       "ShowPlanertable1",
                                       "MenuColorCamera",
                                       "BatchProcess1",
                                       "NoiseAnalyze1",
                                       "Favorite1",
                                       "TempControl1",
                                       "NColorWheel1",
                                       "NColorWheel2",
                                       "NColorWheel3",
                                       "NColorWheel4",
                                       "NColorWheel5",
                                       "NColorWheel6",
                                       "NColorWheel7",
                                       "N111",
                                       "FitWindow1",
                                       "N121",
                                       "N141",
                                       "N025X1",
                                       "N15X1",
                                       "N2X1",
                                       "English1",
                                       "Chinese1",
                                       "France1",
                                       "Spain1",
                                       "Russia1",
                                       "Germany1",
                                       "Japanese",
                                       "About1",
                                       "N1s1",
                                       "N5s1",
                                       "N10s1",
                                       "N30s1",
                                       "N60s1",
                                       "N120s1",
                                       "N180s1",
                                       "N240s1",
                                       "N300s1",
                                       "N600s1",
                                       "N15min1",
                                       "N30min1",
                                       "N0s1",
                                       "GoFocusCenter1",
                                       "SaveImage1",
                                       "SaveBMP2",
                                       "SaveJPG2"};
        for (const char* a : actions) QTest::newRow(a) << a << "QAction";
        // The model items come from the program's own model table, so a model added there is
        // tested without a change here.
        for (const vesto::ModelEntry& m : vesto::kModelTable)
            QTest::newRow(m.item) << m.item << "QAction";
    }
    // Searches the whole tree below the form for the name. A count of 0 means the control is
    // missing, 2 means a name is used twice. The search is for QObject rather than QWidget because
    // actions and timers are not widgets.
    void everyControlExistsOnceWithItsKind() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        TForm1* form = sharedForm();
        const QList<QObject*> found = form->findChildren<QObject*>(name);
        QCOMPARE(found.size(), 1);
        // inherits() walks up the base classes, so a row that says "QFrame" also accepts a class
        // derived from it. On failure the real class name is printed.
        QVERIFY2(found.front()->inherits(kind.toLatin1().constData()),
                 found.front()->metaObject()->className());
        QCOMPARE(form->objectName(), QString("Form1"));
    }

    // Captions as they stand after start-up without a camera. The File menu and the popup menu
    // have separate save actions with the same captions, for example Save1 and SaveImage1, so both
    // names are listed.
    void designedCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* const rows[][2] = {
            {"File1", "File"},
            {"Open1", "Open"},
            {"Save1", "Save FIT"},
            {"SaveBMP1", "Save BMP"},
            {"SaveJPG1", "Save JPG"},
            {"MenuFITHeaderEditor", "FIT Header Editor"},
            {"MenuSaveImageAreaOnly", "Ignore Overscan Area"},
            {"Exit1", "Exit"},
            {"Camera1", "Camera"},
            {"ScanCamera1", "Scan Camera"},
            {"Planer1", "Planner"},
            {"ShowPlanertable1", "Show Planner table"},
            {"ImageProcess1", "Image Process"},
            {"MenuColorCamera", "Color Camera"},
            {"BatchProcess1", "Batch Process"},
            {"NoiseAnalyze1", "Noise Analyze"},
            {"CameraSetup", "Camera Setup"},
            {"Favorite1", "Favorite"},
            {"TempControl1", "Temp Control"},
            {"ColorWheel1", "Color Wheel"},
            {"NColorWheel1", "1"},
            {"NColorWheel7", "7"},
            {"Zoom1", "Zoom"},
            {"N111", "1X"},
            {"FitWindow1", "Fit Window"},
            {"N121", "0.75X"},
            {"N141", "0.5X"},
            {"N025X1", "0.25X"},
            {"N15X1", "1.5X"},
            {"N2X1", "2X"},
            {"Language1", "Language"},
            {"English1", "English"},
            {"Chinese1", "简体中文"},
            {"France1", "France"},
            {"Spain1", "Spain"},
            {"Russia1", "Russia"},
            {"Germany1", "Germany"},
            {"Japanese", "日本語"},
            {"Help1", "Help"},
            {"About1", "About"},
            {"N1s1", "1s"},
            {"N300s1", "5min"},
            {"N600s1", "10min"},
            {"N15min1", "15min"},
            {"N30min1", "30min"},
            {"N0s1", "0s"},
            {"GoFocusCenter1", "Go Focus Center"},
            {"SaveImage1", "Save FIT"},
            {"SaveBMP2", "Save BMP"},
            {"SaveJPG2", "Save JPG"},
            {"UIPreview", "Preview"},
            {"UIFocus", "Focus"},
            {"UICapture", "Capture"},
            {"UIHistgram", "Histogram"},
            {"UIScreenView", "Screen View"},
            // The start moves these two bars to the stored 50 and 120, and their
            // handlers write the captions.
            {"LabelPreviewGain", "Gain:50"},
            {"LabelPreviewOffset", "Offset:120"},
            {"LabelPreviewExp", "Exposure"},
            {"LabelCaptureExp", "Exposure"},
            {"ButtonSnap", "Preview"},
            {"ButtonLivePreview", "Live"},
            {"ButtonFocus", "Focus"},
            {"ButtonLiveFocus", "Live"},
            {"ButtonCapture", "Capture"},
            {"ButtonStop", "STOP"},
            {"ButtonUnitCapture", "ms"},
            {"ButtonCross", "Cross"},
            {"ButtonGrid", "Grid"},
            {"ButtonCircle", "Circle"},
            {"RadioButtonBin11", "1*1"},
            {"RadioButtonBin22", "2*2 BIN"},
            {"RadioButtonBin33", "3*3 BIN"},
            {"RadioButtonBin44", "4*4 BIN"},
            {"CheckBoxSpeed", "High Speed Readout"},
            {"LineW", "W"},
            {"LineB", "B"},
            {"ButtonStretchPlusW", ">>"},
            {"ButtonStretchMinusW", "<<"},
            {"ButtonStretchPlusB", ">>"},
            {"ButtonStretchMinusB", "<<"},
            {"ButtonStep", "Coarse"},
            {"ButtonAutoStretch", "AUTO"},
            {"LabelFocusAssistant", "Focus Assistant"},
            {"ButtonLinear", "Linear"},
            {"ButtonThermal", "Thermal"},
            {"ButtonFalse", "False"},
            {"ButtonInvert", "Invert"},
            {"LabelFWHM", "FWHM"},
            {"LabelPeak", "Peak Intensity"},
        };
        // The table holds plain bytes, and the Chinese and Japanese captions are not ASCII, hence
        // the explicit decoding from UTF-8.
        for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << QString::fromUtf8(row[1]);
    }
    // The lookup uses the object name and captionOf() picks the right getter. The null check comes
    // first so that a misspelled or removed name is told apart from a wrong caption.
    void designedCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TForm1* form = sharedForm();
        QObject* o = form->findChild<QObject*>(name);
        QVERIFY(o);
        QCOMPARE(captionOf(o), caption);
    }

    void hintsAndPopupMenus() {
        auto form = makeForm();
        QCOMPARE(form->ButtonStretchPlusW->toolTip(), QString("White Level Position +"));
        QCOMPARE(form->ButtonStretchMinusW->toolTip(), QString("White Level Position -"));
        QCOMPARE(form->ButtonStretchPlusB->toolTip(), QString("Black Level Position +"));
        QCOMPARE(form->ButtonStretchMinusB->toolTip(), QString("Black Level Position -"));
        QCOMPARE(form->LabelCaptureExp->toolTip(), QString("Right click for fast set"));
        // With this policy Qt emits a signal on a right click instead of handling the menu itself,
        // which lets the form open its own popup menu. Without it the popup would not open,
        // whatever the tool tip promises.
        QCOMPARE(form->LabelCaptureExp->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(form->CaptureExpBar->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(form->Image1->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(form->PopupMenu1->actions().size(), 13);
        // Compares the action pointers, so the entry must be this very action and not another one
        // with the same text.
        QCOMPARE(form->PopupMenu2->actions().first(), form->GoFocusCenter1);
        // Eleven methods give the valid indexes 0 to 10. The stored AutoStretchMode is such an
        // index, so a changed order here would give old settings files another meaning.
        QCOMPARE(form->AutoStretchList->count(), 11);
        QCOMPARE(form->AutoStretchList->itemText(0), QString("Noise Floor"));
        QCOMPARE(form->AutoStretchList->itemText(7), QString("OverScan X64"));
        QCOMPARE(form->AutoStretchList->itemText(10), QString("OverScan X8"));
    }

    // Compares complete lists, so an extra, missing or misplaced entry fails as well as a wrong
    // one. The menu bar is checked by its titles, the menus below it by object names, which do not
    // change with the language.
    void menusInOrder() {
        auto form = makeForm();
        QStringList titles;
        for (QAction* a : form->menuBar()->actions()) titles << a->text();
        QCOMPARE(titles, QStringList({"File", "Camera", "Planner", "Image Process", "Camera Setup",
                                      "Zoom", "Language", "Help"}));
        // The model items follow the model table; Scan Camera comes first,
        // the INDI camera after the models.
        QStringList items;
        // Separators are skipped because they are actions too and would otherwise appear in the
        // list with their own object names.
        for (QAction* a : form->Camera1->actions())
            if (!a->isSeparator()) items << a->objectName();
        // The expected order is put together from the model table, so table and menu have to agree
        // row by row.
        QStringList expected{"ScanCamera1"};
        for (const vesto::ModelEntry& m : vesto::kModelTable) expected << m.item;
        expected << "MIndiCamera";
        QCOMPARE(items, expected);
        QStringList languages;
        for (QAction* a : form->Language1->actions()) languages << a->objectName();
        QCOMPARE(languages, QStringList({"English1", "Chinese1", "France1", "Spain1", "Russia1",
                                         "Germany1", "Japanese"}));
        QStringList zoom;
        for (QAction* a : form->Zoom1->actions()) zoom << a->objectName();
        QCOMPARE(zoom,
                 QStringList({"N111", "FitWindow1", "N121", "N141", "N025X1", "N15X1", "N2X1"}));
    }

    void checkAndRadioItems() {
        auto form = makeForm();
        for (QAction* a : {form->MenuSaveImageAreaOnly, form->MenuColorCamera, form->NoiseAnalyze1})
            QVERIFY2(a->isCheckable(), qPrintable(a->objectName()));
        // Ticks on the model items are independent of each other, as the next lines show with two
        // at once. Zoom, colour wheel and language on the other hand use exclusive choices.
        for (QAction* a : form->modelItems()) QVERIFY(a->isCheckable());
        // Model items tick independently.
        form->MNVX37->setChecked(true);
        form->MNVX79->setChecked(true);
        QVERIFY(form->MNVX37->isChecked() && form->MNVX79->isChecked());
        // Radio groups: one ticked at a time.
        QVERIFY(form->ZoomGroup->isExclusive());
        QVERIFY(form->N111->isChecked());
        // Ticking 2X must take the tick from 1X by itself. The exclusive group does that, so no
        // handler has to untick the former choice.
        form->N2X1->setChecked(true);
        QVERIFY(!form->N111->isChecked());
        QVERIFY(form->NColorWheel1->isChecked());
        form->NColorWheel5->setChecked(true);
        QVERIFY(!form->NColorWheel1->isChecked());
        form->Japanese->setChecked(true);
        QVERIFY(!form->English1->isChecked());
        QCOMPARE(form->ColorWheel1->actions().size(), 7);
        // These languages stay visible in the menu but cannot be chosen.
        for (QAction* unused : {form->France1, form->Spain1, form->Russia1})
            QVERIFY(!unused->isEnabled());
        QVERIFY(!form->Open1->isEnabled());
    }

    // Needs a shown window, since the layout gives the regions their sizes at that point. Mind
    // that QRect::right() and bottom() name the last pixel inside, for instance left + width - 1,
    // which explains the +1 and -1 in the checks.
    void regionsAndClientArea() {
        auto form = shownForm();
        QVERIFY(form);
        QWidget* client = form->centralWidget();
        QCOMPARE(client->width(), 1028);
        // The designed client area of 1028 x 705 includes the status bar, while Qt keeps the
        // status bar outside the central widget; the two heights are therefore added.
        QCOMPARE(client->height() + form->StatusBar1->height(), 705);
        QCOMPARE(form->StatusBar1->geometry().bottom(), form->height() - 1);

        const QRect bar = form->UIGroup->geometry();
        const QRect view = form->Panel1->geometry();
        const QRect h = form->TrackBarH->geometry();
        const QRect v = form->TrackBarV->geometry();
        const QRect corner = form->Shape1->geometry();
        const QRect strip = form->Image8->geometry();
        const QRect slider = form->AdvRangeSlider1->geometry();
        QCOMPARE(bar.topLeft(), QPoint(0, 0));
        QCOMPARE(bar.width(), 207);
        QCOMPARE(bar.height(), client->height());
        QVERIFY(view.left() >= bar.right());
        QCOMPARE(view.top(), 0);
        QVERIFY(view.width() > 700 && view.height() > 550);
        // Horizontal bar below the viewport, vertical at its right, square in the corner.
        QCOMPARE(h.top(), view.bottom() + 1);
        QCOMPARE(h.left(), view.left());
        QCOMPARE(h.width(), view.width());
        QCOMPARE(v.left(), view.right() + 1);
        QCOMPARE(v.height(), view.height());
        // The square fills the corner that the two bars leave free, so it takes its left edge from
        // the vertical bar and its top edge from the horizontal one.
        QCOMPARE(corner.topLeft(), QPoint(v.left(), h.top()));
        QCOMPARE(corner.right(), client->width() - 1);
        // The level strip and its slider under the scroll bar, across the viewport.
        QVERIFY(strip.top() > h.bottom());
        QVERIFY(slider.top() > strip.top());
        QVERIFY(slider.bottom() <= client->height() - 1);
        // The strip may be narrower than the viewport but must not stick out of it; the slider
        // below has to match the width exactly.
        QVERIFY(strip.left() >= view.left() && strip.right() <= view.right());
        QCOMPARE(slider.width(), view.width());
        // The picture and the focus assistant live inside the viewport.
        QCOMPARE(form->Image1->parentWidget(), form->Panel1);
        QCOMPARE(form->PanelFocusAssistant->parentWidget(), form->Panel1);
        QCOMPARE(form->Image4->size(), QSize(200, 200));
        QCOMPARE(form->Image7->size(), QSize(200, 9));
        QCOMPARE(form->Image5->size(), QSize(300, 128));
        QCOMPARE(form->Image6->size(), QSize(300, 128));
        QCOMPARE(form->Image2->size(), QSize(192, 130));
        QCOMPARE(form->Image3->size(), QSize(192, 130));
        // The five panels are stacked in the left bar in this order.
        QList<vesto::CollapsiblePanel*> panels{form->UIPreview, form->UIFocus, form->UICapture,
                                               form->UIHistgram, form->UIScreenView};
        // Each panel must lie in the left bar and below the one before it, so a swapped pair fails
        // at its own index.
        for (int i = 1; i < panels.size(); ++i) {
            QVERIFY(form->UIGroup->isAncestorOf(panels[i]));
            QVERIFY(panels[i - 1]->y() < panels[i]->y());
        }
        // Status bar: seven numbered panels of the designed widths; the last,
        // which carries the warnings and file names, takes the rest of the bar.
        QCOMPARE(form->StatusBar1->panelCount(), 7);
        const int widths[] = {120, 120, 100, 50, 50, 50};
        for (int i = 0; i < 6; ++i) QCOMPARE(form->StatusBar1->panel(i)->width(), widths[i]);
        // The six fixed panels take 120 + 120 + 100 + 50 + 50 + 50 = 490 pixels. Of the 1028
        // pixels about 538 remain, and the limit of 400 leaves room for gaps and frames.
        QVERIFY(form->StatusBar1->panel(6)->width() > 400);
        QVERIFY(form->StatusBar1->panel(6)->geometry().right() > form->StatusBar1->width() - 20);
    }

    // Resizing must place the regions again and also recompute the scroll bars. The size is chosen
    // so that the two directions end differently: the width fits the whole picture, the height
    // does not.
    void resizingRelaysOutTheViewport() {
        auto form = shownForm();
        QVERIFY(form);
        // Wider than the 1000-pixel picture but not as tall: only the
        // vertical bar is on, and it scrolls by what does not fit.
        form->resize(1300, 900);
        // The new size reaches the layout through the event loop, so the check is repeated until
        // it holds or times out. The checks that follow rely on this wait.
        QTRY_COMPARE(form->centralWidget()->width(), 1300);
        QCOMPARE(form->TrackBarV->geometry().right(), 1300 - 1);
        QCOMPARE(form->TrackBarH->geometry().top(), form->Panel1->geometry().bottom() + 1);
        QVERIFY(form->Panel1->width() > 1000 && form->Panel1->height() < 1000);
        QVERIFY(!form->TrackBarH->isEnabled());
        QCOMPARE(form->TrackBarH->value(), 0);
        QVERIFY(form->TrackBarV->isEnabled());
        // The range is the part of the picture that does not fit: a viewport 780 pixels high would
        // give 1000 - 780 = 220.
        QCOMPARE(form->TrackBarV->maximum(), 1000 - form->Panel1->height());
        // The vertical bar counts from the bottom. At its maximum the top of the picture shows,
        // and the picture's y is the value minus the maximum, so 30 below the maximum gives -30.
        QCOMPARE(form->TrackBarV->value(), form->TrackBarV->maximum());
        QCOMPARE(form->Image1->pos(), QPoint(0, 0));
        // Scrolling down moves the picture up.
        form->TrackBarV->setValue(form->TrackBarV->maximum() - 30);
        QCOMPARE(form->Image1->pos(), QPoint(0, -30));
    }

    // --- Start-up ------------------------------------------------------------
    void startUpState() {
        // The form is never shown here, so all that follows is the work of the constructor with no
        // camera and no settings file.
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QString("VESTO V3.28"));
        // The three mode panels are shut and disabled while no camera is chosen; the histogram and
        // screen view panels below are open from the start.
        for (vesto::CollapsiblePanel* p : {form->UIPreview, form->UIFocus, form->UICapture}) {
            QVERIFY2(!p->isEnabled(), qPrintable(p->objectName()));
            QVERIFY2(!p->isOpen(), qPrintable(p->objectName()));
        }
        QVERIFY(form->UIHistgram->isOpen());
        QVERIFY(form->UIScreenView->isOpen());
        // isHidden() is used because the window itself is not shown. isVisible() would be false
        // for any child then, whereas isHidden() tells that this panel was hidden on purpose.
        QVERIFY(form->PanelFocusAssistant->isHidden());
        QVERIFY(!form->SaveImage1->isEnabled());
        QVERIFY(form->SaveBMP2->isEnabled());
        // No language is ticked: the windows show their design-time texts.
        for (QAction* language : form->Language1->actions())
            QVERIFY2(!language->isChecked(), qPrintable(language->objectName()));
        QVERIFY(!form->Zoom1->isEnabled());
        QVERIFY(form->RadioButtonBin11->isChecked());
        QCOMPARE(App.ModeName, std::string("Preview"));
        QCOMPARE(App.ZoomFactor, 1.0);
        QCOMPARE(int(App.FrameWidth), 1000);
        QCOMPARE(int(App.FrameHeight), 1000);
        // The image area leaves a margin of 10 samples at both sides of the 1000 wide frame: 10 +
        // 980 = 990, and 10 remain on the right.
        QCOMPARE(int(App.FrameAreaX), 10);
        QCOMPARE(int(App.FrameAreaWidth), 980);
        QCOMPARE(int(App.FocusCenterX), 300);
        QCOMPARE(int(App.FocusCenterY), 300);
        QCOMPARE(App.TecPower, 128.0);
        QCOMPARE(App.OverlayFont.hscale, 0.5);
        QCOMPARE(App.OverlayFont.lineType, 8);
        QVERIFY(App.ModelName.empty());
        QVERIFY(App.DeviceName == nullptr);
        // cv::Size takes the width first, so these are 196 columns by 128 rows. The matrix
        // constructors of OpenCV take rows first, which makes the two easy to swap.
        QCOMPARE(App.ThumbImage.size(), cv::Size(196, 128));
        QCOMPARE(App.ThumbImage.type(), CV_8UC3);
        QCOMPARE(App.DisplayBitmap.size(), cv::Size(1000, 1000));
        QCOMPARE(App.PreviewBitmap.size(), cv::Size(1000, 1000));
        QCOMPARE(App.FocusBitmap.size(), cv::Size(800, 200));
        QCOMPARE(App.PreviewBitmap.type(), CV_8UC3);
        // The view shows the empty 1000 x 1000 Preview picture.
        QCOMPARE(form->Image1->size(), QSize(1000, 1000));
        QCOMPARE(form->Image1->picture().size(), QSize(1000, 1000));
        // A pixel in the middle is black, so the picture was cleared and does not show whatever
        // was in memory.
        QCOMPARE(form->Image1->picture().pixel(500, 500), qRgb(0, 0, 0));
        QCOMPARE(form->StatusBar1->panelText(0), QString("X=1000 Y=1000"));
        // Scroll bars: the picture is larger than the viewport; the vertical
        // bar stands at its maximum, which shows the top of the picture.
        QVERIFY(form->TrackBarH->isEnabled());
        QVERIFY(form->TrackBarV->isEnabled());
        QCOMPARE(form->TrackBarH->value(), 0);
        QCOMPARE(form->TrackBarV->value(), form->TrackBarV->maximum());
        QCOMPARE(form->Image1->pos(), QPoint(0, 0));
        // The focus plots are cleared, with their pens set.
        QCOMPARE(form->Image5->pen().color(), QColor(255, 0, 0));
        QCOMPARE(form->Image5->pen().width(), 2);
        QCOMPARE(form->Image6->pen().color(), QColor(0, 0, 255));
        QCOMPARE(form->Image6->penPosition(), QPoint(0, 0));
        // Samples the empty plot: background 10, a frame of 128 at the edge, and grid lines of 64.
        // The plot is 128 pixels high, so the first quarter line is at 128 / 4 = 32, and row 31
        // just above it must still be background.
        QCOMPARE(form->Image5->picture().pixel(160, 10), qRgb(10, 10, 10));
        QCOMPARE(form->Image5->picture().pixel(1, 60), qRgb(128, 128, 128));
        QCOMPARE(form->Image5->picture().pixel(60, 32), qRgb(64, 64, 64));  // a quarter line
        QCOMPARE(form->Image5->picture().pixel(60, 31), qRgb(10, 10, 10));
        // Timers: the supervisor tick runs, the other two are off.
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Timer1->interval(), 1000);
        QVERIFY(!form->Timer2->isActive());
        QCOMPARE(form->Timer2->interval(), 300);
        QVERIFY(!form->Timer3->isActive());
        QCOMPARE(form->Timer3->interval(), 100);
    }

    void barRangesAndDesignedPositions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // The position is the one after start-up, so for gain and offset it is the stored default
        // rather than the one from the design.
        QTest::addColumn<int>("startPosition");  // after the settings load on a first start
        QTest::newRow("PreviewGainBar") << "PreviewGainBar" << 0 << 63 << 50;
        QTest::newRow("PreviewOffsetBar") << "PreviewOffsetBar" << 0 << 255 << 120;
        QTest::newRow("PreviewExpBar") << "PreviewExpBar" << 1 << 10000 << 1;
        QTest::newRow("FocusGainBar") << "FocusGainBar" << 0 << 63 << 50;
        QTest::newRow("FocusOffsetBar") << "FocusOffsetBar" << 0 << 255 << 120;
        QTest::newRow("FocusExpBar") << "FocusExpBar" << 1 << 3600 << 100;
        QTest::newRow("CaptureGainBar") << "CaptureGainBar" << 0 << 63 << 50;
        QTest::newRow("CaptureOffsetBar") << "CaptureOffsetBar" << 0 << 255 << 120;
        // This exposure bar goes down to 0, while those of Preview and Focus stop at 1.
        QTest::newRow("CaptureExpBar") << "CaptureExpBar" << 0 << 3600 << 100;
        // The two level ranges are shifted by one against each other: black at its top of 65534
        // still leaves 65535 for white. The bars stay at 1 and 0 on a first start although App
        // then holds 65535 and 0, so a start position here says nothing about the loaded levels.
        QTest::newRow("TrackBarWPOS") << "TrackBarWPOS" << 1 << 65535 << 1;
        QTest::newRow("TrackBarBPOS") << "TrackBarBPOS" << 0 << 65534 << 0;
    }
    // Reads the shared window and moves nothing, so the positions are still those of its start.
    void barRangesAndDesignedPositions() {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, startPosition);
        TForm1* form = sharedForm();
        auto* bar = form->findChild<QSlider*>(name);
        QVERIFY(bar);
        QCOMPARE(bar->minimum(), minimum);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->value(), startPosition);
    }

    // --- Settings --------------------------------------------------------------
    void firstStartGivesDefaultsAndCloseWritesThemAll() {
        // Guards the premise of the test: without this, a file left in place would make the
        // defaults below look right for the wrong reason.
        QVERIFY(!QFile::exists(settings_));
        App.PreviewWPos = 7;  // the load replaces whatever was there
        App.CaptureBPos = 9;
        auto form = makeForm();
        // The int() casts give both sides of QCOMPARE the same type, which the macro asks for.
        QCOMPARE(int(App.PreviewWPos), 65535);
        QCOMPARE(int(App.PreviewBPos), 0);
        QCOMPARE(int(App.FocusWPos), 65535);
        QCOMPARE(int(App.FocusBPos), 0);
        QCOMPARE(int(App.CaptureWPos), 65535);
        QCOMPARE(int(App.CaptureBPos), 0);
        QVERIFY(!form->MenuSaveImageAreaOnly->isChecked());
        QCOMPARE(form->AutoStretchList->currentIndex(), 0);
        QCOMPARE(form->AutoStretchList->currentText(), QString("Noise Floor"));
        // Must come before close(), which is the step that creates the file.
        QVERIFY(!QFile::exists(settings_));  // start-up writes nothing

        // Qt delivers the close event even to a window that was never shown, so the save runs here
        // as it does for a user.
        form->close();
        // A byte for byte comparison, which also fixes the order of the sections and the blank
        // lines between them.
        QCOMPARE(readAll(settings_), QByteArray(kDefaultSettingsText));
    }

    // Saves one set of values, forgets everything and loads it again. The numbers differ between
    // the modes, so mixed-up sections would be noticed, and several sit on the edge of their
    // range, such as gain 63 and offsets 0 and 255.
    void changedValuesRoundTrip() {
        {
            auto form = makeForm();
            form->PreviewGainBar->setValue(11);
            form->PreviewOffsetBar->setValue(201);
            form->FocusGainBar->setValue(63);
            form->FocusOffsetBar->setValue(0);
            form->CaptureGainBar->setValue(1);
            form->CaptureOffsetBar->setValue(255);
            // The levels are set in App directly, since the close takes them from there and not
            // from the level bars.
            App.PreviewWPos = 40000;
            App.PreviewBPos = 1200;
            App.FocusWPos = 3000;
            App.FocusBPos = 2999;
            App.CaptureWPos = 1;
            App.CaptureBPos = 0;
            form->MenuSaveImageAreaOnly->setChecked(true);
            form->AutoStretchList->setCurrentIndex(7);
            // The advanced options come from Form7 when it exists.
            Form7 = new TForm7;
            Form7->CheckBoxTEC->setChecked(true);
            // The box is already unticked, so this changes nothing and triggers no write. That is
            // why the expected file has no "Value" line under [SLOWEST].
            Form7->CheckBoxSLOW->setChecked(false);
            Form7->CheckBoxCLAMP->setChecked(true);
            // The form has to close while Form7 still exists, because the three options are read
            // from its boxes at that moment.
            form->close();
            delete Form7;
            // The global pointer must not keep the address of the deleted window: the form built
            // below belongs to the same process and would find it.
            Form7 = nullptr;
        }
        // The two boxes that changed wrote their own sections at once; the
        // close adds its entries, "Clamp" beside "Value" in the same section.
        QCOMPARE(readAll(settings_),
                 QByteArray("[TEC Protect]\nValue=1\n"
                            "\n[CLAMP]\nValue=1\nClamp=1\n"
                            "\n[Preview]\nGain=11\nOffset=201\nWPOS=40000\nBPOS=1200\n"
                            "\n[Focus]\nGain=63\nOffset=0\nWPOS=3000\nBPOS=2999\n"
                            "\n[Capture]\nGain=1\nOffset=255\nWPOS=1\nBPOS=0\n"
                            "\n[TECPROTECT]\nTecProtect=1\n"
                            "\n[SLOWEST]\nSlowest=0\n"
                            "\n[SaveImageAreaOnly]\nSaveImageAreaOnly=1\n"
                            "\n[AutoStretchMode]\nAutoStretchMode=7\n"));

        // Clears the values still held in memory. Otherwise the checks on App would pass even if
        // nothing were read from the file.
        vesto::resetAppState();
        auto again = makeForm();
        QCOMPARE(again->PreviewGainBar->value(), 11);
        QCOMPARE(again->PreviewOffsetBar->value(), 201);
        QCOMPARE(again->FocusGainBar->value(), 63);
        QCOMPARE(again->FocusOffsetBar->value(), 0);
        QCOMPARE(again->CaptureGainBar->value(), 1);
        QCOMPARE(again->CaptureOffsetBar->value(), 255);
        QCOMPARE(int(App.PreviewWPos), 40000);
        QCOMPARE(int(App.PreviewBPos), 1200);
        QCOMPARE(int(App.FocusWPos), 3000);
        QCOMPARE(int(App.FocusBPos), 2999);
        QCOMPARE(int(App.CaptureWPos), 1);
        QCOMPARE(int(App.CaptureBPos), 0);
        QVERIFY(again->MenuSaveImageAreaOnly->isChecked());
        QCOMPARE(again->AutoStretchList->currentText(), QString("OverScan X64"));
    }

    // [Phase] is not a section this window writes. It must come through the close unchanged, and
    // the missing entries must join the existing [Preview] section instead of starting a second
    // one.
    void closeKeepsOtherSectionsOfTheFile() {
        writeSettings("[Phase]\n1=3\n2=1\n\n[Preview]\nGain=20\n");
        auto form = makeForm();
        QCOMPARE(form->PreviewGainBar->value(), 20);
        form->close();
        const QByteArray text = readAll(settings_);
        QVERIFY(text.startsWith("[Phase]\n1=3\n2=1\n\n[Preview]\nGain=20\nOffset=120\n"));
        QVERIFY(text.endsWith("[AutoStretchMode]\nAutoStretchMode=0\n"));
    }

    // Each entry is judged alone, so one bad line costs its own value and not the rest of the
    // file. Text that is not a number falls back to the default, while a number outside the range
    // is pulled to the nearest limit.
    void damagedFileLoadsWhatItCan() {
        writeSettings(
            "this line is no entry\n"
            "[Preview]\nGain=abc\nOffset=77\nWPOS=30000\n= lost value\n"
            "[Focus]\nGain=12x\nOffset=  200  \nBPOS=-7\n"
            "[Capture]\r\nGain=9999\r\nOffset=-5\r\nWPOS=\r\nBPOS=100\r\n"
            "[SaveImageAreaOnly]\nSaveImageAreaOnly=yes\n"
            "[AutoStretchMode]\nAutoStretchMode=42\n");
        auto form = makeForm();
        QCOMPARE(form->PreviewGainBar->value(), 50);  // not a number: default
        QCOMPARE(form->PreviewOffsetBar->value(), 77);
        QCOMPARE(int(App.PreviewWPos), 30000);
        QCOMPARE(int(App.PreviewBPos), 0);             // missing: default
        QCOMPARE(form->FocusGainBar->value(), 50);     // trailing garbage: default
        QCOMPARE(form->FocusOffsetBar->value(), 200);  // blanks around a number are fine
        QCOMPARE(int(App.FocusBPos), 0);               // below the level range: clamped
        QCOMPARE(form->CaptureGainBar->value(), 63);   // the bar clamps to its range
        // The stored -5 is a valid number, so it does not become the default 120 but is held at
        // the lower end of the bar, 0.
        QCOMPARE(form->CaptureOffsetBar->value(), 0);
        QCOMPARE(int(App.CaptureWPos), 65535);  // empty: default
        QCOMPARE(int(App.CaptureBPos), 100);
        // "yes" is not a number, so the default 0 applies and the item stays unticked.
        QVERIFY(!form->MenuSaveImageAreaOnly->isChecked());
        QCOMPARE(form->AutoStretchList->currentIndex(), 0);  // no such method: first stays

        // Closing rewrites the entries and keeps every other line where it
        // stood, with its own line end.
        form->close();
        const QByteArray text = readAll(settings_);
        // BPOS was missing, so it is added at the end of its section, after the line without a key
        // and before [Focus]. Gain=abc has been replaced by the 50 in use.
        QVERIFY(
            text.startsWith("this line is no entry\n[Preview]\nGain=50\nOffset=77\nWPOS=30000\n"
                            "= lost value\nBPOS=0\n[Focus]\n"));
        // The close writes the values in use, not the ones it was given: 9999 has become 63, -5
        // has become 0 and the empty WPOS is now 65535. The section keeps its carriage returns.
        QVERIFY(text.contains("[Capture]\r\nGain=63\r\nOffset=0\r\nWPOS=65535\r\nBPOS=100\r\n"));
        QVERIFY(text.contains("[AutoStretchMode]\nAutoStretchMode=0\n"));
    }

    // A settings file that is there but cannot be read: the start goes on
    // with the defaults and says so, and the close leaves the file alone.
    void unreadableSettingsAreLeftAsTheyAre_data() {
        // The kind selects what is put at the settings path, the reason is the text expected in
        // the message right after that path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
        QTest::newRow("FIFO") << "fifo"
                              << "a FIFO, not a regular file";
        // The number is 1024 * 1024 and has to agree with vesto::kMaxSettingsBytes, from which the
        // test builds its file.
        QTest::newRow("too large") << "large"
                                   << "larger than 1048576 bytes, not read";
        QTest::newRow("broken UTF-16") << "utf16"
                                       << "an odd byte at the end of UTF-16 text, not read";
    }
    void unreadableSettingsAreLeftAsTheyAre() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The filler alone is as long as the limit, so the whole is certainly over it. A valid
        // Gain=20 stands at the front: finding 50 later shows that the file was refused as a whole
        // and not read up to the limit.
        const QByteArray large =
            "[Preview]\nGain=20\n;" + QByteArray(int(vesto::kMaxSettingsBytes), 'x') + "\n";
        if (kind == "folder") QVERIFY(QDir().mkpath(settings_));
        // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody
        // does here, so a start that simply opened the path would hang.
        if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(settings_).constData(), 0600), 0);
        if (kind == "large") writeSettings(large);
        // The text contains zero bytes, so the length must be given: 2 bytes of mark, 6 characters
        // of 2 bytes and one single byte make 15. The literal is split before the 2 because "\02"
        // would be read as one octal escape.
        const QByteArray utf16(
            "\xFF\xFE[\0P\0]\0\n\0G\0=\0"
            "2",
            15);
        if (kind == "utf16") writeSettings(utf16);
        // Declared outside the block, so the form outlives the watchdog, which is needed during
        // the start alone.
        std::unique_ptr<TForm1> form;
        {
            vesto::test::FifoWatchdog watchdog(settings_.toStdString());
            form = makeForm();
            // A start that had to be freed by the watchdog fails here with its own message,
            // instead of the whole test run standing still.
            QVERIFY2(!watchdog.stop(), "the start waited on the settings file");
        }
        QCOMPARE(form->PreviewGainBar->value(), 50);
        auto* box = form->findChild<QMessageBox*>("SettingsFileError");
        QVERIFY(box != nullptr);
        // The constructor has returned and the box is still open, so the message does not hold up
        // the start. It is found as a child of the form by its object name.
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QString("ERROR"));
        QVERIFY2(box->text().contains(settings_ + ": " + reason), qPrintable(box->text()));
        QVERIFY(box->text().contains("left as it is"));

        form->close();
        // Taken after the close, so it describes what the save left behind.
        const QFileInfo after(settings_);
        QCOMPARE(after.isDir(), kind == "folder");
        if (kind == "large") QCOMPARE(readAll(settings_), large);
        if (kind == "utf16") QCOMPARE(readAll(settings_), utf16);
        // A FIFO exists but is neither file nor folder. Had the save replaced it with a regular
        // file, isFile() would be true.
        if (kind == "fifo") QVERIFY(!after.isFile() && !after.isDir() && after.exists());
        // The refused save is told in the last panel of the status bar, as the window is closing
        // and a further box would stand in the way.
        QVERIFY(form->StatusBar1->panelText(6).startsWith("Settings not saved"));
    }

    // A settings file may be a link into another folder. The save has to change the file behind
    // the link and leave the link itself in place.
    void linkedSettingsAreSavedThroughTheLink() {
        QVERIFY(QDir(dir_->path()).mkpath("dotfiles"));
        const QString real = dir_->filePath("dotfiles/vesto.ini");
        QFile target(real);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("[Phase]\n1=3\n");
        // Closing writes out the buffered text; the form below would otherwise possibly read an
        // empty file.
        target.close();
        // The target is relative, so it is resolved from the folder that holds the link and not
        // from the working directory.
        QVERIFY(QFile::link("dotfiles/vesto.ini", settings_));
        auto form = makeForm();
        QVERIFY(form->findChild<QMessageBox*>("SettingsFileError") == nullptr);
        form->close();
        // Writing a new file and renaming it over the link's path would pass a test of the
        // contents, but would turn the link into a plain file. This check and the next one
        // together rule that out.
        QVERIFY(QFileInfo(settings_).isSymLink());
        QVERIFY(readAll(real).startsWith("[Phase]\n1=3\n\n[Preview]\nGain=50\n"));
    }

    // The parent folder does not exist, so the file cannot be created. The save must neither
    // create the folder nor fail in silence: the message in the last panel contains the path.
    void failedSaveIsReportedInPanel6() {
        const QString blocked = dir_->filePath("no-such-folder/vesto.ini");
        vesto::setSettingsFilePath(blocked.toStdString());
        auto form = makeForm();
        form->close();
        QVERIFY(!QFile::exists(blocked));
        QVERIFY(form->StatusBar1->panelText(6).contains("no-such-folder"));
    }

    void closeEndsTheWheelWaitAndFreesTheBitmaps() {
        auto form = makeForm();
        // Acts as a running wait for the filter wheel. The close must clear the flag, as a loop
        // waiting on it would otherwise go on after the window has closed.
        App.WheelWaiting = 1;
        form->close();
        QCOMPARE(int(App.WheelWaiting), 0);
        // The pictures in App are released by the close, not by the destructor: the form object
        // still exists here. Code that runs after a close must not expect them to hold pixels.
        QVERIFY(App.DisplayBitmap.empty());
        QVERIFY(App.FocusBitmap.empty());
        QVERIFY(App.PreviewBitmap.empty());
    }

    // Leaving through the menu must take the same way as closing the window, so the same default
    // file is expected. The window is shown first, otherwise the check for invisibility would
    // prove nothing.
    void exitClosesTheWindowAndSaves() {
        auto form = shownForm();
        QVERIFY(form);
        form->Exit1->trigger();
        QVERIFY(!form->isVisible());
        QCOMPARE(readAll(settings_), QByteArray(kDefaultSettingsText));
    }

    void signalClosesTheWindowAndSaves_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signalClosesTheWindowAndSaves() {
        QFETCH(int, signalNumber);
        auto form = shownForm();
        QVERIFY(form);
        // A value other than the default, so the file read at the end shows that this window's
        // state was saved.
        form->CaptureGainBar->setValue(33);
        vesto::CloseOnSignal closer;
        // Checked before the signal is raised: without a handler the default action of SIGTERM and
        // SIGINT would end the test program.
        QVERIFY(closer.install(form.get()).installed);
        // raise() returns after the handler has run, but the window is closed later from the event
        // loop. The next check therefore waits instead of comparing at once.
        QCOMPARE(std::raise(signalNumber), 0);
        QTRY_COMPARE(closer.closesRequested(), 1);
        QVERIFY(!form->isVisible());
        QVERIFY(readAll(settings_).contains("[Capture]\nGain=33\n"));
    }

    // --- Camera discovery --------------------------------------------------------
    void noCameraAnswers() {
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QString("VESTO V3.28"));
        for (QAction* item : form->modelItems()) QVERIFY(!item->isEnabled());
        // Without an answer an item shows its plain caption; the tag in square brackets is
        // reserved for cameras that were found.
        for (const vesto::PlainCaption& plain : vesto::kPlainCaptions)
            QCOMPARE(form->modelItem(plain.item)->text(), QString(plain.caption));
        // The two captions that differ from the design.
        QCOMPARE(form->MNVX45->text(), QString("NVX45S"));
        QCOMPARE(form->MNVXW4K->text(), QString("NVXW4K"));
        // A scan with nothing connected keeps whatever title there is.
        form->setWindowTitle("earlier title");
        form->ScanCamera1->trigger();
        QCOMPARE(form->windowTitle(), QString("earlier title"));
    }

    void oneCameraAnswers() {
        vesto::sim::setConnectedCameras("NVX42S-0");
        // The version text uses the first two bytes: 0x23 gives the digits 2 and 3 from its upper
        // and lower half, the second byte gives 7, together "2-3-7". The 1 in the last byte does
        // not appear.
        vesto::sim::setCameraCode("NVX42S-0", {0x23, 7, 0, 0, 0, 0, 0, 1});
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QString("VESTO V3.28[NVX42] FW Version2-3-7"));
        QVERIFY(form->MNVX42->isEnabled());
        QCOMPARE(form->MNVX42->text(), QString("[NVX42]"));
        QVERIFY(!form->MNVX42->isChecked());  // found, not chosen
        for (QAction* item : form->modelItems())
            if (item != form->MNVX42) QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
        QVERIFY(App.ModelName.empty());
        // The probe is not undone: the camera stays open.
        const auto camera = vesto::sim::snapshot("NVX42S-0");
        // The scan opens the camera to ask for its code and leaves it open, so there is no close
        // to count.
        QVERIFY(camera.open);
        QCOMPARE(camera.closes, 0u);

        // Unplugged and scanned again: item off, plain caption, title kept.
        vesto::sim::setConnectedCameras("none");
        // Calls the handler directly, while noCameraAnswers goes through the menu action.
        form->ScanCamera1Click();
        QVERIFY(!form->MNVX42->isEnabled());
        QCOMPARE(form->MNVX42->text(), QString("NVX42"));
        // The title still names the unplugged camera, since a scan without an answer leaves it
        // alone. The menu item, not the title, tells whether the camera is there now.
        QCOMPARE(form->windowTitle(), QString("VESTO V3.28[NVX42] FW Version2-3-7"));
    }

    void lastCameraInProbeOrderNamesTheTitle() {
        // KR770 is probed last, NVX31 first; the list order does not matter.
        vesto::sim::setConnectedCameras("KR770-0,NVX45L-0,NVX31S-0");
        // The three cameras are named in an order other than that of the probe. Every camera found
        // writes the title, so the last one probed remains, and its code 0x10, 0 reads as "1-0-0".
        vesto::sim::setCameraCode("KR770-0", {0x10, 0, 0, 0, 0, 0, 0, 0});
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QString("VESTO V3.28[KR770] FW Version1-0-0"));
        QCOMPARE(form->MKR770->text(), QString("[KR770]"));
        // The tag comes from the probe table and need not resemble the item's name.
        QCOMPARE(form->MNVX45L->text(), QString("[KR5500]"));
        QCOMPARE(form->MNVX31->text(), QString("[NVX31]"));
        for (QAction* item : {form->MKR770, form->MNVX45L, form->MNVX31})
            QVERIFY(item->isEnabled());
        QVERIFY(!form->MNVX42->isEnabled());
    }

    void firmwareTextOfZeroCode() {
        vesto::sim::setConnectedCameras("VIS5P-0");
        // A code of zeros still counts as an answer and gives "0-0-0". The nines fill the bytes
        // that are not part of the version, so a wrong offset would show in the title.
        vesto::sim::setCameraCode("VIS5P-0", {0, 0, 9, 9, 9, 9, 9, 9});
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QString("VESTO V3.28[VIS5PRO] FW Version0-0-0"));
        QCOMPARE(form->MVIS5P->text(), QString("[VIS5PRO]"));
    }

    // NVX37, NVX79 and NVX-W4K keep their enabled state through a scan.
    void threeItemsKeepTheirState() {
        vesto::sim::setConnectedCameras("NVX37S-0,NVX42S-0");
        auto form = makeForm();
        QVERIFY(form->MNVX37->isEnabled());
        QVERIFY(form->MNVX42->isEnabled());
        // Enabled by hand, so that the scan meets an item that is on without its camera being
        // connected.
        form->MNVX79->setEnabled(true);
        form->MNVX31->setChecked(true);  // a tick survives a scan
        vesto::sim::setConnectedCameras("none");
        form->DiscoverCameras();
        QVERIFY(form->MNVX37->isEnabled());
        QVERIFY(form->MNVX79->isEnabled());
        QVERIFY(!form->MNVX42->isEnabled());
        // The enabled state is kept, but the caption does go back to the plain one, as for the
        // other models.
        QCOMPARE(form->MNVX37->text(), QString("NVX37"));
        QVERIFY(form->MNVX31->isChecked());
        // The same exception holds when the items are disabled directly and not by a scan.
        // Disabling takes no tick away either.
        form->DisableModelItems();
        QVERIFY(form->MNVX37->isEnabled());
        QVERIFY(!form->MNVX31->isEnabled());
        QVERIFY(form->MNVX31->isChecked());
    }

    // Connects the cameras of the probe table one at a time and starts a new window for each, so
    // an item enabled by an earlier row cannot hide a failure. No code is set, hence the title is
    // compared up to "FW Version" and not beyond.
    void everyProbeRowMarksItsItem() {
        for (const vesto::ProbeRow& row : vesto::kProbeTable) {
            vesto::sim::setConnectedCameras(row.device);
            auto form = makeForm();
            QAction* item = form->modelItem(row.item);
            // A table row naming an item the menu does not have gives null here, and the loop
            // stops before using it.
            QVERIFY(item);
            QVERIFY2(item->isEnabled(), row.item);
            QCOMPARE(item->text(), QString(row.tag));
            QVERIFY(
                form->windowTitle().startsWith(QString("VESTO V3.28") + row.tag + " FW Version"));
        }
    }
};

// Supplies main() with a QApplication and runs the private slots in the order of their
// declaration. The class is declared in a source file, so the generated meta-object code has to be
// included after it.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
