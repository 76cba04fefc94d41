#pragma once

// The UI layer's fixtures: an application object per test whose boxes a MessageResponder
// answers (see tests/support/MessageResponder.h) and the UI driver's calls.

#include "platform/data/DataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "tests/support/MessageResponder.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTest>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Appends one posted record with the values given in field order.
inline void addRow(platform::data::DataSet& ds, const QVariantList& values) {
    ds.append();
    for (int i = 0; i < values.size(); ++i)
        ds.field(i).setValue(values.at(i));
    ds.post();
}

} // namespace testsupport

class UiTest : public ::testing::Test, public testsupport::UiDriver {
protected:
    void SetUp() override {
        app = std::make_unique<platform::ui::Application>();
        m_responder.install(app->dialogs());
    }
    void TearDown() override {
        EXPECT_TRUE(m_responder.unusedAnswers().isEmpty())
            << "answers left unused: " << m_responder.unusedAnswers().join(", ").toStdString();
        app.reset();
    }

    // Answers for the next boxes, in order (a Button or a caption).
    void answer(const QList<testsupport::Answer>& answers) { m_responder.answer(answers); }
    const QList<platform::ui::MessageRecord>& records() { return app->dialogs().records(); }
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& r : app->dialogs().records())
            out << r.text;
        return out;
    }

    std::unique_ptr<platform::ui::Application> app;

private:
    testsupport::MessageResponder m_responder;
};

// For the data-aware controls and grids: the default locale is Brazilian Portuguese, as on the
// users' machines.
class UiDataTest : public UiTest {
protected:
    void SetUp() override {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        QLocale::setDefault(m_savedLocale);
    }

private:
    QLocale m_savedLocale;
};
