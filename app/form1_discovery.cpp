// Camera discovery: which of the known cameras answer, marked in the Camera
// menu and shown with their firmware version in the window title.
#include <QAction>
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
    DisableModelItems();
    for (const vesto::PlainCaption& plain : vesto::kPlainCaptions)
        if (QAction* item = modelItem(plain.item)) item->setText(plain.caption);
    for (const vesto::ProbeRow& row : vesto::kProbeTable) {
        if (vesto::openCamera(row.device) != 1) continue;
        QAction* item = modelItem(row.item);
        if (!item) continue;
        item->setEnabled(true);
        item->setText(row.tag);
        const std::string title =
            vesto::App.TitleText + row.tag + " FW Version" + vesto::FirmwareText(row.device);
        setWindowTitle(QString::fromStdString(title));
    }
}

void TForm1::ScanCamera1Click() {
    DiscoverCameras();
}
