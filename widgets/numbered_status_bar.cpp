#include "widgets/numbered_status_bar.h"

#include <QFrame>
#include <QLabel>

namespace vesto {

NumberedStatusBar::NumberedStatusBar(const std::vector<int>& widths, QWidget* parent,
                                     const QString& panelPrefix, LastPanel last)
    : QStatusBar(parent) {
    // The panels keep their widths; there is nothing to resize by hand.
    setSizeGripEnabled(false);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(panelPrefix + QString::number(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const bool stretches = last == LastPanel::TakesTheRest && i + 1 == widths.size();
        if (stretches) {
            // A long text must not widen the window: the label asks for no
            // more than its width and is given what the bar has left.
            label->setMinimumWidth(widths[i]);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            addWidget(label, 1);
        } else {
            label->setFixedWidth(widths[i]);
            addWidget(label);
        }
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
    label->setToolTip(text);
    emit panelTextSet(index, text);
}

}  // namespace vesto
