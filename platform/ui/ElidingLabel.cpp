/*
 * Draws a QLabel's text cut with a trailing ellipsis so it fits the contents width. It reports a
 * minimum width of only the ellipsis plus the margins, so a layout may shrink it freely.
 */
#include "platform/ui/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace platform::ui {

ElidingLabel::ElidingLabel(QWidget* parent)
    : ElidingLabel(QString(), parent) {}

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    // Plain text only, since paintEvent elides and draws text() as raw characters.
    setTextFormat(Qt::PlainText);
}

QSize ElidingLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() +
                margins.right(),
            QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace platform::ui
