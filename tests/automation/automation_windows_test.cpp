// The automation windows: captions, sizes, every named control with its kind,
// the start state the other subsystems rely on and the small behaviours the
// windows own themselves.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ini_file.h"
#include "app/main_settings.h"
#include "automation/color_wheel_run.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "tests/automation/box_answerer.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

namespace {

// One expected control: the object name of its window, its own object name and its class as the
// meta-object system spells it, so a class in a namespace keeps its "vesto::" prefix.
struct Control {
    const char* window;
    const char* name;
    const char* kind;
};

// Names are unique only within a window: StatusBar1 occurs in TempForm and FormPlaner, Button1 in
// FormPlaner and Form7. The lookup therefore always starts from the row's window. The menu and the
// file dialogs are found the same way, so they have to stay descendants of their window.
constexpr Control kControls[] = {
    {"TempForm", "Image1", "vesto::ImageView"},
    {"TempForm", "TrackBarPWM", "QSlider"},
    {"TempForm", "TrackBarTEMP", "QSlider"},
    {"TempForm", "LabelPWM", "QLabel"},
    {"TempForm", "LabelTEMP", "QLabel"},
    {"TempForm", "RadioButtonTECOFF", "QRadioButton"},
    {"TempForm", "RadioButtonManel", "QRadioButton"},
    {"TempForm", "RadioButtonAUTO", "QRadioButton"},
    {"TempForm", "StatusBar1", "vesto::NumberedStatusBar"},
    {"ColorWheelRun", "Label1", "QLabel"},
    {"ColorWheelRun", "ProgressBar1", "QProgressBar"},
    {"FormPlaner", "Grid1", "QTableWidget"},
    {"FormPlaner", "ButtonAddRow", "QPushButton"},
    {"FormPlaner", "ButtonSaveTable", "QPushButton"},
    {"FormPlaner", "ButtonLoadTable", "QPushButton"},
    {"FormPlaner", "ButtonFolder", "QPushButton"},
    {"FormPlaner", "EditName", "QLineEdit"},
    {"FormPlaner", "Button1", "QPushButton"},
    {"FormPlaner", "Button2", "QPushButton"},
    {"FormPlaner", "Button3", "QPushButton"},
    {"FormPlaner", "Button4", "QPushButton"},
    {"FormPlaner", "Button5", "QPushButton"},
    {"FormPlaner", "Button6", "QPushButton"},
    {"FormPlaner", "Button7", "QPushButton"},
    {"FormPlaner", "Button8", "QPushButton"},
    {"FormPlaner", "Button9", "QPushButton"},
    {"FormPlaner", "Button10", "QPushButton"},
    {"FormPlaner", "Button11", "QPushButton"},
    {"FormPlaner", "Button12", "QPushButton"},
    {"FormPlaner", "Button13", "QPushButton"},
    {"FormPlaner", "Button14", "QPushButton"},
    {"FormPlaner", "Button15", "QPushButton"},
    {"FormPlaner", "Button16", "QPushButton"},
    {"FormPlaner", "ButtonSTART", "QPushButton"},
    {"FormPlaner", "ButtonSTOP", "QPushButton"},
    {"FormPlaner", "CheckBoxDark", "QCheckBox"},
    {"FormPlaner", "CheckBoxHighSpeed", "QCheckBox"},
    {"FormPlaner", "CheckBoxLoop", "QCheckBox"},
    {"FormPlaner", "SpinLoop", "QSpinBox"},
    {"FormPlaner", "Shape1", "QFrame"},
    {"FormPlaner", "StatusBar1", "vesto::NumberedStatusBar"},
    {"FormPlaner", "PopupMenu1", "QMenu"},
    {"FormPlaner", "FolderDialog", "QFileDialog"},
    {"FormPlaner", "OpenDialog1", "QFileDialog"},
    {"FormPlaner", "SaveDialog1", "QFileDialog"},
    {"Form7", "CheckBoxTrig", "QCheckBox"},
    {"Form7", "CheckBoxTEC", "QCheckBox"},
    {"Form7", "CheckBoxSLOW", "QCheckBox"},
    {"Form7", "CheckBoxCLAMP", "QCheckBox"},
    {"Form7", "GroupBoxFineTone", "QGroupBox"},
    {"Form7", "TrackBar1", "QSlider"},
    {"Form7", "TrackBar2", "QSlider"},
    {"Form7", "TrackBar3", "QSlider"},
    {"Form7", "TrackBar4", "QSlider"},
    {"Form7", "TrackBar5", "QSlider"},
    {"Form7", "TrackBar6", "QSlider"},
    {"Form7", "TrackBar7", "QSlider"},
    {"Form7", "TrackBar8", "QSlider"},
    {"Form7", "LableFineTone", "QLabel"},
    {"Form7", "Button1", "QPushButton"},
    {"Form7", "GroupBoxMotorHeating", "QGroupBox"},
    {"Form7", "RadioButtonMotorHeating0", "QRadioButton"},
    {"Form7", "RadioButtonMotorHeating1", "QRadioButton"},
    {"Form7", "RadioButtonMotorHeating2", "QRadioButton"},
};

// Keeps the order of the actions, so comparing the result checks the sequence of a menu as well as
// its entries.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* action : actions) out << action->text();
    return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and feeds each one from the slot
// of the same name ending in _data, if there is one. The four windows are built once and shared,
// so order matters: the start state tests have to come before the tests that move sliders or press
// keys, because those leave their last values behind. Tests that add rows, show a window or tick
// its boxes build a window of their own.
class AutomationWindowsTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings file. Destroying it deletes the directory, so it is released last, after
    // the windows.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TTempForm> temp_;
    std::unique_ptr<TColorWheelRun> wheel_;
    std::unique_ptr<TFormPlaner> planer_;
    std::unique_ptr<TForm7> form7_;

