#pragma once
// A spin box whose text may be more than a number: on Return, Enter or when
// it loses focus after an edit, the typed text is handed on as it stands
// (textEntered) for the owner to read, for example "45s" or "500ms"; a
// suffix left behind a unit typed over the value is dropped. The Up and
// Down keys step the value, and so does the wheel once the box has the
// focus.
#include <QSpinBox>

namespace vesto {

class TypedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TypedSpinBox(QWidget* parent = nullptr);

    // The value with the suffix, without valueChanged, and the typed text
    // replaced by it.
    void showValue(int value);

signals:
    void textEntered(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void enter();
};

}  // namespace vesto
