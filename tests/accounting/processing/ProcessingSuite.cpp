/*
 * Runs the posting-run screen against the demo data. The suite loads that data and the validation
 * log once, and each test resets the demo state before it starts. openScreen sets the session
 * company, then creates and shows the form, and TearDown releases it. The helpers read the combos,
 * the work table and the entry counts through the host's connection.
 */
#include "tests/accounting/processing/ProcessingSuite.h"

#include "tests/accounting/processing/DemoData.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupComboBox.h"

void ProcessingSuite::SetUpTestSuite() {
    setUpLibrary(testsupport::LibraryOptions());
    testsupport::loadDemoData(s_conninfo);
    posting_test::installValidationLog(s_conn);
}

void ProcessingSuite::SetUp() {
    LibrarySuite::SetUp();
    // Each test starts from the demo state, whatever an earlier test posted.
    posting_test::resetDemoState(s_conn);
}

void ProcessingSuite::TearDown() {
    // Tests that release the form themselves set m_form to null, so it is not released twice.
    if (m_form != nullptr)
        m_form->release();
    m_form = nullptr;
    LibrarySuite::TearDown();
}

TF_ProcessarContabilizacao* ProcessingSuite::openScreen(int sessionCompany) {
    // The session company is set before the form is created, so the form opens with it.
    DataModule_Library->SetEmpresa(sessionCompany);
    m_form = s_application->createForm(F_ProcessarContabilizacao);
    m_form->showModeless();
    return m_form;
}

void ProcessingSuite::chooseCompany(TF_ProcessarContabilizacao* form, double company) {
    form->DBLookupComboBox1->setKeyValue(company);
    form->DBLookupComboBox1CloseUp(form->DBLookupComboBox1);
}

void ProcessingSuite::setPeriod(TF_ProcessarContabilizacao* form, const QDate& start,
                                const QDate& end) {
    form->TervokDateTimeEdit1->setDate(start);
    form->TervokDateTimeEdit2->setDate(end);
}

QStringList ProcessingSuite::items(const QWidget* combo) {
    const auto* c = static_cast<const platform::ui::DBLookupComboBox*>(combo);
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->listText(i);
    return out;
}

QStringList ProcessingSuite::workRows() {
    const QString all =
        value("SELECT string_agg(coalesce(documento, '') || '|' || descricao_erro, "
              "E'\\n' ORDER BY documento, descricao_erro) "
              "FROM orvik_fis.inconsistencia_contabilizacao");
    // string_agg gives NULL on an empty table, which value() returns as "<null>". This yields an
    // empty list instead of one empty row.
    return all == "<null>" || all.isEmpty() ? QStringList() : all.split('\n');
}

int ProcessingSuite::entries(const QString& where) {
    // The clause is appended as text; the default counts the entries of origin 20.
    return value("SELECT count(*) FROM orvik_fis.lancamento_contabil WHERE " + where).toInt();
}
