// The program entry: the windows and their creation order, the About box,
// and the message the program gives when there is no display.
#include <QAction>
#include <QCheckBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app_state.h"
#include "app/form1.h"
#include "app/form11.h"
#include "app/form_about.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "automation/color_wheel_run.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "files/form_fit_header.h"
#include "sim/simulator.h"

// Takes the program's windows through one life inside this process, then starts the built program
// as a child process to check its exit codes and output. Qt Test runs the slots in the order they
// are declared, and the window tests share the global form pointers, so creation has to stay first
// and destruction after the tests that use a form. The temporary folder holds the settings file
// written when the main window closes, and it is the working directory of the child processes.
class AppEntryTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The path has to be set before the main window closes, so that vesto.ini is written where
    // closeReadsForm7ThroughItsPointer looks for it.
    void initTestCase() {
        vesto::setSettingsFilePath(dir_.filePath("vesto.ini").toStdString());
        vesto::sim::setConnectedCameras("none");
    }
    void cleanupTestCase() { vesto::setSettingsFilePath(""); }

    void windowsAreCreatedInOrder() {
        QVERIFY(Form1 == nullptr);
        vesto::createWindows();
        const std::vector<std::string> expected{"Form1",      "TempForm",     "ColorWheelRun",
                                                "FormPlaner", "Form11",       "FormAbout",
                                                "Form7",      "Formfitheader"};
        QCOMPARE(vesto::windowCreationOrder(), expected);
        // QVERIFY leaves the function when it fails, so the lines below can follow these pointers.
        QVERIFY(Form1 && TempForm && ColorWheelRun && FormPlaner && Form11 && FormAbout && Form7 &&
                Formfitheader);
        QCOMPARE(Form1->objectName(), QString("Form1"));
        // Only the main window ends the program when it closes.
        QVERIFY(Form1->testAttribute(Qt::WA_QuitOnClose));
        // Qt sets WA_QuitOnClose on top-level windows by default, so a secondary window passes
        // here only once it has been cleared.
        for (QWidget* w : std::initializer_list<QWidget*>{TempForm, ColorWheelRun, FormPlaner,
                                                          Form11, FormAbout, Form7, Formfitheader})
            QVERIFY2(!w->testAttribute(Qt::WA_QuitOnClose), qPrintable(w->objectName()));
        // Nothing but the main window shows by itself.
        for (QWidget* w : std::initializer_list<QWidget*>{TempForm, FormPlaner, Form11, FormAbout,
                                                          Form7, Formfitheader})
            QVERIFY(!w->isVisible());
    }

    void helpAboutShowsTheAboutBox() {
        QVERIFY(FormAbout);
        QVERIFY(!FormAbout->isVisible());
        // trigger() runs the connected slot before it returns, so visibility can be tested at
        // once. The box must open without blocking: a modal exec() would hold the test here.
        Form1->About1->trigger();
        QVERIFY(FormAbout->isVisible());
        FormAbout->hide();
    }

    // Closing reads the advanced options through the global Form7.
    void closeReadsForm7ThroughItsPointer() {
        Form7->CheckBoxSLOW->setChecked(true);
        Form1->close();
        QFile f(dir_.filePath("vesto.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The text includes the line ends, so the key must follow its section line directly.
        // Slowest=1 comes from the box checked above.
        QVERIFY(text.contains("[SLOWEST]\nSlowest=1\n"));
        QVERIFY(text.contains("[TECPROTECT]\nTecProtect=0\n"));
    }

    void destroyClearsThePointers() {
        vesto::destroyWindows();
        QVERIFY(Form1 == nullptr);
        QVERIFY(Form7 == nullptr);
        QVERIFY(Formfitheader == nullptr);
    }

    void withoutDisplayTheProgramPointsToTheCommandLine() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // A test run may set this variable to offscreen, and the child would then start without
        // needing a display.
        env.remove("QT_QPA_PLATFORM");
        QProcess vesto;
        vesto.setProcessEnvironment(env);
        vesto.setWorkingDirectory(dir_.path());
        vesto.start(VESTO_PROGRAM, {});
        QVERIFY(vesto.waitForFinished(20000));
        // Qt aborts by itself when it can load no platform plugin, which would count as CrashExit.
        // A normal exit shows that the program dealt with the missing display itself.
        QCOMPARE(vesto.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vesto.exitCode(), 2);
        const QString message = QString::fromLocal8Bit(vesto.readAllStandardError());
        QVERIFY2(message.contains("vesto-cli scan"), qPrintable(message));
        QVERIFY(message.contains("vesto-cli --help"));
    }

    // --help and --version answer with or without a display; an argument
    // that Qt does not take is refused with the usage.
    void helpVersionAndUnknownOptions() {
        struct Case {
            QStringList args;
            bool display;
            int exitCode;
            const char* out;  // how standard output begins
            const char* err;  // what standard error holds
        };
        // The unknown option runs with a display because a missing display also exits with 2; the
        // code alone could not tell the two apart.
        const Case cases[] = {
            {{"--version"}, false, 0, "vesto " VESTO_VERSION "\n", ""},
            {{"--help"}, false, 0, "usage: vesto [--version]", ""},
            {{"-h"}, true, 0, "usage: vesto [--version]", ""},
            {{"--frames"}, true, 2, "", "vesto: unknown option \"--frames\"\nusage: vesto"},
        };
        for (const Case& c : cases) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            if (c.display)
                env.insert("QT_QPA_PLATFORM", "offscreen");
            else
                env.remove("QT_QPA_PLATFORM");
            QProcess vesto;
            vesto.setProcessEnvironment(env);
            vesto.setWorkingDirectory(dir_.path());
            vesto.start(VESTO_PROGRAM, c.args);
            QVERIFY(vesto.waitForFinished(20000));
            const QString args = c.args.join(' ');
            QCOMPARE(vesto.exitCode(), c.exitCode);
            const QString out = QString::fromLocal8Bit(vesto.readAllStandardOutput());
            const QString err = QString::fromLocal8Bit(vesto.readAllStandardError());
            // Any text starts with an empty string, so an empty expectation needs its own
            // isEmpty() test. The same holds for contains() on standard error below.
            QVERIFY2(*c.out ? out.startsWith(c.out) : out.isEmpty(), qPrintable(args + ": " + out));
            QVERIFY2(err.contains(c.err), qPrintable(args + ": " + err));
            if (!*c.err) QVERIFY2(err.isEmpty(), qPrintable(args + ": " + err));
        }
    }
};

QTEST_MAIN(AppEntryTest)
#include "app_entry_test.moc"
