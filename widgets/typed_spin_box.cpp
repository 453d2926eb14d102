#include "widgets/typed_spin_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace vesto {

TypedSpinBox::TypedSpinBox(QWidget* parent) : QSpinBox(parent) {
    setKeyboardTracking(false);
    setAccelerated(true);
    // The wheel belongs to the panel it sits in until the box is clicked.
    setFocusPolicy(Qt::StrongFocus);
}

void TypedSpinBox::showValue(int value) {
    const QSignalBlocker quiet(this);
    setValue(value);
    lineEdit()->setText(textFromValue(this->value()) + suffix());
    lineEdit()->setModified(false);
}

// Any short text of digits, separators, blanks and letters may be on its
// way to an exposure; the owner decides what it means.
QValidator::State TypedSpinBox::validate(QString& input, int&) const {
    if (input.size() > 24) return QValidator::Invalid;
    for (const QChar c : input)
        if (!c.isLetterOrNumber() && c != u'.' && c != u',' && c != u' ')
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void TypedSpinBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

// A wheel turned while scrolling the panel past the box leaves the exposure
// alone; once the box has the focus the wheel steps it.
void TypedSpinBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

void TypedSpinBox::focusOutEvent(QFocusEvent* event) {
    if (lineEdit()->isModified()) enter();
    QSpinBox::focusOutEvent(event);
}

// Selecting all in a spin box leaves its suffix: "45s" typed over "100 ms"
// reads "45s ms", and the unit typed is the one meant.
void TypedSpinBox::enter() {
    QString text = lineEdit()->text();
    const QString unit = suffix();
    if (!unit.isEmpty() && text.endsWith(unit)) {
        const QString typed = text.left(text.size() - unit.size()).trimmed();
        if (!typed.isEmpty() && typed.back().isLetter()) text = typed;
    }
    lineEdit()->setModified(false);
    emit textEntered(text);
}

}  // namespace vesto
