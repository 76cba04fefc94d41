#pragma once

// The posting run in the test program's own process, on the demo data (DemoData.h): the library
// fixture with the session company 1, and for each test a posting-run form created the way the
// screen function creates it (F_ProcessarContabilizacao), shown modeless and released after it.

#include "tests/support/LibrarySuite.h"

#include "accounting/processing/TF_ProcessarContabilizacao.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QString>
#include <QStringList>

class ProcessingSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the posting run with this session company.
    TF_ProcessarContabilizacao* openScreen(int sessionCompany = 1);
    // Chooses a company as a user does: the combo's key, then its close-up.
    static void chooseCompany(TF_ProcessarContabilizacao* form, double company);
    static void setPeriod(TF_ProcessarContabilizacao* form, const QDate& start, const QDate& end);
    // The texts of a lookup combo's items.
    static QStringList items(const QWidget* combo);
    // The work table's rows as "documento|descricao" (on the host's connection).
    static QStringList workRows();
    static int entries(const QString& where = QStringLiteral("origem = 20"));

    TF_ProcessarContabilizacao* m_form = nullptr;
};