    // Finds a shared window by its object name and gives nullptr for an unknown one. All four must
    // exist, since each is asked for its name in turn. The casts give the braced list one common
    // element type.
    QWidget* window(const QString& name) const {
        for (QWidget* w :
             {static_cast<QWidget*>(temp_.get()), static_cast<QWidget*>(wheel_.get()),
              static_cast<QWidget*>(planer_.get()), static_cast<QWidget*>(form7_.get())})
            if (w->objectName() == name) return w;
        return nullptr;
    }
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = planer_->Grid1->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase() {
        // The advanced settings read and write a settings file of the test's own.
        dir_ = std::make_unique<QTemporaryDir>();
        // Set before any window is built, so that settings read during construction already come
        // from the temporary file.
        vesto::setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        temp_ = std::make_unique<TTempForm>();
        wheel_ = std::make_unique<TColorWheelRun>();
        planer_ = std::make_unique<TFormPlaner>();
        form7_ = std::make_unique<TForm7>();
    }
    // Takes things down in the reverse order of initTestCase: the windows go first, while the
    // settings path and its directory still stand.
    void cleanupTestCase() {
        form7_.reset();
        planer_.reset();
        wheel_.reset();
        temp_.reset();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    // The first column serves twice: it is the key for window() and the object name the window
    // must carry.
    void captionsSizesAndHidden_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("client");
        QTest::newRow("TempForm") << "TempForm"
                                  << "Temperature Control" << QSize(400, 248);
        QTest::newRow("ColorWheelRun") << "ColorWheelRun"
                                       << "Color Wheel" << QSize(425, 77);
        QTest::newRow("FormPlaner") << "FormPlaner"
                                    << "Planner" << QSize(352, 588);
        QTest::newRow("Form7") << "Form7"
                               << "Advantage Setting" << QSize(248, 460);
    }
    // Relies on no earlier test having shown a shared window; tests that need a visible one make
    // their own.
    void captionsSizesAndHidden() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        QWidget* w = window(name);
        QVERIFY(w);
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), client);
        // Minimum and maximum both equal to the size means the user cannot resize the window.
        QCOMPARE(w->minimumSize(), client);
        QCOMPARE(w->maximumSize(), client);
        QVERIFY(w->isHidden());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Every control lies inside the client area.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The file dialogs and the pop-up menu are children too, but they are windows of their
            // own, placed in screen coordinates, so the client area says nothing about them.
            if (child->isWindow()) continue;
            // A child's geometry is relative to its parent, which is why only direct children are
            // compared. Controls inside a group box are covered through the box alone. For
            // FormPlaner the rectangle spans x 0 to 351 and y 0 to 587.
            QVERIFY2(QRect(QPoint(0, 0), client).contains(child->geometry()),
                     qPrintable(child->objectName()));
        }
    }

    // Each row is titled "window.control", such as "Form7.Button1", so a failure names the control
    // and equal names in two windows stay distinct.
    void namedControlsExist_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const Control& c : kControls)
            QTest::newRow(qPrintable(QStringLiteral("%1.%2").arg(c.window, c.name)))
                << c.window << c.name << c.kind;
    }
    void namedControlsExist() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        // The fetched variable hides the method of the same name, hence this->. The search goes
        // through all levels, so controls inside group boxes are found as well.
        const QList<QObject*> found = this->window(window)->findChildren<QObject*>(name);
        // Exactly one: a second object of the same name fails just as a missing one does. QCOMPARE
        // leaves the test on failure, so front() below is not reached with an empty list.
        QCOMPARE(found.size(), 1);
        // A subclass of the expected kind passes too. On failure the message gives the class
        // actually found.
        QVERIFY2(found.front()->inherits(qPrintable(kind)),
                 found.front()->metaObject()->className());
    }

    // Must run before tempFormSliderLabels, which leaves both sliders moved.
    void tempFormStartState() {
        QCOMPARE(temp_->TrackBarPWM->orientation(), Qt::Vertical);
        QCOMPARE(temp_->TrackBarPWM->minimum(), 0);
        QCOMPARE(temp_->TrackBarPWM->maximum(), 255);
        QCOMPARE(temp_->TrackBarPWM->value(), 128);
        QCOMPARE(temp_->TrackBarPWM->tickPosition(), QSlider::NoTicks);
        QCOMPARE(temp_->TrackBarTEMP->minimum(), 0);
        // The slider counts from 0, and the target in degrees is its position minus 50: 0 to 80
        // stands for -50 to 30, and the start value 35 for -15.
        QCOMPARE(temp_->TrackBarTEMP->maximum(), 80);
        QCOMPARE(temp_->TrackBarTEMP->value(), 35);
        QCOMPARE(temp_->TrackBarTEMP->tickInterval(), 5);
        QVERIFY(temp_->TrackBarTEMP->tickPosition() != QSlider::NoTicks);
        // Left slider left of the plot, right slider right of it.
        QVERIFY(temp_->TrackBarPWM->geometry().right() < temp_->Image1->geometry().left());
        QVERIFY(temp_->TrackBarTEMP->geometry().left() > temp_->Image1->geometry().right());
        // 128 of 255 is 50.2 percent, and the label drops the fraction.
        QCOMPARE(temp_->LabelPWM->text(), QStringLiteral("50%"));
        QCOMPARE(temp_->LabelTEMP->text(), QStringLiteral("-15"));
        QCOMPARE(temp_->RadioButtonTECOFF->text(), QStringLiteral("TEC OFF"));
        QCOMPARE(temp_->RadioButtonManel->text(), QStringLiteral("Manuel"));
        QCOMPARE(temp_->RadioButtonAUTO->text(), QStringLiteral("Auto Control"));
        QVERIFY(temp_->RadioButtonManel->isChecked());
        QVERIFY(!temp_->RadioButtonTECOFF->isChecked());
        QVERIFY(!temp_->RadioButtonAUTO->isChecked());
        QCOMPARE(temp_->Image1->size(), QSize(320, 180));
        QCOMPARE(temp_->Image1->pixmap().size(), QSize(320, 180));
        // An empty plot: a dark field, its grid, the pen blue at the top left.
        QCOMPARE(temp_->Image1->canvas().pixel(100, 100), qRgb(10, 10, 10));
        // The centre of the 320 by 180 plot lies on the grid; the point checked before it lies
        // between the lines and shows the bare field.
        QCOMPARE(temp_->Image1->canvas().pixel(160, 90), qRgb(64, 64, 64));
        QCOMPARE(temp_->Image1->pen().color(), QColor(0, 0, 255));
        QCOMPARE(temp_->Image1->penPosition(), QPoint(0, 0));
        QCOMPARE(temp_->StatusBar1->panelCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(temp_->StatusBar1->panel(i)->width(), 50);
            QCOMPARE(temp_->StatusBar1->panelText(i), QString());
            // Panels are numbered from 0, in their names as in panel(i).
            QCOMPARE(temp_->StatusBar1->panel(i)->objectName(), QStringLiteral("Panel%1").arg(i));
        }
    }

    void tempFormSliderLabels_data() {
        QTest::addColumn<int>("pwm");
        QTest::addColumn<QString>("power");
        QTest::addColumn<int>("temp");
        QTest::addColumn<QString>("target");
        // The upper end of both sliders: 255 of 255 is 100 percent, and 80 - 50 is 30.
        QTest::newRow("ends") << 255 << "100%" << 80 << "30";
        QTest::newRow("zero") << 0 << "0%" << 0 << "-50";
        QTest::newRow("truncated") << 200 << "78%" << 50 << "0";  // 20000/255 = 78.4
        // 200/255 = 0.78 is cut to 0, not rounded to 1; position 3 would be the first to show 1%.
        // 49 - 50 gives the negative sign just below zero.
        QTest::newRow("just below one percent") << 2 << "0%" << 49 << "-1";
    }
    // The labels have to follow setValue, not only a drag with the mouse. Both sliders are set in
    // every row, so no row depends on the one before it.
    void tempFormSliderLabels() {
        QFETCH(int, pwm);
        QFETCH(QString, power);
        QFETCH(int, temp);
        QFETCH(QString, target);
        temp_->TrackBarPWM->setValue(pwm);
        temp_->TrackBarTEMP->setValue(temp);
        QCOMPARE(temp_->LabelPWM->text(), power);
        QCOMPARE(temp_->LabelTEMP->text(), target);
    }

    void tempFormModesExcludeEachOther() {
        temp_->RadioButtonAUTO->click();
        QVERIFY(temp_->RadioButtonAUTO->isChecked());
        QVERIFY(!temp_->RadioButtonManel->isChecked());
        temp_->RadioButtonTECOFF->click();
        QVERIFY(temp_->RadioButtonTECOFF->isChecked());
        QVERIFY(!temp_->RadioButtonAUTO->isChecked());
        // Ends on the mode the window started with, so the shared window is left as it was found.
        temp_->RadioButtonManel->click();
        QVERIFY(!temp_->RadioButtonTECOFF->isChecked());
    }

    void colorWheelRunStartState() {
        QCOMPARE(wheel_->ProgressBar1->width(), 265);
        QCOMPARE(wheel_->ProgressBar1->minimum(), 0);
        QCOMPARE(wheel_->ProgressBar1->maximum(), 100);
        QVERIFY(!wheel_->isModal());
        // Qt::Dialog includes the bit of Qt::Window and testFlag wants all bits of the flag, so a
        // plain window would not pass.
        QVERIFY(wheel_->windowFlags().testFlag(Qt::Dialog));
    }

    // The header is row 0 of the table itself, made of ordinary items, so 11 rows are one header
    // and ten plan lines. Reads the shared window, whose table the other tests leave alone.
    void planerFreshTable() {
        QTableWidget* grid = planer_->Grid1;
        QCOMPARE(grid->columnCount(), 7);
        QCOMPARE(grid->rowCount(), 11);
        const QStringList headers = {"", "Use", "BIN", "ExpTime(s)", "Repeat", "CFW", "Delay(s)"};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(cell(0, c), headers[c]);
            // The header cells are ordinary items, so they have to be locked or the user could
            // type over them.
            QVERIFY(!(grid->item(0, c)->flags() & Qt::ItemIsEditable));
        }
        // With the header in row 0, the row index equals the line number shown in column 0.
        for (int r = 1; r <= 10; ++r) {
            QCOMPARE(cell(r, 0), QString::number(r));
            QVERIFY(!(grid->item(r, 0)->flags() & Qt::ItemIsEditable));
            QVERIFY(grid->item(r, 1)->flags() & Qt::ItemIsUserCheckable);
            QCOMPARE(grid->item(r, 1)->checkState(), Qt::Unchecked);
            QCOMPARE(cell(r, 2), QStringLiteral("1"));
            QCOMPARE(cell(r, 3), QStringLiteral("1"));
            QCOMPARE(cell(r, 4), QStringLiteral("1"));
            QCOMPARE(cell(r, 5), QStringLiteral("0"));
            QCOMPARE(cell(r, 6), QStringLiteral("0"));
            QVERIFY(grid->item(r, 3)->flags() & Qt::ItemIsEditable);
        }
        // Six widths for seven columns: the width of the last, Delay(s), is left open.
        const int widths[] = {20, 35, 35, 70, 50, 40};
        for (int c = 0; c < 6; ++c) QCOMPARE(grid->columnWidth(c), widths[c]);
        QCOMPARE(grid->font().pixelSize(), 16);
        QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // With this policy a right click makes the table emit a signal instead of handling the
        // menu itself, which lets the window offer its own pop-up.
        QCOMPARE(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // Must run before planerKeypad, which changes the text of EditName.
    void planerControlsStartState() {
        QCOMPARE(planer_->ButtonFolder->text(), QStringLiteral("Folder"));
        QCOMPARE(planer_->ButtonFolder->toolTip(), QStringLiteral("Set save folder here"));
        QCOMPARE(planer_->EditName->text(), QStringLiteral("FileName"));
        QCOMPARE(planer_->ButtonAddRow->text(), QStringLiteral("Add Row"));
        QCOMPARE(planer_->ButtonSaveTable->text(), QStringLiteral("Save Table"));
        QCOMPARE(planer_->ButtonLoadTable->text(), QStringLiteral("Load Table"));
        QCOMPARE(planer_->ButtonSTART->text(), QStringLiteral("Start"));
        QCOMPARE(planer_->ButtonSTOP->text(), QStringLiteral("Force STOP"));
        QCOMPARE(planer_->CheckBoxDark->text(), QStringLiteral("Capture DarkFrame"));
        QCOMPARE(planer_->CheckBoxHighSpeed->text(), QStringLiteral("High Readout Speed"));
        QCOMPARE(planer_->CheckBoxLoop->text(), QStringLiteral("Color Wheel Loop Capture"));
        QVERIFY(!planer_->CheckBoxDark->isChecked());
        QVERIFY(!planer_->CheckBoxHighSpeed->isChecked());
        QVERIFY(!planer_->CheckBoxLoop->isChecked());
        QCOMPARE(planer_->SpinLoop->minimum(), 2);
        QCOMPARE(planer_->SpinLoop->maximum(), 50);
        QCOMPARE(planer_->SpinLoop->value(), 2);
        // The count is disabled and the marker hidden as long as CheckBoxLoop is clear;
        // planerLoopBox checks the switch both ways.
        QVERIFY(!planer_->SpinLoop->isEnabled());
        QVERIFY(planer_->Shape1->isHidden());
        // Yellow is where the colour cycle in planerMarkerColours starts.
        QCOMPARE(planer_->Shape1->palette().color(QPalette::Window), QColor(Qt::yellow));
        // Button16 is the key that clears the name, set apart from the other keys by its bold,
        // struck-out caption.
        QVERIFY(planer_->Button16->font().bold());
        QVERIFY(planer_->Button16->font().strikeOut());

        QCOMPARE(planer_->StatusBar1->panelCount(), 3);
        const int widths[] = {60, 100, 50};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(planer_->StatusBar1->panel(i)->width(), widths[i]);
            QCOMPARE(planer_->StatusBar1->panel(i)->objectName(), QStringLiteral("Panel%1").arg(i));
        }
        // The plan status lives in panel 0: what setPlanStatus writes must appear there and come
        // back from PlanStatus.
        planer_->setPlanStatus(QStringLiteral("Begin"));
        QCOMPARE(planer_->StatusBar1->panelText(0), QStringLiteral("Begin"));
        QCOMPARE(planer_->PlanStatus(), QStringLiteral("Begin"));
        // Clears the panel again, since the window is shared.
        planer_->setPlanStatus(QString());

        // The order counts, not just the set: planerQuickExposure picks its action by index, and
        // index 15 has to stay "0.01s".
        QCOMPARE(
            texts(planer_->PopupMenu1->actions()),
            QStringList({"1s", "5s", "10s", "30s", "60s", "90s", "120s", "180s", "240s", "300s",
                         "600s", "900s", "1200s", "1800s", "0s", "0.01s", "0.1s", "0.5s"}));
        QCOMPARE(planer_->FolderDialog->fileMode(), QFileDialog::Directory);
        QCOMPARE(planer_->OpenDialog1->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(planer_->OpenDialog1->nameFilters(), QStringList{"Planner File(*.PLN)"});
        QCOMPARE(planer_->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
        // The same filter as for loading, so a saved table is listed when the user wants to open
        // it again.
        QCOMPARE(planer_->SaveDialog1->nameFilters(), QStringList{"Planner File(*.PLN)"});
    }

    // The rows spell out the key map. Button1, 2 and 3 replace the whole text with M, NGC and IC.
    // Button4 to Button12 append 1 to 9, Button13 appends 0, Button14 and Button15 append the
    // brackets, and Button16 clears. In the first row NGC is followed by 7 and three zeros.
    void planerKeypad_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("name");
        QTest::newRow("catalogue then digits")
            << QStringList{"Button2", "Button10", "Button13", "Button13", "Button13"} << "NGC7000";
        // The text goes "NGC", "NGC7", "M": a catalogue key discards the digits typed before it.
        QTest::newRow("catalogue replaces") << QStringList{"Button2", "Button10", "Button1"} << "M";
        QTest::newRow("appends to the design text") << QStringList{"Button4"} << "FileName1";
        QTest::newRow("brackets and IC")
            << QStringList{"Button3", "Button14", "Button12", "Button15"} << "IC(9)";
        QTest::newRow("clear") << QStringList{"Button1", "Button5", "Button16"} << "";
        QTest::newRow("every digit")
            << QStringList{"Button16", "Button4",  "Button5",  "Button6",  "Button7", "Button8",
                           "Button9",  "Button10", "Button11", "Button12", "Button13"}
            << "1234567890";
    }
    void planerKeypad() {
        QFETCH(QStringList, keys);
        QFETCH(QString, name);
        // The edit field is shared and keeps the result of the previous row, so each row starts
        // again from the design text.
        planer_->EditName->setText(QStringLiteral("FileName"));
        for (const QString& key : keys) {
            auto* button = planer_->findChild<QPushButton*>(key);
            QVERIFY(button);
            button->click();
        }
        QCOMPARE(planer_->EditName->text(), name);
    }

    // Uses its own window, because the added rows would break the row count planerFreshTable
    // expects of the shared one.
    void planerAddRow() {
        TFormPlaner planer;
        // Makes the last line differ from the defaults, which shows that the new line is filled
        // with defaults and is not a copy of the line above.
        planer.Grid1->item(10, 3)->setText(QStringLiteral("30"));
        planer.ButtonAddRow->click();
        QTableWidget* grid = planer.Grid1;
        QCOMPARE(grid->rowCount(), 12);
        QCOMPARE(grid->item(11, 0)->text(), QStringLiteral("11"));
        QCOMPARE(grid->item(11, 1)->checkState(), Qt::Unchecked);
        const QStringList defaults = {"1", "1", "1", "0", "0"};
        // The defaults begin at column 2, after the line number and the check box, hence c - 2.
        for (int c = 2; c <= 6; ++c) QCOMPARE(grid->item(11, c)->text(), defaults[c - 2]);
        QCOMPARE(grid->item(10, 3)->text(), QStringLiteral("30"));  // earlier lines untouched
        planer.ButtonAddRow->click();
        QCOMPARE(grid->item(12, 0)->text(), QStringLiteral("12"));
    }

    void planerLoopBox() {
        TFormPlaner planer;
        planer.CheckBoxLoop->click();
        QVERIFY(planer.SpinLoop->isEnabled());
        // isHidden and not isVisible: this window is never shown, and a child of an unshown window
        // is not visible even when it is not hidden itself.
        QVERIFY(!planer.Shape1->isHidden());
        planer.CheckBoxLoop->click();
        QVERIFY(!planer.SpinLoop->isEnabled());
        QVERIFY(planer.Shape1->isHidden());
    }

    void planerMarkerColours() {
        TFormPlaner planer;
        // Reads the palette afresh on each call, so it sees the colour after the latest press.
        auto colour = [&] { return planer.Shape1->palette().color(QPalette::Window); };
        // The marker starts yellow. The fourth press brings yellow back, and the fifth shows that
        // the cycle begins again with blue.
        const QColor order[] = {Qt::blue, Qt::green, Qt::red, Qt::yellow, Qt::blue};
        for (const QColor& expected : order) {
            QTest::mousePress(planer.Shape1, Qt::LeftButton);
            QCOMPARE(colour(), expected);
        }
        QPalette other = planer.Shape1->palette();
        other.setColor(QPalette::Window, Qt::magenta);
        planer.Shape1->setPalette(other);
        // Called directly with a colour outside the cycle: the handler has to leave it as it is.
        planer.Shape1MouseDown();
        QCOMPARE(colour(), QColor(Qt::magenta));
    }

    // SetExposureCell writes only if the table has the focus and the current cell is in the
    // exposure column. Each condition is broken in turn while the other holds.
    void planerQuickExposure() {
        TFormPlaner planer;
        planer.show();
        planer.activateWindow();
        // A widget has the keyboard focus only in the active window, and activation takes effect
        // some time after show(). Without the wait, hasFocus() below could still be false.
        QVERIFY(QTest::qWaitForWindowActive(&planer));
        QTableWidget* grid = planer.Grid1;
        grid->setFocus();
        QVERIFY(grid->hasFocus());

        grid->setCurrentCell(3, TFormPlaner::ColExpTime);
        planer.SetExposureCell(QStringLiteral("0.5"));
        QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("0.5"));

        // Through the pop-up menu: "0.01s" writes "0.01".
        const QList<QAction*> actions = planer.PopupMenu1->actions();
        // Index 15 relies on the menu order that planerControlsStartState checks.
        actions[15]->trigger();
        QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("0.01"));

        // Same row, wrong column: the repeat count keeps its default 1, and the exposure beside it
        // keeps 0.01 as well.
        grid->setCurrentCell(3, TFormPlaner::ColRepeat);
        planer.SetExposureCell(QStringLiteral("90"));
        QCOMPARE(grid->item(3, 4)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("0.01"));

        // Without the focus nothing is written.
        grid->setCurrentCell(5, TFormPlaner::ColExpTime);
        // The current cell is in the exposure column here, so the lost focus is the only thing
        // that can stop the write.
        planer.EditName->setFocus();
        QVERIFY(!grid->hasFocus());
        planer.SetExposureCell(QStringLiteral("600"));
        QCOMPARE(grid->item(5, 3)->text(), QStringLiteral("1"));
        planer.close();
    }

    void planerCloseEndsDarkFrames() {
        TFormPlaner planer;
        planer.CheckBoxDark->setChecked(true);
        planer.show();
        // close() gives true only if the window accepted the close event, so this also shows that
        // nothing holds the window open.
        QVERIFY(planer.close());
        QVERIFY(!planer.CheckBoxDark->isChecked());
        QVERIFY(planer.isHidden());
    }

    // Must run before form7FineTone, which moves the phase sliders of the shared window.
    void form7StartState() {
        QCOMPARE(form7_->font().pixelSize(), 13);
        QCOMPARE(form7_->CheckBoxTrig->text(), QStringLiteral("Enable Trig-IN"));
        QCOMPARE(form7_->CheckBoxTEC->text(), QStringLiteral("TEC Over Voltage Protect"));
        QCOMPARE(form7_->CheckBoxSLOW->text(), QStringLiteral("Use Slowest Download"));
        QCOMPARE(form7_->CheckBoxCLAMP->text(), QStringLiteral("Signal Clamp"));
        QVERIFY(form7_->CheckBoxTEC->toolTip().startsWith("if your input voltage to HX530"));
        // Tool tips are compared letter for letter, double spaces and trailing blanks included, so
        // a change to the wording has to be made here too.
        QVERIFY(form7_->CheckBoxTEC->toolTip().endsWith("will  be conntrolled  below 70%"));
        QVERIFY(form7_->CheckBoxSLOW->toolTip().endsWith("normal slow speed. "));
        QCOMPARE(form7_->CheckBoxCLAMP->toolTip(),
                 QStringLiteral("If you find there is a shadow after a bright star, try to check "
                                "this "));
        for (QCheckBox* box : {form7_->CheckBoxTrig, form7_->CheckBoxTEC, form7_->CheckBoxSLOW,
                               form7_->CheckBoxCLAMP})
            QVERIFY(!box->isChecked());
        QCOMPARE(form7_->GroupBoxFineTone->title(), QStringLiteral("FineTone"));
        QCOMPARE(form7_->GroupBoxMotorHeating->title(), QStringLiteral("Shutter Motor Heating"));
        QCOMPARE(form7_->Button1->text(), QStringLiteral("Save FineTone Value"));
        QCOMPARE(form7_->Button1->parentWidget(), form7_->GroupBoxFineTone);
        QCOMPARE(form7_->LableFineTone->text(), QStringLiteral("0"));
        QCOMPARE(form7_->LableFineTone->parentWidget(), form7_->GroupBoxFineTone);
        int phase = 1;
        // phaseBars() has to return the sliders in the order TrackBar1 to TrackBar8, since
        // form7FineTone sets them by index and their place decides their weight.
        for (QSlider* bar : form7_->phaseBars()) {
            QCOMPARE(bar->objectName(), QStringLiteral("TrackBar%1").arg(phase));
            QCOMPARE(bar->parentWidget(), form7_->GroupBoxFineTone);
            QCOMPARE(bar->minimum(), 0);
            // Four positions, so each slider fills exactly two bits of the fine tone value.
            QCOMPARE(bar->maximum(), 3);
            QCOMPARE(bar->value(), 0);
            // The captions are searched for inside the group box; each slider needs a label there
            // carrying its number.
            auto* label =
                form7_->GroupBoxFineTone->findChild<QLabel*>(QStringLiteral("Label%1").arg(phase));
            QVERIFY(label);
            QCOMPARE(label->text(), QString::number(phase));
            ++phase;
        }
        QCOMPARE(form7_->RadioButtonMotorHeating0->text(), QStringLiteral("Disable"));
        QCOMPARE(form7_->RadioButtonMotorHeating1->text(), QStringLiteral("50%"));
        QCOMPARE(form7_->RadioButtonMotorHeating2->text(), QStringLiteral("100%"));
        QVERIFY(form7_->RadioButtonMotorHeating0->isChecked());
        // Radio buttons exclude each other among those of the same parent, so all three have to
        // sit directly in this group box.
        for (QRadioButton* r : {form7_->RadioButtonMotorHeating0, form7_->RadioButtonMotorHeating1,
                                form7_->RadioButtonMotorHeating2})
            QCOMPARE(r->parentWidget(), form7_->GroupBoxMotorHeating);
    }

    // Eight phases of two bits make one 16-bit number, the first phase in the highest bits. In
    // "first and last" that is 3 * 16384 + 1 = 49153.
    void form7FineTone_data() {
        QTest::addColumn<QList<int>>("phases");
        QTest::addColumn<QString>("value");
        QTest::newRow("first and last") << QList<int>{3, 0, 0, 0, 0, 0, 0, 1} << "49153";
        QTest::newRow("all three") << QList<int>{3, 3, 3, 3, 3, 3, 3, 3} << "65535";
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << "0";
        // 1, 2, 3, 0 is 01 10 11 00 in bits, or 108. The pattern occurs twice: 108 * 256 + 108 =
        // 27756.
        QTest::newRow("mixed") << QList<int>{1, 2, 3, 0, 1, 2, 3, 0} << "27756";
        QTest::newRow("last only") << QList<int>{0, 0, 0, 0, 0, 0, 0, 2} << "2";
    }
    void form7FineTone() {
        QFETCH(QList<int>, phases);
        QFETCH(QString, value);
        const auto bars = form7_->phaseBars();
        // Sets all eight, so values left by the previous row cannot leak into this one. The label
        // is read only after the last slider has moved.
        for (int i = 0; i < 8; ++i) bars[static_cast<std::size_t>(i)]->setValue(phases[i]);
        QCOMPARE(form7_->LableFineTone->text(), value);
    }

    void form7MotorHeatingExclusive() {
        // A box opened by click() holds up the test until it is answered. The answerer's timer
        // fires in the box's own event loop and presses OK, after which click() returns. It has to
        // exist before the first click.
        vesto::test::BoxAnswerer answerer;  // the heating levels warn first
        TForm7 form;
        form.RadioButtonMotorHeating1->click();
        QVERIFY(form.RadioButtonMotorHeating1->isChecked());
        QVERIFY(!form.RadioButtonMotorHeating0->isChecked());
        form.RadioButtonMotorHeating2->click();
        QVERIFY(form.RadioButtonMotorHeating2->isChecked());
        QVERIFY(!form.RadioButtonMotorHeating1->isChecked());
        QVERIFY(!form.RadioButtonMotorHeating0->isChecked());
        // The way back to the start level, which also leaves a known choice for the independence
        // check below.
        form.RadioButtonMotorHeating0->click();
        QVERIFY(!form.RadioButtonMotorHeating2->isChecked());
        // The check boxes are independent of each other and of the radio group.
        form.CheckBoxTEC->click();
        form.CheckBoxCLAMP->click();
        QVERIFY(form.CheckBoxTEC->isChecked());
        QVERIFY(form.CheckBoxCLAMP->isChecked());
        QVERIFY(form.RadioButtonMotorHeating0->isChecked());
    }
};

// Supplies main() with a QApplication, which widgets need. Because the class with Q_OBJECT is
// defined in this source file, the generated moc code is included at its end.
QTEST_MAIN(AutomationWindowsTest)
#include "automation_windows_test.moc"
