#include "tests/fiscal/icms_history/IcmsSuite.h"

#include "tests/fiscal/icms_history/IcmsChart.h"

#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"

void IcmsSuite::SetUpTestSuite() {
    setUpLibrary({.company = 901, .companyName = QStringLiteral("Filial Fiscal")});
    run(icmsChartSql());
    F_PesquisaGlobal5 = platform::ui::Form::make<TF_PesquisaGlobal5>(s_application->owner());
}

void IcmsSuite::TearDownTestSuite() {
    F_PesquisaGlobal5->release();
    F_PesquisaGlobal5 = nullptr;
    LibrarySuite::TearDownTestSuite();
}

void IcmsSuite::SetUp() {
    LibrarySuite::SetUp();
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    run(QStringLiteral("DELETE FROM orvik_fis.historico_icms"));
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
}

void IcmsSuite::TearDown() {
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    LibrarySuite::TearDown();
}

int IcmsSuite::insertHistory(const QString& tipo, int extra, const QString& contabilizar,
                             const QString& debito, const QString& credito,
                             const QString& historico) {
    return value(QStringLiteral("INSERT INTO orvik_fis.historico_icms (descricao, tipo, estorno,"
                                " codigo_subitem, efd_gia, dief, extra_apuracao, contabilizar,"
                                " codigo_conta_contabil_debito, codigo_conta_contabil_credito,"
                                " id_historico) VALUES ('Art. 59', '%1', 0, 7, 1, 0, %2, %3, %4,"
                                " %5, %6) RETURNING id_historico_icms")
                     .arg(tipo)
                     .arg(extra)
                     .arg(contabilizar, debito, credito, historico))
        .toInt();
}

TestScreen::TestScreen()
    : form(platform::ui::Form::make<TF_HistoricoICMS>(
          platform::ui::Application::instance()->owner())) {
    form->showModeless();
}

TestScreen::~TestScreen() {
    form->release();
}

QVariant TestScreen::value(const QString& field) const {
    return form->MainTable->fieldByName(field).value();
}
