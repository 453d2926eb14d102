#pragma once
// Column handling for a table whose headings are cells of its own (no header
// bar to drag): the pointer on a column's right border (within a few pixels)
// drags its width, a double click there fits the column to its content; a
// column widens to fit an edited text, up to a limit; a cell whose text does
// not fit shows it whole as a tooltip; and the editor of a narrow cell opens
// wide enough to see what is typed.
#include <QObject>
#include <QPoint>

class QTableWidget;
class QTableWidgetItem;

namespace vesto {

class GridColumns : public QObject {
    Q_OBJECT
public:
    // The padding is added to each column's content width when fitted.
    GridColumns(QTableWidget* table, int padding);

    static constexpr int kBorderGrip = 3;       // pixels either side of a border
    static constexpr int kMinimumWidth = 12;    // a dragged column keeps this much
    static constexpr int kWidestFit = 360;      // an edit widens a column up to this
    static constexpr int kMinimumEditor = 220;  // the editor of a narrow cell

    // The column whose right border is at x (viewport pixels), or -1.
    int borderAt(int x) const;
    // The column fitted to its content plus the padding.
    void fitColumn(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemEdited(QTableWidgetItem* item);

    QTableWidget* table_;
    QObject* viewport_;
    int padding_;
    int dragged_ = -1;  // the column being resized
    int grip_ = 0;      // the pointer's distance from its border when pressed
};

}  // namespace vesto
