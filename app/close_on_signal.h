#pragma once
// SIGINT and SIGTERM close the main window the ordinary way, so its close
// handler saves the settings before the program ends. The signal handler only
// writes a byte into a pipe; the GUI thread reads it and closes the window.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

class QSocketNotifier;

namespace vesto {

struct SignalSetupResult {
    bool installed = false;
    std::string message;  // why not
};

class CloseOnSignal : public QObject {
    Q_OBJECT
public:
    // One instance at a time; it restores the previous handlers when destroyed.
    explicit CloseOnSignal(QObject* parent = nullptr);
    ~CloseOnSignal() override;

    SignalSetupResult install(QWidget* window);
    // How many signals have been turned into a close so far.
    int closesRequested() const { return closes_; }

private:
    void onSignal();

    QPointer<QWidget> window_;
    QSocketNotifier* notifier_ = nullptr;
    int pipe_[2] = {-1, -1};
    bool installed_ = false;
    int closes_ = 0;
};

}  // namespace vesto
