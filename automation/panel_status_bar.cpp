/*
 * Builds a row of sunken, fixed-width labels and reads or writes their texts by index, with every
 * access going through one range check.
 */
#include "automation/panel_status_bar.h"

#include <QFrame>
#include <QLabel>

namespace vesto {

PanelStatusBar::PanelStatusBar(std::initializer_list<int> widths, QWidget* parent)
    : QStatusBar(parent) {
    // The windows that hold these bars have a fixed size.
    setSizeGripEnabled(false);
    int index = 0;
    for (int width : widths) {
        // The bar is the label's Qt parent and deletes it; panels_ only points to it, in index
        // order.
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(index++));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(width);
        addWidget(label);
        panels_.push_back(label);
    }
}

// Gives null for -1 or for panelCount(), and both text functions rely on that.
QLabel* PanelStatusBar::panel(int index) const {
    if (index < 0 || index >= panelCount()) return nullptr;
    return panels_[static_cast<std::size_t>(index)];
}

QString PanelStatusBar::panelText(int index) const {
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    if (QLabel* label = panel(index)) label->setText(text);
}

}  // namespace vesto
