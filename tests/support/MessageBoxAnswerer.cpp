#include "tests/support/MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr int kLookMs = 10;

QString plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

QMessageBox* visibleBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

MessageBoxAnswerer::MessageBoxAnswerer() {
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::look);
    m_timer.start(kLookMs);
}

void MessageBoxAnswerer::look() {
    QMessageBox* box = visibleBox();
    if (box == nullptr || !box->isVisible())
        return;
    ShownBox shown;
    shown.icon = box->icon();
    shown.title = box->windowTitle();
    shown.text = box->text();
    QAbstractButton* press = box->escapeButton();
    const QString wanted = m_answers.isEmpty() ? QString() : plain(m_answers.takeFirst());
    bool found = wanted.isEmpty();
    for (QAbstractButton* b : box->buttons()) {
        shown.buttons << b->text();
        if (!wanted.isEmpty() && plain(b->text()) == wanted) {
            press = b;
            found = true;
        }
    }
    if (press == nullptr && !box->buttons().isEmpty())
        press = box->buttons().constFirst();
    if (!found)
        ADD_FAILURE() << "no button \"" << wanted.toStdString() << "\" on the box \""
                      << shown.text.toStdString() << "\"";
    shown.answer = press != nullptr ? press->text() : QString();
    m_boxes.append(shown);
    if (press != nullptr)
        press->click();
    else
        box->reject();
}

} // namespace testsupport
