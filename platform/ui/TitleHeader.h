#pragma once

#include <QHeaderView>

namespace platform::ui {

// The title row of the grids. A title wider than its column is cut at its end with an
// ellipsis, so that its first letters always show: Qt's header view draws such a title whole
// and lets the section clip it, which loses the first letters of a centred title as well as
// the last.
class TitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TitleHeader(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

} // namespace platform::ui
