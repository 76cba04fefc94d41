#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTest>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

namespace uidata {

// Appends one posted record with the values given in field order.
inline void addRow(platform::data::DataSet& ds, const QVariantList& values) {
    ds.append();
    for (int i = 0; i < values.size(); ++i)
        ds.field(i).setValue(values.at(i));
    ds.post();
}

// Shows a window and waits until it is the active one, so focus and keys behave as on a desktop.
inline void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Where screenshots of the tests go: the build folder's "screenshots".
inline QString screenshotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("RAVENMOOR_BINARY_DIR", QDir::tempPath()) +
                        QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Application object per test with a responder that records every box and answers OK; the
// default locale is Brazilian Portuguese, as on the users' machines.
class UiDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        app = std::make_unique<platform::ui::Application>();
        app->dialogs().setResponder(
            [](const platform::ui::MessageRecord&) { return platform::ui::Button::Ok; });
    }
    void TearDown() override {
        app.reset();
        QLocale::setDefault(m_savedLocale);
    }

    QStringList boxTexts() const {
        QStringList out;
        for (const auto& r : app->dialogs().records())
            out << r.text;
        return out;
    }

    std::unique_ptr<platform::ui::Application> app;

private:
    QLocale m_savedLocale;
};

} // namespace uidata
