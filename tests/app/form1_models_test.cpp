// Choosing and unchoosing camera models in the main window's Camera menu,
// driven through the menu items against the simulated cameras, with the
// advanced settings window present.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/model_table.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "sim/simulator.h"
#include "tests/automation/box_answerer.h"

using vesto::App;

namespace {

// What choosing each item does, written out from the camera list.
struct ModelRow {
    // The action's object name, which modelItem() looks the item up by.
    const char* item;
    const char* model;
    // Listed apart because it does not follow from the model name: NVX31 has NVX31S-0, NVX31PRO
    // has NVX31P-0 and NVXW4K has NVXW4-0.
    const char* device;
    const char* bins;  // the bins offered, e.g. "124"
    // The size the model itself gives the bitmap. It shows only while Preview is already open, so
    // previewBitmapOfEachModel checks it; in everyItemSetsUpItsModel the opening panel sizes the
    // bitmap again.
    int bitmapWidth, bitmapHeight;
    // For -1 the test starts the item ticked (colorTick) or disabled (colorEnabled) and expects to
    // find it so afterwards. For 0 and 1 it starts from the opposite value.
    int colorTick, colorEnabled;  // 1 set, 0 cleared, -1 left as it was
    bool fineTone, motorHeating;
    bool live;   // enables the Live button
    bool opens;  // ends with openCamera
};

// NVX31 and VIS3P are the two rows that neither enable Live nor open the camera. Each device name
// occurs once, which lets the tests count a device's events and opens without mixing rows.
constexpr ModelRow kRows[] = {
    {"MNVX31", "NVX31", "NVX31S-0", "124", 540, 390, 1, 0, false, false, false, false},
    {"MNVX31P", "NVX31PRO", "NVX31P-0", "124", 720, 525, 0, 0, false, false, true, true},
    {"MNVX31E", "NVX31E", "NVX31E-0", "124", 720, 525, 0, 0, false, false, true, true},
    {"MNVX34", "NVX34", "NVX34S-0", "12", 400, 298, 0, 0, false, false, false, true},
    {"MNVX34P", "NVX34PRO", "NVX34P-0", "12", 400, 298, 0, 0, false, false, false, true},
    {"MNVX37", "NVX37", "NVX37S-0", "124", 528, 518, 0, -1, false, false, false, true},
    {"MNVX42L", "NVX42L", "NVX42L-0", "124", 832, 508, 1, -1, false, false, false, true},
    {"MNVX42", "NVX42", "NVX42S-0", "124", 780, 507, -1, -1, false, false, false, true},
    {"MNVX42P", "NVX42PRO", "NVX42P-0", "124", 780, 507, 1, 0, false, false, false, true},
    {"MNVX45", "NVX45", "NVX45S-0", "1234", 880, 643, 0, 1, true, true, false, true},
    {"MNVX45L", "NVX45L", "NVX45L-0", "124", 896, 644, 0, 0, false, false, false, true},
    {"MKR770", "KR770", "KR770-0", "124", 710, 556, 0, 1, false, false, true, true},
    {"MNVX53", "NVX53", "NVX53-0", "124", 704, 985, 1, 0, false, false, false, true},
    {"MNVX57", "NVX57", "NVX57-0", "1234", 1024, 680, 0, 1, true, false, false, true},
    {"MNVX59", "NVX59", "NVX59-0", "124", 790, 1160, 1, 0, false, false, false, true},
    {"MNVX64", "NVX64", "NVX64-0", "1234", 784, 778, 0, 0, true, false, false, true},
    {"MNVX66", "NVX66", "NVX66-0", "1234", 1036, 1032, 0, 0, true, false, false, true},
    {"MNVX68", "NVX68", "NVX68-0", "12", 524, 516, 1, 0, false, false, false, true},
    {"MNVX73", "NVX73", "NVX73-0", "124", 896, 630, 0, 0, false, false, true, true},
    {"MNVX75", "NVX75", "NVX75-0", "124", 720, 525, 0, 1, false, false, true, true},
    {"MNVX78", "NVX78", "NVX78-0", "124", 710, 556, 0, 1, false, false, true, true},
    {"MNVX79", "NVX79", "NVX79-0", "124", 710, 556, 0, 1, false, false, true, true},
    {"MVIS3P", "VIS3P", "VIS3P-0", "12", 720, 525, 0, 0, false, false, false, false},
    {"MVIS5P", "VIS5P", "VIS5P-0", "124", 720, 525, 0, 0, false, false, true, true},
    {"MNVXW4K", "NVXW4K", "NVXW4-0", "1", 2048, 100, 0, 0, false, false, true, true},
};

// Advanced options in the settings file, unlike the window's start state.
const char* const kAdvancedSettings =
    "[Phase]\n1=3\n2=0\n3=0\n4=0\n5=0\n6=0\n7=0\n8=1\n"
    "[MotorHeating]\nValue=2\n"
    "[CLAMP]\nValue=1\n"
    "[Slowest Speed]\nValue=1\n"
    "[TEC Protect]\nValue=1\n";

// Counts one kind of event in a device's log. everyItemSetsUpItsModel does not reset the simulator
// between rows, so the count is right for a row only because no other row uses that device.
int eventCount(const char* device, vesto::sim::SimEventKind kind) {
    int n = 0;
    for (const vesto::sim::SimEvent& e : vesto::sim::eventLog(device))
        if (e.kind == kind) ++n;
    return n;
}

// Reads the bars in phaseBars() order, so element 0 is phase 1 in the settings file. The index is
// not checked against the array, so there may be at most eight bars; with fewer, the rest stay 0.
std::array<int, 8> phases(const TForm7& f) {
    std::array<int, 8> p{};
    const auto bars = f.phaseBars();
    for (std::size_t i = 0; i < bars.size(); ++i) p[i] = bars[i]->value();
    return p;
}

// Turns the bin into its digit and looks for it in the list: for "124", bin 3 becomes '3', is not
// found and gives false. This works for single-digit bins only.
bool offers(const char* bins, int bin) {
    return std::string_view(bins).find(char('0' + bin)) != std::string_view::npos;
}

// Items that stay enabled when a different model is chosen. Choosing disables the others until the
// next scan, which is why the tests call rescan() before they pick a second model.
bool isKeptItem(const QString& name) {
    return name == "MNVX37" || name == "MNVX79" || name == "MNVXW4K";
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row. Every test
// builds its own TForm1 as a local, so the main window is gone before cleanup() takes away the
// advanced window, the simulator state and the settings file.
class Form1ModelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // A path inside dir_. init() only names the file and does not write it, which
    // nvx45WithoutSettingsFileResetsTheOptions relies on.
    QString settings_;
    // Owns the advanced window; the global Form7 only points at it. Whoever replaces or frees this
    // must set Form7 as well, or the main window would reach a deleted object.
    std::unique_ptr<TForm7> form7_;
    // A restored heating level brings its warning up; OK it as the user would.
    vesto::test::BoxAnswerer answerer_;

    // Replaces the whole file, and the QFile closes on return, so the text is on disk before the
    // next step. A failed QVERIFY in a helper leaves only the helper: the test is marked failed
    // but its remaining lines still run.
    void writeSettings(const QByteArray& text) {
        QFile f(settings_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static std::unique_ptr<TForm1> makeForm() { return std::make_unique<TForm1>(); }
    // The user picks the item: it must be enabled, and it ticks or unticks itself.
    static void click(QAction* item) {
        // Triggering a disabled action does nothing, so without this check a forgotten rescan()
        // would show up only as puzzling differences later in the test.
        QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        item->trigger();
    }
    // Scan Camera again: the connected cameras' items are enabled again.
    static void rescan(TForm1& form) { form.ScanCamera1->trigger(); }

private slots:
    // The settings path is set before TForm7 is built, because that window writes its changes to
    // the file at once and must not touch a file outside the temporary directory.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        settings_ = dir_->filePath("vesto.ini");
        vesto::setSettingsFilePath(settings_.toStdString());
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        vesto::sim::setConnectedCameras("all");
        form7_ = std::make_unique<TForm7>();
        Form7 = form7_.get();
    }
    // Form7 is cleared before its window is deleted, so it never points at a freed object here.
    // The settings path is dropped before the directory goes.
    void cleanup() {
        Form7 = nullptr;
        form7_.reset();
        vesto::sim::resetSimulator();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    // Runs the whole table in one test. The first failing check ends it and the later rows are not
    // tried; the messages built from "where" tell which row it was.
    void everyItemSetsUpItsModel() {
        for (const ModelRow& row : kRows) {
            const std::string model = row.model;
            const QByteArray where = QByteArray("item ") + row.item;
            vesto::resetAppState();
            // The window starts without the options; the file holds others,
            // which only the models that reload them bring in.
            QFile::remove(settings_);
            // The new window is built before the assignment deletes the old one, so Form7 has to
            // be pointed at the new one straight away.
            form7_ = std::make_unique<TForm7>();
            Form7 = form7_.get();
            writeSettings(kAdvancedSettings);
            auto form = makeForm();
            // Kept to show that models other than NVX31 leave the title alone.
            const QString title = form->windowTitle();
            QAction* item = form->modelItem(row.item);
            QVERIFY2(item, where);

            // Start from the opposite of what the entry sets, so that every change shows.
            QRadioButton* const bins[] = {form->RadioButtonBin11, form->RadioButtonBin22,
                                          form->RadioButtonBin33, form->RadioButtonBin44};
            // Index b stands for bin b + 1. For NVX34, with "12", bins 1 and 2 start disabled and
            // 3 and 4 enabled, so the entry has to change all four buttons to pass.
            for (int b = 0; b < 4; ++b) bins[b]->setEnabled(!offers(row.bins, b + 1));
            form->MenuColorCamera->setChecked(row.colorTick == -1 ? true : row.colorTick == 0);
            form->MenuColorCamera->setEnabled(row.colorEnabled == -1 ? false
                                                                     : row.colorEnabled == 0);
            // Starts disabled for every row, unlike the options around it. A row with live false
            // therefore shows only that the entry does not enable the button, not that it disables
            // it.
            form->ButtonLivePreview->setEnabled(false);
            form7_->GroupBoxFineTone->setEnabled(!row.fineTone);
            form7_->GroupBoxMotorHeating->setEnabled(!row.motorHeating);
            form->UIHistgram->setEnabled(false);
            form->UIFocus->open();
            form->UICapture->open();
            // All items start enabled, so each one found disabled after the click was disabled by
            // the entry and not by the earlier state.
            for (QAction* a : form->modelItems()) a->setEnabled(true);
            // A second ticked item, which must not be the one under test; hence NVX78 when that is
            // NVX75. setChecked() does not emit triggered(), so this is a tick without a user's
            // choice behind it.
            QAction* other = item == form->MNVX75 ? form->MNVX78 : form->MNVX75;
            other->setChecked(true);
            // The simulator keeps its counts from row to row, so only the difference across the
            // click is compared.
            const std::uint32_t opensBefore = vesto::sim::snapshot(row.device).opens;
            // Created after the two panels above were opened, so that it counts only what the
            // click causes.
            QSignalSpy previewOpened(form->UIPreview, &vesto::CollapsiblePanel::opened);

            click(item);

            QVERIFY2(item->isChecked(), where);
            QVERIFY2(other->isChecked(), where);  // other ticks stay
            for (QAction* a : form->modelItems())
                QVERIFY2(a->isEnabled() == (a == item || isKeptItem(a->objectName())),
                         where + " / " + a->objectName().toUtf8());
            QCOMPARE(App.ModelName, model);
            // Both sides become std::string so that the text is compared and not the pointers.
            QCOMPARE(std::string(App.DeviceName), std::string(row.device));
            // Judged apart from their panel, which VIS3P leaves disabled.
            for (int b = 0; b < 4; ++b)
                QVERIFY2(bins[b]->isEnabledTo(form->UICapture) == offers(row.bins, b + 1),
                         where + " bin " + QByteArray::number(b + 1));
            // The Preview panel, opened last, gives the bitmap the Preview frame size
            // (a model without one keeps the size the frame had).
            const auto sizes = vesto::frameSizesFor(model);
            if (sizes && sizes->preview.known()) {
                QCOMPARE(int(App.FrameWidth), int(sizes->preview.width));
                QCOMPARE(int(App.FrameHeight), int(sizes->preview.height));
            }
            // Columns are the width and rows the height. The frame size is the measure here, not
            // the table's bitmap size, because Preview has just opened and resized the bitmap.
            QCOMPARE(App.PreviewBitmap.cols, int(App.FrameWidth));
            QCOMPARE(App.PreviewBitmap.rows, int(App.FrameHeight));
            QCOMPARE(App.PreviewBitmap.type(), CV_8UC3);
            QVERIFY2(form->MenuColorCamera->isChecked() ==
                         (row.colorTick == -1 ? true : row.colorTick == 1),
                     where);
            QVERIFY2(form->MenuColorCamera->isEnabled() ==
                         (row.colorEnabled == -1 ? false : row.colorEnabled == 1),
                     where);
            QVERIFY2(form->ButtonLivePreview->isEnabledTo(form->UIPreview) == row.live, where);
            QVERIFY2(form7_->GroupBoxFineTone->isEnabled() == row.fineTone, where);
            QVERIFY2(form7_->GroupBoxMotorHeating->isEnabled() == row.motorHeating, where);

            // The Preview panel opens (it was closed); the panels follow the model.
            QVERIFY2(form->UIPreview->isOpen(), where);
            QCOMPARE(previewOpened.count(), 1);
            // Being open and being enabled are separate: for VIS3P the Preview panel has opened as
            // for the other models, yet all four panels are disabled.
            if (model == "VIS3P") {
                for (auto* panel :
                     {form->UIPreview, form->UIFocus, form->UICapture, form->UIHistgram})
                    QVERIFY2(!panel->isEnabled(), where);
            } else {
                for (auto* panel :
                     {form->UIPreview, form->UIFocus, form->UICapture, form->UIHistgram})
                    QVERIFY2(panel->isEnabled(), where);
            }
            // Opening Preview closes the other two mode panels.
            QVERIFY2(!form->UIFocus->isOpen() && !form->UICapture->isOpen(), where);

            // The camera: opened at the end, the cooler module set up for NVX34PRO.
            QCOMPARE(vesto::sim::snapshot(row.device).opens, opensBefore + (row.opens ? 1 : 0));
            const bool coolerSetUp = model == "NVX34PRO";
            // Counting the events also catches a second setup call, which the snapshot, holding
            // one set of values, would not show.
            QCOMPARE(eventCount(row.device, vesto::sim::SimEventKind::HX410Setup),
                     coolerSetUp ? 1 : 0);
            if (coolerSetUp) {
                const auto setup = vesto::sim::snapshot(row.device).hx410Setup;
                QCOMPARE(setup.limitPercent, 100);
                QCOMPARE(setup.second, -10);
                QCOMPARE(setup.third, 4);
            }

            // Advanced options from the file, for NVX45, NVX64 and NVX66 only.
            const bool loads = model == "NVX45" || model == "NVX64" || model == "NVX66";
            QVERIFY2(phases(*form7_) == (loads ? std::array<int, 8>{3, 0, 0, 0, 0, 0, 0, 1}
                                               : std::array<int, 8>{}),
                     where);
            // The label fits two bits per bar, phase 1 highest: phase 1 at 3 gives 3 * 16384 =
            // 49152, and phase 8 at 1 adds 1, making 49153.
            QCOMPARE(form7_->LableFineTone->text(), loads ? QString("49153") : QString("0"));
            QVERIFY2(form7_->CheckBoxCLAMP->isChecked() == loads, where);
            QVERIFY2(form7_->CheckBoxSLOW->isChecked() == loads, where);
            QVERIFY2(form7_->CheckBoxTEC->isChecked() == loads, where);
            // NVX64 and NVX66 load the phases and the three check boxes but not the heating level,
            // so their button 0 stays ticked although the file says 2.
            const bool heating = model == "NVX45";
            QVERIFY2(form7_->RadioButtonMotorHeating2->isChecked() == heating, where);
            QVERIFY2(form7_->RadioButtonMotorHeating0->isChecked() == !heating, where);

            // Only the NVX31 names itself in the title.
            if (model == "NVX31")
                QCOMPARE(form->windowTitle(), QString("VESTO V3.28[NVX31] 1024B version"));
            else
                QCOMPARE(form->windowTitle(), title);
        }
    }

    void nvx31TitleFollowsCodeByteSeven_data() {
        QTest::addColumn<int>("byte7");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("title");
        QTest::newRow("clear") << 0 << 0 << "VESTO V3.28[NVX31] 1024B version";
        QTest::newRow("set") << 1 << 1 << "VESTO V3.28[NVX31] 512B version";
        // Shows that the flag is brought down to 0 or 1 and is not a copy of the byte: 0x40 still
        // gives 1.
        QTest::newRow("any non-zero") << 0x40 << 1 << "VESTO V3.28[NVX31] 512B version";
    }
    void nvx31TitleFollowsCodeByteSeven() {
        QFETCH(int, byte7);
        QFETCH(int, flag);
        QFETCH(QString, title);
        // The byte under test is the last of eight, at index 7 counting from 0.
        vesto::sim::setCameraCode("NVX31S-0",
                                  {0x12, 4, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(byte7)});
        auto form = makeForm();
        // Starts from the opposite value, 1 where 0 is expected and the reverse, so that a click
        // which leaves the flag alone fails.
        App.CameraCodeFlag = static_cast<std::uint8_t>(1 - flag);
        const std::uint32_t opens = vesto::sim::snapshot("NVX31S-0").opens;
        click(form->MNVX31);
        QCOMPARE(int(App.CameraCodeFlag), flag);
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(vesto::sim::snapshot("NVX31S-0").opens, opens);  // never opened by choosing
    }

    void cameraCodeReadOrSetByTheEntry() {
        // Byte 7 is 0 while the flag starts at 1, so the flag can reach 0 only if the entry sets
        // it.
        vesto::sim::setCameraCode("NVX42P-0", {0x32, 2, 0, 0, 0, 0, 0, 0});
        auto form = makeForm();
        App.CameraCodeFlag = 1;
        click(form->MNVX42P);
        QCOMPARE(int(App.CameraCodeFlag), 0);
        rescan(*form);
        // Byte 7 is 0 again, which by reading would leave the flag at 0. The 1 expected below
        // shows that NVX53 does not go by the code.
        vesto::sim::setCameraCode("NVX53-0", {0, 0, 0, 0, 0, 0, 0, 0});
        click(form->MNVX53);
        QCOMPARE(int(App.CameraCodeFlag), 1);  // set without asking
        rescan(*form);
        App.CameraCodeFlag = 0;
        click(form->MNVX45);
        QCOMPARE(int(App.CameraCodeFlag), 0);  // NVX45 leaves it
    }

    void exposureTrimStaysAtTenAfterNvx42() {
        auto form = makeForm();
        // NVX57 comes first to show that the trim is 0 before NVX42 is chosen, so the 10 seen
        // later comes from NVX42.
        click(form->MNVX57);
        QCOMPARE(int(App.Model.ExposureTrim), 0);
        rescan(*form);
        click(form->MNVX42);
        QCOMPARE(int(App.Model.ExposureTrim), 10);
        rescan(*form);
        click(form->MNVX45);
        QCOMPARE(App.ModelName, std::string("NVX45"));
        QCOMPARE(int(App.Model.ExposureTrim), 10);
        QCOMPARE(int(App.Model.AreaWidth[2]), 1112);  // NVX45's record otherwise
        // The first camera is neither closed nor unticked.
        QVERIFY(form->MNVX42->isChecked());
        QCOMPARE(vesto::sim::snapshot("NVX42S-0").closes, 0u);
        QVERIFY(vesto::sim::snapshot("NVX42S-0").open);
    }

    void nvx45WithoutSettingsFileResetsTheOptions() {
        QVERIFY(!QFile::exists(settings_));
        auto form = makeForm();
        for (QSlider* bar : form7_->phaseBars()) bar->setValue(2);
        form7_->RadioButtonMotorHeating1->setChecked(true);
        form7_->CheckBoxCLAMP->setChecked(true);
        form7_->CheckBoxSLOW->setChecked(true);
        form7_->CheckBoxTEC->setChecked(true);
        // Those changes went to the file at once; the file goes again.
        QVERIFY(QFile::remove(settings_));
        click(form->MNVX45);
        QCOMPARE(phases(*form7_), (std::array<int, 8>{}));
        QCOMPARE(form7_->LableFineTone->text(), QString("0"));
        QVERIFY(form7_->RadioButtonMotorHeating0->isChecked());
        QVERIFY(!form7_->RadioButtonMotorHeating1->isChecked());
        QVERIFY(!form7_->CheckBoxCLAMP->isChecked());
        QVERIFY(!form7_->CheckBoxSLOW->isChecked());
        QVERIFY(!form7_->CheckBoxTEC->isChecked());
    }

    void motorHeatingOutsideItsLevelsTicksNone() {
        auto form = makeForm();
        form7_->RadioButtonMotorHeating1->setChecked(true);  // written at once, so the file after
        // Level 7 has no button, and 9 is beyond the phase bar's top value of 3: the first must
        // leave all three buttons clear, the second is cut to 3.
        writeSettings("[MotorHeating]\nValue=7\n[Phase]\n4=9\n");
        click(form->MNVX45);
        for (QRadioButton* b : {form7_->RadioButtonMotorHeating0, form7_->RadioButtonMotorHeating1,
                                form7_->RadioButtonMotorHeating2})
            QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        QCOMPARE(form7_->TrackBar4->value(), 3);  // the bar keeps to its range
        // The buttons still exclude each other afterwards.
        form7_->RadioButtonMotorHeating2->click();
        form7_->RadioButtonMotorHeating0->click();
        QVERIFY(form7_->RadioButtonMotorHeating0->isChecked());
        QVERIFY(!form7_->RadioButtonMotorHeating2->isChecked());
    }

    void advancedSettingsNeedNoWindow() {
        // form7_ still owns the window, so the test can look at its CLAMP box afterwards: the file
        // asks for it to be ticked, and it must stay clear.
        Form7 = nullptr;
        writeSettings(kAdvancedSettings);
        auto form = makeForm();
        click(form->MNVX45);
        QCOMPARE(App.ModelName, std::string("NVX45"));
        QVERIFY(form->UIPreview->isOpen());
        QVERIFY(!form7_->CheckBoxCLAMP->isChecked());  // that window is not the program's
    }

    void previewPanelOpensOnlyWhenClosed() {
        auto form = makeForm();
        QSignalSpy opened(form->UIPreview, &vesto::CollapsiblePanel::opened);
        click(form->MNVX42);
        QCOMPARE(opened.count(), 1);
        rescan(*form);
        click(form->MNVX75);
        QCOMPARE(opened.count(), 1);  // already open: no second open event
        QVERIFY(form->UIPreview->isOpen());
    }

    void untickingClosesTheCameraAndForgetsTheModel() {
        auto form = makeForm();
        click(form->MNVX42);
        const auto before = vesto::sim::snapshot("NVX42S-0");
        QVERIFY(before.open);
        // Opening Focus closes Preview, and Capture is opened last, so unticking is tried with a
        // panel other than the one choosing had opened.
        form->UIFocus->open();
        form->UICapture->open();
        click(form->MNVX42);
        QVERIFY(!form->MNVX42->isChecked());
        const auto after = vesto::sim::snapshot("NVX42S-0");
        QCOMPARE(after.closes, before.closes + 1);
        QVERIFY(!after.open);
        // NVX000 and NVX00-0 are the names that stand for no chosen model.
        QCOMPARE(App.ModelName, std::string("NVX000"));
        QCOMPARE(std::string(App.DeviceName), std::string("NVX00-0"));
        for (auto* panel : {form->UIPreview, form->UIFocus, form->UICapture}) {
            QVERIFY2(!panel->isOpen(), qPrintable(panel->objectName()));
            QVERIFY2(panel->isEnabled(), qPrintable(panel->objectName()));
        }
        // The other items stay as choosing left them.
        for (QAction* a : form->modelItems())
            QVERIFY2(a->isEnabled() == (a == form->MNVX42 || isKeptItem(a->objectName())),
                     qPrintable(a->objectName()));
        QCOMPARE(vesto::sim::snapshot("NVX42S-0").opens, before.opens);
    }

    void untickingClosesWhicheverCameraIsCurrent() {
        auto form = makeForm();
        click(form->MNVX42);
        rescan(*form);
        click(form->MNVX45);
        const std::uint32_t closes45 = vesto::sim::snapshot("NVX45S-0").closes;
        rescan(*form);
        // The camera to close is taken from the current model and not from the item clicked, so
        // NVX45 is closed and NVX42 is not, while the NVX45 item keeps its tick.
        click(form->MNVX42);  // unticks NVX42 while NVX45 is the current model
        QCOMPARE(vesto::sim::snapshot("NVX45S-0").closes, closes45 + 1);
        QCOMPARE(vesto::sim::snapshot("NVX42S-0").closes, 0u);
        QCOMPARE(App.ModelName, std::string("NVX000"));
        QVERIFY(form->MNVX45->isChecked());
    }

    void untickingNvx31LeavesItsCameraAlone() {
        auto form = makeForm();
        click(form->MNVX31);
        // No rescan is needed between the two clicks, since the chosen item itself stays enabled.
        // Choosing NVX31 never opened its camera, so there is nothing to close, but the names are
        // still reset.
        click(form->MNVX31);
        QCOMPARE(vesto::sim::snapshot("NVX31S-0").closes, 0u);
        QCOMPARE(App.ModelName, std::string("NVX000"));
        QCOMPARE(std::string(App.DeviceName), std::string("NVX00-0"));
        QVERIFY(!form->UIPreview->isOpen());
    }

    // With Preview already open, nothing resizes the bitmap after the model does.
    void previewBitmapOfEachModel() {
        for (const ModelRow& row : kRows) {
            vesto::resetAppState();
            auto form = makeForm();
            // The panel is opened before the click so that choosing finds it open and sends no
            // second opened signal, which would replace the model's size.
            form->UIPreview->setEnabled(true);
            form->UIPreview->open();
            click(form->modelItem(row.item));
            QCOMPARE(App.PreviewBitmap.cols, row.bitmapWidth);
            QCOMPARE(App.PreviewBitmap.rows, row.bitmapHeight);
        }
    }

    void untickingVis3pDoesNothing() {
        auto form = makeForm();
        click(form->MVIS3P);
        QCOMPARE(App.ModelName, std::string("VIS3P"));
        // The panel is disabled for VIS3P, but open() called from code still opens it. That gives
        // a layout which an unticking that closed panels would visibly change.
        form->UIFocus->open();
        click(form->MVIS3P);
        QVERIFY(!form->MVIS3P->isChecked());
        QCOMPARE(App.ModelName, std::string("VIS3P"));
        QCOMPARE(std::string(App.DeviceName), std::string("VIS3P-0"));
        // The panels stay as they were: Focus open (it closed Preview).
        QVERIFY(!form->UIPreview->isOpen());
        QVERIFY(form->UIFocus->isOpen());
        QCOMPARE(vesto::sim::snapshot("VIS3P-0").closes, 0u);
    }

    void handlersAreNamedSlots() {
        auto form = makeForm();
        for (QAction* a : form->modelItems()) {
            const QByteArray slot = a->objectName().toUtf8() + "Click()";
            // indexOfSlot() gives -1 for an unknown signature, so a renamed or missing handler
            // fails here with the name that was looked for.
            QVERIFY2(form->metaObject()->indexOfSlot(slot.constData()) >= 0, slot.constData());
        }
        // A handler called directly looks at the item's tick as it stands.
        form->MNVX57->setChecked(true);
        // setChecked() alone does not run the handler through triggered(); this call does, and on
        // the same thread it has finished when it returns. With the tick set the handler chooses
        // the model, with it clear it forgets it.
        QVERIFY(QMetaObject::invokeMethod(form.get(), "MNVX57Click"));
        QCOMPARE(App.ModelName, std::string("NVX57"));
        form->MNVX57->setChecked(false);
        QVERIFY(QMetaObject::invokeMethod(form.get(), "MNVX57Click"));
        QCOMPARE(App.ModelName, std::string("NVX000"));
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(Form1ModelsTest)
#include "form1_models_test.moc"
