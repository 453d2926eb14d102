/*
 * Stacks a title button over a body widget and shows or hides the body. Clicks, open() and close()
 * all go through setOpen, which keeps open_, the body's visibility and the arrow in step.
 */
#include "app/collapsible_panel.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace vesto {

CollapsiblePanel::CollapsiblePanel(const QString& caption, QWidget* parent)
    : QWidget(parent), title_(new QToolButton(this)), body_(new QWidget(this)) {
    title_->setObjectName("PanelTitle");
    title_->setText(caption);
    title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title_->setAutoRaise(false);
    title_->setFixedHeight(22);
    title_->setFocusPolicy(Qt::NoFocus);
    body_->setObjectName("PanelBody");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addWidget(body_);
    // The fixed vertical policy ties the panel to its layout's height: with a body height of 200
    // it is 222 open and 22 closed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(title_, &QToolButton::clicked, this, [this] { setOpen(!open_); });
    // Called directly because open_ is already true, so setOpen(true) would return without setting
    // the arrow.
    updateArrow();
}

QString CollapsiblePanel::caption() const {
    return title_->text();
}

void CollapsiblePanel::setCaption(const QString& caption) {
    title_->setText(caption);
}

void CollapsiblePanel::setCaptionFont(const QFont& font) {
    title_->setFont(font);
}

QFont CollapsiblePanel::captionFont() const {
    return title_->font();
}

// Controls placed with setGeometry give the layout no size, so the height must be given here.
void CollapsiblePanel::setBodyHeight(int height) {
    body_->setFixedHeight(height);
}

void CollapsiblePanel::open() {
    setOpen(true);
}

void CollapsiblePanel::close() {
    setOpen(false);
}

void CollapsiblePanel::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    body_->setVisible(open);
    updateArrow();
    // Emitted last, so a slot finds the body shown and isOpen() true.
    if (open) emit opened();
}

void CollapsiblePanel::updateArrow() {
    title_->setArrowType(open_ ? Qt::DownArrow : Qt::RightArrow);
}

}  // namespace vesto
