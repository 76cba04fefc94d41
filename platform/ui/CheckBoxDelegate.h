#pragma once

#include "platform/ui/GridCellDelegate.h"

namespace platform::ui {

// Draws the cells of check-box columns as a centred check box and toggles them on a click
// (anywhere in the cell) or Space; other cells are drawn as the grids draw them.
class CheckBoxDelegate : public GridCellDelegate {
    Q_OBJECT
public:
    using GridCellDelegate::GridCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace platform::ui
