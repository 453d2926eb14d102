#include "widgets/grid_columns.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>
#include <algorithm>

namespace vesto {
namespace {

// Opens an editor at least kMinimumEditor wide over a narrow cell, inside
// the viewport.
class WideEditorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        QRect r = editor->geometry();
        const int viewportWidth = editor->parentWidget() ? editor->parentWidget()->width() : 0;
        const int wanted = std::max(r.width(), GridColumns::kMinimumEditor);
        r.setWidth(viewportWidth > 0 ? std::min(wanted, std::max(r.width(), viewportWidth - r.x()))
                                     : wanted);
        editor->setGeometry(r);
    }
};

}  // namespace

GridColumns::GridColumns(QTableWidget* table, int padding)
    : QObject(table), table_(table), viewport_(table->viewport()), padding_(padding) {
    viewport_->installEventFilter(this);
    table_->viewport()->setMouseTracking(true);
    table_->setItemDelegate(new WideEditorDelegate(table_));
    table_->horizontalHeader()->setMinimumSectionSize(kMinimumWidth);
    connect(table_, &QTableWidget::itemChanged, this, &GridColumns::itemEdited);
}

int GridColumns::borderAt(int x) const {
    for (int column = 0; column < table_->columnCount(); ++column) {
        const int right = table_->columnViewportPosition(column) + table_->columnWidth(column);
        if (std::abs(x - right) <= kBorderGrip) return column;
    }
    return -1;
}

void GridColumns::fitColumn(int column) {
    table_->resizeColumnToContents(column);
    table_->setColumnWidth(column, table_->columnWidth(column) + padding_);
}

// A text wider than its column widens it, up to kWidestFit; the rest shows
// in the tooltip. A column is never narrowed here: a width the user dragged
// stays until the text needs more.
void GridColumns::itemEdited(QTableWidgetItem* item) {
    const int column = item->column();
    const int needed = table_->fontMetrics().horizontalAdvance(item->text()) +
                       2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8 +
                       padding_;
    if (needed > table_->columnWidth(column))
        table_->setColumnWidth(column, std::min(needed, kWidestFit));
}

bool GridColumns::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address only: while the table is taken down its viewport
    // still sends events, and the table must not be asked anything then.
    if (watched != viewport_) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            const int x = move->position().toPoint().x();
            if (dragged_ >= 0) {
                const int left = table_->columnViewportPosition(dragged_);
                table_->setColumnWidth(dragged_, std::max(kMinimumWidth, x - grip_ - left));
                return true;
            }
            if (borderAt(x) >= 0)
                table_->viewport()->setCursor(Qt::SplitHCursor);
            else
                table_->viewport()->unsetCursor();
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton) return false;
            const int x = press->position().toPoint().x();
            dragged_ = borderAt(x);
            if (dragged_ < 0) return false;
            // The border keeps its place under the pointer.
            grip_ = x - table_->columnViewportPosition(dragged_) - table_->columnWidth(dragged_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (dragged_ < 0) return false;
            dragged_ = -1;
            return true;
        case QEvent::MouseButtonDblClick: {
            const int column = borderAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            if (column < 0) return false;
            dragged_ = -1;
            fitColumn(column);
            return true;
        }
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QTableWidgetItem* item = table_->itemAt(help->pos());
            const QRect cell = item ? table_->visualItemRect(item) : QRect();
            const int textWidth = item ? table_->fontMetrics().horizontalAdvance(item->text()) : 0;
            // Shown only when the cell cuts its text short.
            if (item && !item->text().isEmpty() && textWidth + 8 > cell.width())
                QToolTip::showText(help->globalPos(), item->text(), table_->viewport(), cell);
            else
                QToolTip::hideText();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace vesto
