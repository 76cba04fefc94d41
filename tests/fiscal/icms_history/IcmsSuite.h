#pragma once

#include "tests/support/LibrarySuite.h"

#include "fiscal/icms_history/TF_HistoricoICMS.h"
#include "fiscal/icms_history/TF_HistoricoICMSDetalhe.h"

#include <QString>
#include <QVariant>

// The library fixture as the ICMS history screens see it, session company 901, with the search
// dialog F_PesquisaGlobal5 and the small chart of icmsChartSql(): company 901 is a branch of 900;
// 902 is unrelated. Every test starts with no ICMS histories and no rights rows.
class IcmsSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Inserts a history row (committed) and returns its key.
    static int insertHistory(const QString& tipo, int extra, const QString& contabilizar,
                             const QString& debito = QStringLiteral("NULL"),
                             const QString& credito = QStringLiteral("NULL"),
                             const QString& historico = QStringLiteral("NULL"));
};

// The browser for the length of a test, shown modeless.
struct TestScreen {
    TestScreen();
    ~TestScreen();
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;
    TF_HistoricoICMS* operator->() const { return form; }
    TF_HistoricoICMSDetalhe* editor() const { return form->editor(); }
    QVariant value(const QString& field) const;

    TF_HistoricoICMS* form;
};
