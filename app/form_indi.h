#pragma once
// The "INDI Camera…" dialog: the server's host and port, the cameras and
// filter wheels it offers, and Connect. Finding and connecting run while the
// dialog keeps answering; what they find or why they failed shows in its
// state line. Once the chosen devices are connected the session is handed
// to whoever opened the dialog, and the choice is kept for the next time.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vesto {
class IndiSession;
struct IndiChoice;
}  // namespace vesto

class TFormIndi : public QDialog {
    Q_OBJECT
public:
    explicit TFormIndi(QWidget* parent = nullptr);
    ~TFormIndi() override;

    QLineEdit* EditIndiHost;
    QSpinBox* EditIndiPort;
    QPushButton* ButtonIndiFind;
    QComboBox* ComboIndiCamera;
    QComboBox* ComboIndiWheel;  // first item: no filter wheel
    QPushButton* ButtonIndiConnect;
    QLabel* LabelIndiState;

    // Called once Connect has connected the devices: takes the session, or
    // leaves it and says why it cannot take it now (a camera is exposing);
    // the dialog then keeps it for Connect again.
    std::function<std::string(std::unique_ptr<vesto::IndiSession>&)> onOpened;

    // The remembered choice in the fields (the lists are filled by Find).
    void showChoice(const vesto::IndiChoice& choice);

public slots:
    void ButtonIndiFindClick();
    void ButtonIndiConnectClick();

private:
    void setBusy(bool busy);
    std::unique_ptr<vesto::IndiSession> found_;
    QString wantedCamera_, wantedWheel_;
};
