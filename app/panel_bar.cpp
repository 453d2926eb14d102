#include "app/panel_bar.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "app/collapsible_panel.h"

namespace vesto {

PanelBar::PanelBar(QWidget* parent) : QScrollArea(parent) {
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A slim scroll bar leaves the panels their full body width when it shows.
    verticalScrollBar()->setStyleSheet("QScrollBar:vertical { width: 10px; }");
    setWidgetResizable(true);

    auto* column = new QWidget;
    column->setObjectName("UIGroupColumn");
    column_ = new QVBoxLayout(column);
    column_->setContentsMargins(2, 2, 2, 2);
    column_->setSpacing(3);
    column_->addStretch(1);
    setWidget(column);
}

void PanelBar::addPanel(CollapsiblePanel* panel) {
    // Keep the stretch last so the panels stay packed at the top.
    column_->insertWidget(column_->count() - 1, panel);
}

}  // namespace vesto
