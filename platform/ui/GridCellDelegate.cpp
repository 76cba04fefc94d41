#include "platform/ui/GridCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace platform::ui {

bool GridCellDelegate::cutsText(const QStyleOptionViewItem& option) {
    if (!(option.features & QStyleOptionViewItem::HasDisplay) || option.text.isEmpty())
        return false;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    // The style keeps this margin on either side of the text it draws.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The item views show a line break of the text as a line separator.
    QString text = option.text;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QSize needed = option.fontMetrics.size(0, text);
    return needed.width() > room.width() - 2 * margin || needed.height() > room.height();
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!cutsText(cell))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // As rich text the tip wraps a long text at word boundaries instead of running off the
    // screen; the text itself is escaped, so it shows as it is.
    QString text = cell.text;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                       view->viewport(), option.rect);
    event->accept();
    return true;
}

} // namespace platform::ui
