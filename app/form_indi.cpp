/*
 * Runs a device choice in two steps that share one session. Find reaches the server, lists its
 * cameras and wheels and keeps the session in found_; Connect opens the chosen devices on that
 * same session and offers it to onOpened. wantedCamera_ and wantedWheel_ carry the selection
 * across a refill of the lists. Both handlers switch the controls off through setBusy while they
 * work, and must switch them on again on each way out. Only a session that was taken over leads to
 * the choice being saved.
 */
#include "app/form_indi.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/main_settings.h"
#include "automation/indi_session.h"

namespace {

const QString kNoWheel = QStringLiteral("(no filter wheel)");

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The item with this text, else the first one.
void pick(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    // In an empty list index 0 selects nothing, so a search without cameras needs no special case.
    box->setCurrentIndex(at >= 0 ? at : 0);
}

}  // namespace

TFormIndi::TFormIndi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormIndi"));
    setWindowTitle(QStringLiteral("INDI Camera"));
    setModal(false);

    EditIndiHost = new QLineEdit(this);
    EditIndiHost->setObjectName(QStringLiteral("EditIndiHost"));
    EditIndiPort = new QSpinBox(this);
    EditIndiPort->setObjectName(QStringLiteral("EditIndiPort"));
    EditIndiPort->setRange(1, 65535);
    ButtonIndiFind = new QPushButton(QStringLiteral("Find Devices"), this);
    ButtonIndiFind->setObjectName(QStringLiteral("ButtonIndiFind"));
    ComboIndiCamera = new QComboBox(this);
    ComboIndiCamera->setObjectName(QStringLiteral("ComboIndiCamera"));
    ComboIndiWheel = new QComboBox(this);
    ComboIndiWheel->setObjectName(QStringLiteral("ComboIndiWheel"));
    ButtonIndiConnect = new QPushButton(QStringLiteral("Connect"), this);
    ButtonIndiConnect->setObjectName(QStringLiteral("ButtonIndiConnect"));
    // Stays off until setBusy finds both a session and a camera to connect.
    ButtonIndiConnect->setEnabled(false);
    LabelIndiState = new QLabel(this);
    LabelIndiState->setObjectName(QStringLiteral("LabelIndiState"));
    LabelIndiState->setWordWrap(true);
    LabelIndiState->setMinimumWidth(320);

    auto* server = new QHBoxLayout;
    server->addWidget(EditIndiHost, 1);
    server->addWidget(EditIndiPort);
    server->addWidget(ButtonIndiFind);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server:"), server);
    form->addRow(QStringLiteral("Camera:"), ComboIndiCamera);
    form->addRow(QStringLiteral("Filter wheel:"), ComboIndiWheel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonIndiConnect);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelIndiState);
    layout->addLayout(buttons);

    connect(ButtonIndiFind, &QPushButton::clicked, this, &TFormIndi::ButtonIndiFindClick);
    connect(ButtonIndiConnect, &QPushButton::clicked, this, &TFormIndi::ButtonIndiConnectClick);
    // Puts the default server in the fields; a later showChoice replaces it with a remembered one.
    showChoice(vesto::IndiChoice{});
}

// Defined here because the header only forward-declares IndiSession, and found_ needs the complete
// type to delete it.
TFormIndi::~TFormIndi() = default;

void TFormIndi::showChoice(const vesto::IndiChoice& choice) {
    EditIndiHost->setText(qs(choice.endpoint.host));
    EditIndiPort->setValue(choice.endpoint.port);
    // The names are only noted here. The lists do not change until the next Find, which looks
    // these names up.
    wantedCamera_ = qs(choice.camera);
    wantedWheel_ = qs(choice.wheel);
}

void TFormIndi::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{EditIndiHost, EditIndiPort, ButtonIndiFind,
                                                      ComboIndiCamera, ComboIndiWheel})
        w->setEnabled(!busy);
    // Connect depends on more than busy, so found_ must have its final value before setBusy(false)
    // is called.
    ButtonIndiConnect->setEnabled(!busy && found_ && ComboIndiCamera->count() > 0);
}

