// Capture plans in the running program: Start in the planner, the supervisor
// tick that finds "Begin" and runs the plan inside itself, the frames it
// clicks and saves under the planner's names, the settings it leaves on the
// main window, Force STOP during a multi-pass plan, and a plan a crash
// interrupted, offered at the next start and carried on from its journal.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "automation/form_planer.h"
#include "automation/plan_journal.h"
#include "automation/plan_run.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "tests/automation/box_answerer.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

std::function<void()> duringWait;

void pumpWithHook() {
    QCoreApplication::processEvents();
    if (duringWait) duringWait();
}

}  // namespace

class Form1PlanTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    vesto::VirtualClock clock_;

    QTableWidget* grid() const { return FormPlaner->Grid1; }
    void setLine(int row, const char* bin, const char* exp, const char* repeat, const char* cfw,
                 const char* delay) {
        grid()->item(row, 1)->setCheckState(Qt::Checked);
        const char* cells[] = {bin, exp, repeat, cfw, delay};
        for (int i = 0; i < 5; ++i) grid()->item(row, 2 + i)->setText(cells[i]);
    }
    QStringList framesOnDisk() const {
        return QDir(dir_->path()).entryList({"*.fit"}, QDir::Files, QDir::Name);
    }
    void start(const char* name) {
        FormPlaner->ButtonFolder->setText(dir_->path() + "/");
        FormPlaner->EditName->setText(name);
        QTest::mouseClick(FormPlaner->ButtonSTART, Qt::LeftButton);
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Begin"));
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vesto::setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        vesto::setSystemClock(&clock_);
        vesto::setMessagePump(pumpWithHook);
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        vesto::sim::setConnectedCameras("all");
        duringWait = nullptr;
        vesto::createWindows();
        Form1->Timer1->stop();
        Form1->MNVX31E->trigger();
    }
    void cleanup() {
        duringWait = nullptr;
        vesto::destroyWindows();
        vesto::setMessagePump(nullptr);
        vesto::setSystemClock(nullptr);
        vesto::sim::resetSimulator();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    void theTickRunsAStartedPlanToItsEnd() {
        setLine(1, "2", "1.5", "2", "2", "5");
        setLine(3, "1", "1", "1", "0", "0");
        FormPlaner->CheckBoxHighSpeed->setChecked(true);
        start("M31");
        QStringList progress;
        bool userCouldStart = false;
        duringWait = [&] {
            const QString text = FormPlaner->StatusBar1->panelText(1);
            if (progress.isEmpty() || progress.back() != text) progress << text;
            // While it runs, the user cannot start exposures of their own (the
            // Capture panel opens only to its own exposure's STOP).
            if (FormPlaner->PlanStatus() == "Capture..." &&
                (Form1->UIPreview->isEnabled() || Form1->UIFocus->isEnabled() ||
                 FormPlaner->ButtonSTART->isEnabled()))
                userCouldStart = true;
        };
        const std::uint64_t begin = clock_.nowMs();
        Form1->Timer1Timer();
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Done"));
        QVERIFY(!userCouldStart);
        QCOMPARE(framesOnDisk(),
                 QStringList({"M31-1-1s-0-C2.fit", "M31-1-1s-1-C2.fit", "M31-3-1000ms-0-C0.fit"}));
        QVERIFY(progress.contains("CAP1 2of2 Loop:1"));
        QVERIFY(progress.contains("CAP3 1of1 Loop:1"));
        QVERIFY(FormPlaner->StatusBar1->panelText(2).startsWith("Free:"));
        QVERIFY(FormPlaner->StatusBar1->panelText(2).endsWith("MB"));
        // The wheel wait (14 s), two 1 s frames with 5 s after each, a 1 s frame.
        QVERIFY(clock_.nowMs() - begin >= 14000 + 2 * 6000 + 1000);
        // The plan's last settings stay on the main window.
        QVERIFY(Form1->RadioButtonBin11->isChecked());
        QCOMPARE(Form1->ButtonUnitCapture->text(), QStringLiteral("ms"));
        QCOMPARE(Form1->CaptureExpBar->value(), 1000);
        QVERIFY(Form1->CheckBoxSpeed->isChecked());
        QVERIFY(Form1->UICapture->isOpen() && !Form1->UIPreview->isOpen());
        QVERIFY(Form1->UICapture->isEnabled() && FormPlaner->ButtonSTART->isEnabled());
        QCOMPARE(grid()->item(1, 4)->background().color(), QColor(80, 50, 0));
        QVERIFY(!QFile::exists(dir_->filePath("Script.journal")));
    }

    void forceStopEndsAMultiPassPlanAfterTheFrameInHand() {
        setLine(1, "1", "1", "1", "0", "0");
        setLine(2, "1", "60", "10", "0", "2");
        FormPlaner->CheckBoxLoop->click();
        FormPlaner->SpinLoop->setValue(4);
        start("M42");
        bool pressed = false;
        duringWait = [&] {
            // Force STOP in the first frame of line 2; the next tick passes it
            // to the running exposure.
            if (pressed || FormPlaner->StatusBar1->panelText(1) != "CAP2 1of10 Loop:1" ||
                !App.ExposureBusy)
                return;
            pressed = true;
            FormPlaner->ButtonSTOP->click();
            Form1->Timer1Timer();
        };
        Form1->Timer1Timer();
        QVERIFY(pressed);
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Done"));
        QCOMPARE(framesOnDisk(),
                 QStringList({"M42-1-1000ms-0-C0-Loop0.fit", "M42-2-60s-0-C0-Loop0.fit"}));
        QCOMPARE(grid()->item(2, 3)->background().color(), QColor(100, 100, 0));
        QCOMPARE(grid()->item(1, 3)->background().color(), QColor(80, 50, 0));
    }

    // With a camera whose exposure STOP can end, the tick's relay cuts the
    // frame in hand short; it is still downloaded and saved, and says so.
    void forceStopCutsTheFrameInHandShort() {
        Form1->ScanCamera1->trigger();
        Form1->MNVX42->trigger();
        QCOMPARE(QString::fromStdString(App.ModelName), QStringLiteral("NVX42"));
        setLine(1, "4", "60", "3", "0", "0");
        start("M33");
        const std::uint64_t begin = clock_.nowMs();
        bool pressed = false;
        duringWait = [&] {
            if (pressed || !App.ExposureBusy || clock_.nowMs() - begin < 5000) return;
            pressed = true;
            FormPlaner->ButtonSTOP->click();
            Form1->Timer1Timer();
        };
        Form1->Timer1Timer();
        QVERIFY(pressed);
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Done"));
        QCOMPARE(framesOnDisk(), QStringList({"M33-1-60s-0-C0.fit"}));
        QFile cut(dir_->filePath("M33-1-60s-0-C0.fit"));
        QVERIFY(cut.open(QIODevice::ReadOnly));
        QVERIFY(cut.readAll().contains("Exposure ended by STOP after"));
    }

    // The tick passes a plan on only for the models it works for.
    void aStartedPlanWaitsForAModelTheTickWorksFor() {
        setLine(1, "1", "1", "1", "0", "0");
        Form1->ScanCamera1->trigger();
        Form1->MNVX68->trigger();
        QCOMPARE(QString::fromStdString(App.ModelName), QStringLiteral("NVX68"));
        start("M45");
        for (int tick = 0; tick < 3; ++tick) Form1->Timer1Timer();
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Begin"));
        QVERIFY(framesOnDisk().isEmpty());
        Form1->ScanCamera1->trigger();
        Form1->MNVX42->trigger();
        Form1->Timer1Timer();
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Done"));
        QCOMPARE(framesOnDisk(), QStringList({"M45-1-1000ms-0-C0.fit"}));
    }

    void aPlanWithNoUsedLineOnlyEnds() {
        start("none");
        Form1->Timer1Timer();
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Done"));
        QVERIFY(framesOnDisk().isEmpty());
    }

    // A run killed after two frames of four: the next start offers the rest.
    void anInterruptedPlanIsOfferedAndCarriedOn() {
        setLine(1, "1", "1", "4", "0", "0");
        start("M1");
        // What a run that died after its second frame leaves: the journal, the
        // frames and a temporary file it was writing.
        const vesto::PlanScript script =
            vesto::loadPlanScript(vesto::IniFile::load(TFormPlaner::scriptPath()));
        {
            vesto::PlanJournal journal;
            QVERIFY(!journal.start(TFormPlaner::journalPath(), script).failed());
            for (int j = 0; j < 2; ++j) {
                const QString path = dir_->filePath(QString("M1-1-1000ms-%1-C0.fit").arg(j));
                QFile frame(path);
                QVERIFY(frame.open(QIODevice::WriteOnly));
                frame.write("saved before");
                journal.saved(j, path.toStdString());
            }
        }
        QFile part(dir_->filePath(".M1-1-1000ms-2-C0.fit.Ab3dE6gH.part"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.close();
        FormPlaner->setPlanStatus("Done");

        QStringList asked;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            asked << box->windowTitle() + ": " + box->text();
            box->button(QMessageBox::Yes)->click();
        });
        answer.start(5);
        FormPlaner->offerResume();
        answer.stop();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith("Please confirm it: A capture plan was interrupted after 2 "
                                     "of 4 frames"),
                 qPrintable(asked[0]));
        QCOMPARE(FormPlaner->PlanStatus(), QStringLiteral("Begin"));
        Form1->Timer1Timer();
        QCOMPARE(framesOnDisk(), QStringList({"M1-1-1000ms-0-C0.fit", "M1-1-1000ms-1-C0.fit",
                                              "M1-1-1000ms-2-C0.fit", "M1-1-1000ms-3-C0.fit"}));
        QFile first(dir_->filePath("M1-1-1000ms-0-C0.fit"));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("saved before"));  // not taken again
        QVERIFY(!part.exists());
        QVERIFY(!QFile::exists(dir_->filePath("Script.journal")));
    }
};

QTEST_MAIN(Form1PlanTest)
#include "form1_plan_test.moc"
