#include "tools/host/DemoSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QWidget>

namespace demo_steps {

namespace {

// The journal browser opens on today with nothing listed; the demo entries lie in the last
// forty days, so the last month shows most of them.
bool listLastMonth(QWidget* form) {
    auto* start = form->findChild<QDateEdit*>(QStringLiteral("TervokDateTimeEdit1"));
    auto* search = form->findChild<QAbstractButton*>(QStringLiteral("B_Localiza"));
    if (start == nullptr || search == nullptr)
        return false;
    start->setDate(QDate::currentDate().addDays(-30));
    search->click();
    return true;
}

} // namespace

bool prepareVisibleScreens() {
    bool acted = false;
    // Only a screen that is the one waiting for the user: not one under a box it opened.
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("F_Lancamento") &&
            (modal == nullptr || modal == w))
            acted = listLastMonth(w) || acted;
    return acted;
}

} // namespace demo_steps
