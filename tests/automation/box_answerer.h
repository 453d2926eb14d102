#pragma once
// Answers the program's message boxes as a user would, with OK, and keeps
// what each said ("caption: text") and what the test wanted to see while
// the box was up.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace vesto::test {

class BoxAnswerer : public QObject {
public:
    QStringList messages;
    // Called while a box is shown, before it is answered.
    std::function<void()> whileShown;

    BoxAnswerer() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            messages << box->windowTitle() + ": " + box->text();
            if (whileShown) whileShown();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace vesto::test
