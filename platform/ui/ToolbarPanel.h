#pragma once

#include <QWidget>

class QHBoxLayout;

namespace platform::ui {

class SpeedButton;

// The white toolbar strip at the top of a screen: a thin white top strip, the row of speed
// buttons, and a sunken line along the bottom edge. The inner widgets are reachable so a form
// can give them the names its screens use.
class ToolbarPanel : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarPanel(QWidget* parent = nullptr);

    QWidget* topStrip() const { return m_topStrip; }
    QWidget* toolBar() const { return m_toolBar; }
    QWidget* bevel() const { return m_bevel; }

    // Appends to the row of buttons. A separator is a gap; a divider is a gap with a line.
    void addButton(SpeedButton* button);
    QWidget* addSeparator(const QString& objectName = {}, int width = 1);
    QWidget* addDivider(const QString& objectName = {});
    void addStretch();

private:
    QWidget* m_topStrip;
    QWidget* m_toolBar;
    QWidget* m_bevel;
    QHBoxLayout* m_row;
};

} // namespace platform::ui