void TFormIndi::ButtonIndiFindClick() {
    const vesto::indi::Endpoint endpoint{EditIndiHost->text().trimmed().toStdString(),
                                         EditIndiPort->value()};
    if (endpoint.host.empty()) {
        LabelIndiState->setText(QStringLiteral("Type the name or address of the INDI server"));
        return;
    }
    // Clearing the lists below loses the selection, so it is noted first. After a failed Find the
    // lists are empty, and the names noted earlier stay wanted.
    if (!ComboIndiCamera->currentText().isEmpty()) wantedCamera_ = ComboIndiCamera->currentText();
    if (ComboIndiWheel->currentIndex() > 0) wantedWheel_ = ComboIndiWheel->currentText();
    // The old session goes before the new attempt, so a failed Find leaves nothing to connect to
    // and Connect stays off.
    found_.reset();
    ComboIndiCamera->clear();
    ComboIndiWheel->clear();
    setBusy(true);
    LabelIndiState->setText(QStringLiteral("Connecting to %1...").arg(qs(endpointText(endpoint))));
    auto session = std::make_unique<vesto::IndiSession>();
    const std::string refused = session->reach(endpoint);
    // An empty text means success; otherwise it is the reason, shown as it stands. The local
    // session ends with this return.
    if (!refused.empty()) {
        LabelIndiState->setText(qs(refused));
        setBusy(false);
        return;
    }
    int cameras = 0, wheels = 0;
    // Must be the first item: index 0 means no wheel wherever the index is tested, and pick falls
    // back to it.
    ComboIndiWheel->addItem(kNoWheel);
    for (const vesto::indi::DeviceInfo& d : session->client().devices()) {
        // The two tests are independent, so a device that is both camera and wheel appears in both
        // lists.
        if (d.camera) ComboIndiCamera->addItem(qs(d.name)), ++cameras;
        if (d.wheel) ComboIndiWheel->addItem(qs(d.name)), ++wheels;
    }
    pick(ComboIndiCamera, wantedCamera_);
    pick(ComboIndiWheel, wantedWheel_);
    // The server's text is filled in last, so a "%2" inside it could not be taken for a place
    // marker.
    LabelIndiState->setText(cameras == 0
                                ? QStringLiteral("The INDI server at %1 offers no camera")
                                      .arg(qs(endpointText(endpoint)))
                                : QStringLiteral("%1 camera(s) and %2 filter wheel(s) on %3")
                                      .arg(cameras)
                                      .arg(wheels)
                                      .arg(qs(endpointText(endpoint))));
    // Without a camera the session is not kept and ends with this function. The move has to come
    // before setBusy, which reads found_.
    if (cameras > 0) found_ = std::move(session);
    setBusy(false);
}

void TFormIndi::ButtonIndiConnectClick() {
    if (!found_) return;
    vesto::IndiChoice choice;
    // The server Find reached, even if the fields were edited since.
    choice.endpoint = found_->endpoint();
    choice.camera = ComboIndiCamera->currentText().toStdString();
    // For index 0 the wheel keeps its default, so the text of the "no filter wheel" item never
    // passes for a device name.
    if (ComboIndiWheel->currentIndex() > 0)
        choice.wheel = ComboIndiWheel->currentText().toStdString();
    setBusy(true);
    LabelIndiState->setText(QStringLiteral("Connecting %1...").arg(qs(choice.camera)));
    const std::string refused = found_->open(choice);
    // found_ is kept on a refusal, so Connect comes on again and can be retried without another
    // Find.
    if (!refused.empty()) {
        LabelIndiState->setText(qs(refused));
        setBusy(false);
        return;
    }
    // onOpened gets the pointer by reference and may leave the session in it. A non-empty answer
    // means it did; nothing is saved then and Connect can be pressed again.
    if (onOpened) {
        if (std::string busy = onOpened(found_); !busy.empty()) {
            LabelIndiState->setText(qs(busy));
            setBusy(false);
            return;
        }
    }
    // Leaves found_ null even when no onOpened is set; another Connect then needs a new Find.
    found_.reset();
    setBusy(false);
    // The file is read afresh just before the change, so settings written since the dialog was
    // opened are not overwritten with older ones.
    vesto::IniFile ini = vesto::IniFile::load(vesto::settingsFilePath());
    vesto::writeIndiChoice(ini, choice);
    // A settings file that cannot be written costs only the remembered choice.
    const vesto::IniSaveResult saved = ini.save(vesto::settingsFilePath());
    if (saved.written) {
        LabelIndiState->setText(QStringLiteral("Connected to %1").arg(qs(choice.camera)));
        hide();
    } else {
        // The dialog stays open here, since hiding it would hide the message too.
        LabelIndiState->setText(QStringLiteral("Connected to %1; the choice is not remembered: %2")
                                    .arg(qs(choice.camera), qs(saved.message)));
    }
}
