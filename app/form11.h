#pragma once
// A window holding one 5 x 5 string grid. It is created with the others at
// start and never shown.
#include <QWidget>

class QTableWidget;

class TForm11 : public QWidget {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);

    QTableWidget* RzStringGrid1;
};
