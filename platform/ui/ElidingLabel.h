#pragma once

#include <QLabel>

namespace platform::ui {

// A one-line label whose text, when longer than the label is wide, is cut at its end with an
// ellipsis. It asks its layout for no more than the ellipsis, so a long name found for a field
// never widens the window that shows it; text() keeps the whole text.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);
    explicit ElidingLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform::ui
