/*
 * Extends the journal suite with the item editor's data and one search dialog shared by the whole
 * suite, and wraps the modal editor and the dialog so a test's steps run while they are up. The
 * dialog lives in the global F_PesquisaGlobal5 from suite setup to suite teardown. The editor is
 * published in the global F_ItemLancamento, so callbacks can reach it. searchColumn and
 * acceptSearchRow read the dialog's query row by row and pick a row by its value.
 */
#include "tests/accounting/journal/ItemEditorSuite.h"
#include "tests/accounting/journal/ItemEditorFixture.h"

#include "accounting/journal/TF_ItemLancamento.h"
#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/FormOwner.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <utility>

void ItemEditorSuite::SetUpTestSuite() {
    // The base suite goes first so that s_conn and the master data exist before the item data is
    // loaded on top of them.
    JournalSuite::SetUpTestSuite();
    loadItemEditorData(s_conn);
    F_PesquisaGlobal5 = platform::ui::Form::make<TF_PesquisaGlobal5>(s_application->owner());
}

void ItemEditorSuite::TearDownTestSuite() {
    // The dialog holds a query on this suite's database, which goes with the suite.
    if (F_PesquisaGlobal5 != nullptr)
        std::exchange(F_PesquisaGlobal5, nullptr)->release();
    JournalSuite::TearDownTestSuite();
}

void ItemEditorSuite::SetUp() {
    JournalSuite::SetUp();
    loadItemEditorEmployee(s_conn);
    // Reset on every test, because a test can switch the editor screen off.
    run(QStringLiteral("UPDATE orvik.config_orvik SET tela_item_lancamento_contabil = 'S'"));
}

void ItemEditorSuite::withItemEditor(Browser& b, Operation op,
                                     const std::function<void(TF_ItemLancamento&)>& steps) {
    auto editor =
        platform::ui::makeOwnedForm<TF_ItemLancamento>(b->F_LancamentoDetalhe, b->session());
    F_ItemLancamento = editor.get();
    whileModal(
        [&] {
            switch (op) {
            case Operation::New:
                editor->NovoRegistro(*b->Q_Lancamento);
                break;
            case Operation::Alter:
                editor->AlteraRegistro(*b->Q_Lancamento);
                break;
            case Operation::Consult:
                editor->ConsultaRegistro(*b->Q_Lancamento);
                break;
            }
        },
        [&] {
            steps(*editor);
            // Undoes whatever the steps left: a pending edit is cancelled first, which applies
            // only outside Browse, and then the cached updates are dropped, so leaving writes
            // nothing.
            if (editor->isVisible()) {
                if (editor->MainTable->state() != platform::data::DataSet::State::Browse)
                    editor->MainTable->cancel();
                editor->MainTable->cancelUpdates();
                editor->B_Sair->performClick();
            }
        });
}

void ItemEditorSuite::whenItemEditorShown(std::function<void(TF_ItemLancamento&)> steps) {
    whenVisible(QStringLiteral("F_ItemLancamento"), [steps = std::move(steps)](QWidget* form) {
        ASSERT_EQ(form, F_ItemLancamento) << "the editor up is not the one published";
        // The steps are moved into the callback because it runs later, once the form is visible.
        steps(*F_ItemLancamento);
    });
}

bool ItemEditorSuite::withSearch(const std::function<void()>& open,
                                 const std::function<void()>& steps) {
    bool shown = false;
    // Checks visibility inside the callback so that a callback fired for some other form does not
    // run the steps; shown stays false if the dialog never appears.
    whenShown([&] {
        shown = F_PesquisaGlobal5->isVisible();
        if (shown)
            steps();
    });
    open();
    // Lets a callback still queued after open run before the result is read.
    QApplication::processEvents();
    return shown;
}

QStringList ItemEditorSuite::searchColumn(const QString& field) {
    platform::data::Query& q = *F_PesquisaGlobal5->Query;
    const int column = q.fieldByName(field).index();
    QStringList values;
    for (int row = 0; row < q.recordCount(); ++row)
        values << q.valueAt(row, column).toString();
    return values;
}

void ItemEditorSuite::acceptSearchRow(const QString& field, const QString& value) {
    // indexOf returns the first match, so with duplicate values the earliest row is taken, and -1
    // when no row matches.
    const int row = int(searchColumn(field).indexOf(value));
    if (row < 0) {
        ADD_FAILURE() << "no row " << value.toStdString();
        // Cancelling keeps the dialog from staying up after the failure is recorded.
        F_PesquisaGlobal5->B_Cancela->performClick();
        return;
    }
    // The row number is valid here because searchColumn reads the rows in order from 0.
    F_PesquisaGlobal5->Query->moveTo(row);
    F_PesquisaGlobal5->B_OK->performClick();
}
