// The advanced settings window with its settings file: what the start
// restores, what each control writes the moment it changes, the heating
// warnings, and the trigger switched off when its box is unticked.
#include "automation/form7.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ini_file.h"
#include "app/main_settings.h"
#include "tests/automation/box_answerer.h"

namespace {

// Opens the settings window on a temporary settings file, works its controls and compares the
// file's exact text after each change. Every test starts with no file: init makes a new folder and
// points the program's settings path into it, and cleanup undoes both. What a start restores is
// tested by writing the file before the form is built, since the form reads it while being
// constructed. Message boxes are taken by a BoxAnswerer, which must already exist when a box
// opens.
const QString kHeating50 = QStringLiteral(
    "Please confirm it: Warn:This function is to prevent the shutter motor freezing in cold "
    "winter.In warm weather it is no need and will cause extra power consumption");
const QString kHeating100 = QStringLiteral(
    "Please confirm it: Warn:This function is to prevent the shutter motor freezing in very cold "
    "winter.In warm weather it is no need and will cause extra power consumption and not good "
    "for motor");

}  // namespace

class Form7Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;

    // A failed QVERIFY in here returns from this helper, not from the calling test. The file is
    // closed on return, so its bytes are on disk before a form reads them.
    void writeFile(const QByteArray& text) {
        QFile f(path_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The placeholder keeps a missing file apart from an empty one when a comparison fails.
    QByteArray fileText() const {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Loads the file anew on each call, so it sees what was written and not what the form holds.
    // The result is -1 while the value is absent, which none of the controls writes.
    int fileInteger(const char* section) const {
        return vesto::IniFile::load(path_.toStdString()).readInteger(section, "Value", -1);
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath("vesto.ini");
        vesto::setSettingsFilePath(path_.toStdString());
    }
    void cleanup() {
        // The path is reset before the folder it points into is deleted.
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    void withoutTheSectionsEverythingStartsAtItsDefault() {
        vesto::test::BoxAnswerer answerer;
        TForm7 form;
        for (QSlider* bar : form.phaseBars()) QCOMPARE(bar->value(), 0);
        QCOMPARE(form.LableFineTone->text(), QStringLiteral("0"));
        QVERIFY(form.RadioButtonMotorHeating0->isChecked());
        for (QCheckBox* box :
             {form.CheckBoxCLAMP, form.CheckBoxSLOW, form.CheckBoxTEC, form.CheckBoxTrig})
            QVERIFY(!box->isChecked());
        QVERIFY(answerer.messages.isEmpty());
        QVERIFY(!QFile::exists(path_));  // nothing changed, nothing written
    }

    // Restoring goes through the controls' own handling: the label follows
    // the sliders, the boxes write their values back, a heating level warns.
    void theStartRestoresTheSavedOptions() {
        const QByteArray saved =
            "[Phase]\n1=3\n2=0\n3=0\n4=0\n5=0\n6=0\n7=0\n8=1\n\n[MotorHeating]\nValue=2\n\n"
            "[CLAMP]\nValue=1\n\n[Slowest Speed]\nValue=0\n\n[TEC Protect]\nValue=1\n";
        writeFile(saved);
        // Created ahead of the form because restoring level 2 shows its warning inside the
        // constructor.
        vesto::test::BoxAnswerer answerer;
        TForm7 form;
        // The sliders are base 4 digits with the first as the highest: 3 x 16384 + 1 = 49153.
        QCOMPARE(form.LableFineTone->text(), QStringLiteral("49153"));
        QVERIFY(form.RadioButtonMotorHeating2->isChecked());
        QVERIFY(!form.RadioButtonMotorHeating0->isChecked());
        QVERIFY(form.CheckBoxCLAMP->isChecked());
        QVERIFY(!form.CheckBoxSLOW->isChecked());
        QVERIFY(form.CheckBoxTEC->isChecked());
        QVERIFY(!form.CheckBoxTrig->isChecked());  // never kept
        QCOMPARE(answerer.messages, QStringList{kHeating100});
        // A byte for byte comparison, so section order and blank lines have to survive the write
        // back too.
        QCOMPARE(fileText(), saved);  // written back unchanged
    }

    void anUnknownHeatingLevelLeavesDisable() {
        writeFile("[MotorHeating]\nValue=7\n");
        vesto::test::BoxAnswerer answerer;
        TForm7 form;
        QVERIFY(form.RadioButtonMotorHeating0->isChecked());
        QVERIFY(!form.RadioButtonMotorHeating1->isChecked());
        QVERIFY(!form.RadioButtonMotorHeating2->isChecked());
        QVERIFY(answerer.messages.isEmpty());
        // The unknown 7 matches no button, so nothing is selected, warned about or written, and
        // the file keeps it.
        QCOMPARE(fileInteger("MotorHeating"), 7);
    }

    void eachBoxIsWrittenTheMomentItChanges() {
        TForm7 form;
        struct Step {
            QCheckBox* box;
            const char* section;
            int value;
        };
        const Step steps[] = {
            {form.CheckBoxCLAMP, "CLAMP", 1},     {form.CheckBoxSLOW, "Slowest Speed", 1},
            {form.CheckBoxTEC, "TEC Protect", 1}, {form.CheckBoxCLAMP, "CLAMP", 0},
            {form.CheckBoxTEC, "TEC Protect", 0},
        };
        for (const Step& step : steps) {
            step.box->click();
            QCOMPARE(fileInteger(step.section), step.value);
        }
        // CLAMP and TEC Protect were each written twice, yet appear once and in their first
        // position: a second write replaces the value in place.
        QCOMPARE(fileText(), QByteArray("[CLAMP]\nValue=0\n\n[Slowest Speed]\nValue=1\n\n"
                                        "[TEC Protect]\nValue=0\n"));
    }

    // The warning comes first; the level reaches the file once it is answered.
    void heatingLevelsWarnThenWrite() {
        TForm7 form;
        vesto::test::BoxAnswerer answerer;
        QList<int> valueWhileWarned;
        // Runs while a box is open and notes what the file holds at that moment.
        answerer.whileShown = [&] { valueWhileWarned << fileInteger("MotorHeating"); };

        // Level 0 is already selected at the start, so clicking it first would change nothing.
        // Going 2, 0, 1 makes all three clicks real changes.
        form.RadioButtonMotorHeating2->click();
        QCOMPARE(fileInteger("MotorHeating"), 2);
        form.RadioButtonMotorHeating0->click();
        QCOMPARE(fileInteger("MotorHeating"), 0);
        form.RadioButtonMotorHeating1->click();
        QCOMPARE(fileInteger("MotorHeating"), 1);

        QCOMPARE(answerer.messages, (QStringList{kHeating100, kHeating50}));
        // The first warning finds no value yet (-1), the second still finds the 0 of the click
        // before it. Level 0 itself opens no box.
        QCOMPARE(valueWhileWarned, (QList<int>{-1, 0}));
    }

    void phasesReachTheFileOnlyWhenSaved() {
        TForm7 form;
        const int phases[] = {3, 0, 1, 2, 0, 0, 3, 1};
        const auto bars = form.phaseBars();
        // The loop runs over the sliders, so phases needs an entry for each of them.
        for (std::size_t i = 0; i < bars.size(); ++i) bars[i]->setValue(phases[i]);
        // 3 x 16384 + 1 x 1024 + 2 x 256 + 3 x 4 + 1
        QCOMPARE(form.LableFineTone->text(), QStringLiteral("50701"));
        QVERIFY(!QFile::exists(path_));
        form.Button1->click();
        QCOMPARE(fileText(), QByteArray("[Phase]\n1=3\n2=0\n3=1\n4=2\n5=0\n6=0\n7=3\n8=1\n"));
    }

    void uncheckingTheTriggerSwitchesItOffAtOnce() {
        TForm7 form;
        QSignalSpy off(&form, &TForm7::triggerSwitchedOff);
        form.CheckBoxTrig->click();  // ticking sends nothing
        QCOMPARE(off.count(), 0);
        form.CheckBoxTrig->click();
        QCOMPARE(off.count(), 1);
        QVERIFY(!QFile::exists(path_));  // the trigger is never kept
    }
};

// The test class is declared in a .cpp file, so the output of moc has to be included below it.
QTEST_MAIN(Form7Test)
#include "form7_test.moc"
