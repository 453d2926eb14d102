#include "app/numbered_status_bar.h"

#include <QLabel>

namespace vesto {

NumberedStatusBar::NumberedStatusBar(const std::vector<int>& widths, QWidget* parent)
    : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setFixedWidth(widths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        panels_.push_back(label);
    }
}

QLabel* NumberedStatusBar::panel(int index) const {
    if (index < 0 || index >= panelCount()) return nullptr;
    return panels_[static_cast<std::size_t>(index)];
}

QString NumberedStatusBar::panelText(int index) const {
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void NumberedStatusBar::setPanelText(int index, const QString& text) {
    if (QLabel* label = panel(index)) label->setText(text);
}

}  // namespace vesto
