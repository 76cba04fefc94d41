/*
 * Paints and toggles check-box cells, meaning any cell whose model gives a CheckStateRole value;
 * every other cell goes to GridCellDelegate. Painting draws the cell's background and selection
 * through the style with text and indicator removed, then a check box centred in the cell. Editing
 * flips the model's check state on a left click released inside the cell or on Space.
 */
#include "platform/ui/CheckBoxDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace platform::ui {

namespace {

bool isCheckCell(const QModelIndex& index) {
    // Any valid CheckStateRole value makes a check cell, whether or not the cell is checkable.
    return index.data(Qt::CheckStateRole).isValid();
}

} // namespace

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!isCheckCell(index)) {
        GridCellDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The cell's background and selection without the item's own check indicator.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionButton box;
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    // For a 100 by 20 cell at the origin and a 13 px indicator, the centre is (49, 9), so the box
    // starts at (43, 3).
    box.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2,
                     size, size);
    box.state = QStyle::State_Enabled;
    // Partially checked reads as unchecked here, since only Qt::Checked maps to State_On.
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!isCheckCell(index) || !(index.flags() & Qt::ItemIsUserCheckable))
        return GridCellDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        toggle =
            mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The model decides whether the new state is stored, but the event counts as handled either
    // way.
    model->setData(index, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    return true;
}

} // namespace platform::ui
