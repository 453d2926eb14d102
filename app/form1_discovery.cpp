// Camera discovery: which of the known cameras answer, marked in the Camera
// menu and shown with their firmware version in the window title.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "app/discovery_table.h"
#include "app/form1.h"
#include "app/model_table.h"
#include "driver/camera_driver.h"

void TForm1::DisableModelItems() {
    for (QAction* item : modelItems_)
        if (!vesto::keptByDisableModelItems(item->objectName().toStdString()))
            item->setEnabled(false);
}

// Every camera that answers stays open; when several answer, the title
// shows the last one in probe order.
void TForm1::DiscoverCameras() {
    modelAnswered_.fill(false);
    DisableModelItems();
    for (const vesto::PlainCaption& plain : vesto::kPlainCaptions)
        if (QAction* item = modelItem(plain.item)) item->setText(plain.caption);
    for (const vesto::ProbeRow& row : vesto::kProbeTable) {
        if (vesto::openCamera(row.device) != 1) continue;
        QAction* item = modelItem(row.item);
        if (!item) continue;
        const auto at = std::find(modelItems_.begin(), modelItems_.end(), item);
        if (at != modelItems_.end())
            modelAnswered_[static_cast<std::size_t>(at - modelItems_.begin())] = true;
        item->setEnabled(true);
        item->setText(row.tag);
        const std::string title =
            vesto::App.TitleText + row.tag + " FW Version" + vesto::FirmwareText(row.device);
        setWindowTitle(QString::fromStdString(title));
    }
    for (QAction* item : modelItems_) updateModelHint(item);
}

// A greyed model item says why when the pointer rests on it.
void TForm1::connectModelHints() {
    Camera1->setToolTipsVisible(true);
    for (QAction* item : modelItems_) {
        connect(item, &QAction::enabledChanged, this, [this, item] { updateModelHint(item); });
        updateModelHint(item);
    }
}

void TForm1::updateModelHint(QAction* item) {
    const auto at = std::find(modelItems_.begin(), modelItems_.end(), item);
    const bool answered = at != modelItems_.end() &&
                          modelAnswered_[static_cast<std::size_t>(at - modelItems_.begin())];
    if (item->isEnabled())
        item->setToolTip(QString());
    else if (cameraMenuLocked_)
        item->setToolTip("Not available while an exposure is running.");
    else if (answered)
        item->setToolTip(
            "Connected, but another camera is chosen. Choose Scan Camera to make every connected "
            "camera available again.");
    else
        item->setToolTip("Not connected. Choose Scan Camera to look for it again.");
}

void TForm1::ScanCamera1Click() {
    DiscoverCameras();
}
