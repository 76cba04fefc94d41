#include "platform/ui/ToolbarPanel.h"

#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace platform::ui {

namespace {

void paintWhite(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, look::toolbarBackground());
    w->setPalette(p);
}

// The line under the toolbar: a shadow line over a light one, as a lowered bevel.
class BevelLine : public QWidget {
public:
    explicit BevelLine(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(3);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), look::toolbarBackground());
        p.setPen(look::bevelShadow());
        p.drawLine(0, 1, width(), 1);
        p.setPen(look::bevelLight());
        p.drawLine(0, 2, width(), 2);
    }
};

// A vertical divider between groups of buttons.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        setFixedWidth(8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int x = width() / 2;
        p.setPen(look::bevelShadow());
        p.drawLine(x, 4, x, height() - 5);
        p.setPen(look::bevelLight());
        p.drawLine(x + 1, 4, x + 1, height() - 5);
    }
};

} // namespace

ToolbarPanel::ToolbarPanel(QWidget* parent)
    : QWidget(parent)
    , m_topStrip(new QWidget(this))
    , m_toolBar(new QWidget(this))
    , m_bevel(new BevelLine(this))
    , m_row(new QHBoxLayout(m_toolBar)) {
    paintWhite(this);
    paintWhite(m_topStrip);
    paintWhite(m_toolBar);
    m_topStrip->setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topStrip);
    column->addWidget(m_toolBar);
    column->addWidget(m_bevel);

    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->addStretch();
}

void ToolbarPanel::addButton(SpeedButton* button) {
    button->setParent(m_toolBar);
    m_row->insertWidget(m_row->count() - 1, button);
}

QWidget* ToolbarPanel::addSeparator(const QString& objectName, int width) {
    auto* gap = new QWidget(m_toolBar);
    gap->setObjectName(objectName);
    gap->setFixedWidth(width);
    m_row->insertWidget(m_row->count() - 1, gap);
    return gap;
}

QWidget* ToolbarPanel::addDivider(const QString& objectName) {
    auto* divider = new Divider(m_toolBar);
    divider->setObjectName(objectName);
    m_row->insertWidget(m_row->count() - 1, divider);
    return divider;
}

void ToolbarPanel::addStretch() {
    m_row->insertStretch(m_row->count() - 1);
}

} // namespace platform::ui
