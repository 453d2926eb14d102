// The program entry: checks for a display, sets up the application, creates
// the windows in their order and runs the message loop until Form1 closes.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "app/close_on_signal.h"
#include "app/form1.h"
#include "app/windows.h"
#include "automation/form_planer.h"
#include "platform/clock.h"
#include "platform/command_line.h"

#ifndef VESTO_VERSION
#define VESTO_VERSION "unknown"
#endif

namespace {

// The window program takes no arguments of its own besides these; Qt's
// options (-platform NAME, -style NAME, ...) are Qt's.
constexpr vesto::CliProgram kProgram{
    "vesto",
    VESTO_VERSION,
    "[--version] [Qt options, e.g. -platform offscreen]",
    "the capture program for cooled astronomical CCD cameras: Preview, Focus and Capture with "
    "the simulated cameras of every model",
    {},
    "Without a screen, vesto-cli does the same work: vesto-cli --help lists its commands.",
};

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void showErrorBox(const QString& message) {
    QMessageBox::critical(nullptr, "VESTO", message);
}

// A problem that escapes an event handler ends that handler and is shown;
// the program runs on.
class VestoApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            showErrorBox(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            showErrorBox(QString());
        }
        return false;
    }
};

void pumpQtMessages() {
    QCoreApplication::processEvents();
}

int run(QApplication& app) {
    vesto::setMessagePump(pumpQtMessages);
    vesto::createWindows();
    Form1->show();
    // A plan a crash or a power cut interrupted is offered for resuming once
    // the window is up.
    QTimer::singleShot(0, FormPlaner, [] { FormPlaner->offerResume(); });

    vesto::CloseOnSignal closeOnSignal;
    if (const vesto::SignalSetupResult r = closeOnSignal.install(Form1); !r.installed)
        std::fprintf(stderr, "vesto: SIGINT/SIGTERM will not save the settings (%s)\n",
                     r.message.c_str());

    const int code = app.exec();
    vesto::setMessagePump(nullptr);
    vesto::destroyWindows();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = vesto::answerHelpOrVersion(kProgram, argc, argv))
        return *answered;
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs(
            "vesto: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "To work without a screen use the command-line program vesto-cli, for example:\n"
            "  vesto-cli scan      list the cameras that answer\n"
            "  vesto-cli --help    all commands\n"
            "Or run this window program under a virtual display: xvfb-run -a vesto\n",
            stderr);
        return 2;
    }
    VestoApplication app(argc, argv);
    // Qt has taken its own options out; anything left is unknown.
    if (argc > 1) return vesto::reportUnknownOption(kProgram, argv[1]);
    // Whatever reaches the entry is shown the same way; then the program ends.
    try {
        return run(app);
    } catch (const std::exception& e) {
        showErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showErrorBox(QString());
    }
    vesto::setMessagePump(nullptr);
    return 1;
}
