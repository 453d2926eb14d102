#pragma once
// The small window shown while the filter wheel turns; the wait loop moves
// its progress bar and closes it.
#include <QDialog>

class QLabel;
class QProgressBar;

class TColorWheelRun : public QDialog {
    Q_OBJECT
public:
    explicit TColorWheelRun(QWidget* parent = nullptr);

    QLabel* Label1;
    QProgressBar* ProgressBar1;  // 0-100
};
