#include "platform/ui/TitleHeader.h"

#include <QStyle>
#include <QStyleOptionHeader>

namespace platform::ui {

TitleHeader::TitleHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {}

void TitleHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's rectangle is set only after this; the label's room within it is the
    // style's (its margins, and the sort mark where the section shows one).
    QStyleOptionHeader section = *option;
    section.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
}

} // namespace platform::ui
