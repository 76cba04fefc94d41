#pragma once

#include <QStyledItemDelegate>

namespace platform::ui {

// Draws the cells of check-box columns as a centred check box and toggles them on a click
// (anywhere in the cell) or Space; other cells are drawn as usual.
class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace platform::ui
