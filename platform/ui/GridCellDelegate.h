#pragma once

#include <QStyledItemDelegate>

namespace platform::ui {

// The cells of the data grids: drawn as the style draws item views, and a cell whose text its
// column cuts (the style ends it with an ellipsis, or leaves lines out) shows the whole text as
// its tool tip, so that a long text can be read without widening the column or printing the
// list. A cell that shows its text whole has no tip; a tip the model gives a cell is its own.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the cell drawn with `option` (filled by initStyleOption) shows less than its text.
    static bool cutsText(const QStyleOptionViewItem& option);
};

} // namespace platform::ui
