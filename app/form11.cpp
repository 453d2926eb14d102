/*
 * Builds a top-level window whose single 5 x 5 table fills it edge to edge; the Qt::Window flag
 * keeps it a separate window even under a parent.
 */
#include "app/form11.h"

#include <QTableWidget>
#include <QVBoxLayout>
#include <Qt>

TForm11::TForm11(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Form11"));
    RzStringGrid1 = new QTableWidget(this);
    RzStringGrid1->setObjectName(QStringLiteral("RzStringGrid1"));
    RzStringGrid1->setColumnCount(5);
    RzStringGrid1->setRowCount(5);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzStringGrid1);
}
