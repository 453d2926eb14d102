#include "widgets/numbered_status_bar.h"

#include <QFrame>
#include <QLabel>

namespace vesto {

NumberedStatusBar::NumberedStatusBar(const std::vector<int>& widths, QWidget* parent,
                                     const QString& panelPrefix)
    : QStatusBar(parent) {
    // The panels keep their widths; there is nothing to resize by hand.
    setSizeGripEnabled(false);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(panelPrefix + QString::number(i));
        label->setFixedWidth(widths[i]);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
    QLabel* label = panel(index);
    if (!label) return;
    label->setText(text);
    emit panelTextSet(index, text);
}

}  // namespace vesto
