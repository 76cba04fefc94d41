// The entry and item records of the journal browser: defaults, the checks before a write, and
// the writes themselves, driven through the record editor base as the editors drive them.
#include "tests/accounting/journal/JournalSuite.h"

#include "accounting/journal/ItemEditorCalls.h"
#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "framework/forms/TF_DetailGrid5.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/SpeedButton.h"

using platform::data::DataSet;
using platform::ui::Button;
using platform::ui::MessageType;

namespace {

// What the item editor would answer; records what it was asked.
struct ItemEditorStub : ItemEditorCalls {
    // Counts each call; the new-item test expects exactly one per inserted item, which is how it
    // sees that the branch name was shown.
    void DBEdit2Exit() override { ++branchNamesShown; }
    // The key handed back here is fixed, and verifica_conta_contabil records what it is given, so
    // a test can compare what the record code passed with what this stub answered.
    double codigo_empenho() const override { return 1003; }
    // Each account check appends its argument to verified and returns whatever facts the test set
    // beforehand, value-initialized when the test set none.
    AccountFacts verifica_conta_contabil(double codigoEmpenho) override {
        verified << codigoEmpenho;
        return facts;
    }
    // Counted so a refusal case can require exactly one move of focus to the exchange date
    // (foreign amount without rate) and none otherwise.
    void focusExchangeDate() override { ++exchangeDateFocused; }
    // Counted so the account refusals (unknown account, no account) can require the focus back on
    // the account once, and the other refusals none.
    void focusAccount() override { ++accountFocused; }

    int branchNamesShown = 0;
    int exchangeDateFocused = 0;
    int accountFocused = 0;
    QList<double> verified;
    // Set by the test before the write, for example {true, 1, 1, 9004} in the refusal suite or the
    // per-case facts of the unified-chart writes.
    AccountFacts facts;
};

// Stands in for the item editor: a record editor over the browser's item list.
struct ItemEditor {
    // Points the detail form's MainTable at the browser's item query and registers the stub with
    // the browser. From then on the browser's item logic asks the stub, and Grava or
    // ExcluiRegistro on the form work on the browser's items.
    explicit ItemEditor(Browser& b)
        : browser(b)
        , form(platform::ui::Form::make<TF_DetailGrid5>(
              platform::ui::Application::instance()->owner())) {
        form->MainTable = b->Q_Lancamento;
        b->setItemEditor(&stub);
    }
    // Unregisters the stub before the form is released, so the browser never keeps a pointer to
    // the stub or form of an editor that is going away.
    ~ItemEditor() {
        browser->setItemEditor(nullptr);
        form->release();
    }
    Browser& browser;
    // Made with the application's owner as parent and freed only through release() in the
    // destructor.
    TF_DetailGrid5* form;
    // Declared after form but registered only in the constructor body, once every member exists;
    // the browser holds its address until the destructor clears it.
    ItemEditorStub stub;
};

class RecordsTest : public JournalSuite {
protected:
    // Counts the item rows committed for a fixture entry. The result is the query's text, for
    // example "2" for E1 or E3, so it is compared with strings.
    static QString itemsOf(const QString& name) {
        return committed(QStringLiteral("SELECT count(*) FROM orvik_fis.item_lancamento_contabil "
                                        "WHERE id_lancamento_contabil = %1")
                             .arg(entry(name)));
    }
    // Field names carry accents (Histórico, Câmbio), hence the UTF-8 conversion; a null QVariant
    // leaves the field null.
    static void set(DataSet& d, const char* field, const QVariant& v) {
        d.fieldByName(QString::fromUtf8(field)).setValue(v);
    }
    // Lists the month of the entry's company and focuses it.
    static void openOn(Browser& b, const QString& name) {
        // E10 is company 10's entry and the rest are company 1's, so the company is switched
        // before the month is searched, or E10 would not be listed.
        if (name == QLatin1String("E10"))
            b.chooseCompany(10);
        b.searchMonth();
        b.focus(entry(name));
    }
};

// Each case sets the period start, inserts a header, checks its defaults and cancels it. Start 1
// March gives 1 March, start today+5 gives today, and a null start gives today.
TEST_F(RecordsTest, NewHeaderIsStampedAndDatedByTheEarlierOfPeriodStartAndServerDate) {
    Browser b;
    b.searchMonth();
    const QDate today = QDate::currentDate();
    const struct {
        QDate start;
        QDate expected;
    } cases[] = {{monthStart(), monthStart()}, {today.addDays(5), today}, {QDate(), today}};
    // Each insert must draw a larger key than the one before, even though every previous insert
    // was cancelled.
    double lastKey = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // The default date is read from this edit when the insert starts, so it has to be set
        // before insert().
        b->TervokDateTimeEdit1->setDate(c.start);
        b->MainTable->insert();
        auto f = [&](const char* n) -> platform::data::Field& {
            return b->MainTable->fieldByName(QString::fromUtf8(n));
        };
        EXPECT_GT(f("ID_LANCAMENTO_CONTABIL").asFloat(), lastKey);
        lastKey = f("ID_LANCAMENTO_CONTABIL").asFloat();
        EXPECT_EQ(f("Data").asDateTime(), QDateTime(c.expected, QTime(0, 0)));
        EXPECT_EQ(f("Origem").asInteger(), 0);
        EXPECT_EQ(f("Código Empresa").asFloat(), 1.0);
        // The creator is the database session's user, not a name kept by the application.
        EXPECT_EQ(f("USUARIO_CRIACAO").asString(), value(QStringLiteral("SELECT session_user")));
        EXPECT_EQ(f("DATA_CRIACAO").asDateTime().date(), today);
        EXPECT_TRUE(f("Histórico").isNull());
        EXPECT_TRUE(f("Valor").isNull());
        // Cancelled so that no case writes a header and the fixture month stays as loaded.
        b->MainTable->cancel();
    }
}

TEST_F(RecordsTest, HeaderEditorWritesNewAndAlteredHeadersAndKeepsAStoredHistory) {
    Browser b;
    b.searchMonth();
    TF_LancamentoDetalhe* editor = b->F_LancamentoDetalhe;

    // The header editor is shown inside the button's click, so the typing and the save have to be
    // registered here before the click that opens it.
    whenShown([&] {
        set(*b->MainTable, "Histórico", 13);
        set(*b->MainTable, "Documento", QStringLiteral("NF 77"));
        set(*b->MainTable, "Valor", 12.5);
        editor->B_Grava->performClick();
    });
    // The read-back "1 2024-03-01 0 12.50 true" is company 1, the month start as the new date
    // (earlier than today), origin 0, the value in two decimals and the creator being the session
    // user.
    b->B_Novo->performClick();
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT codigo_empresa || ' ' || to_char(data, 'YYYY-MM-DD') || ' ' || origem "
                  "|| ' ' || valor || ' ' || (usuario_criacao = session_user) "
                  "FROM orvik_fis.lancamento_contabil WHERE documento = 'NF 77'")),
              QStringLiteral("1 2024-03-01 0 12.50 true"));

    // E4 has no items, so altering it touches only its header; the two trues are the alteration
    // user and the alteration date being stamped.
    b.focus(entry("E4"));
    whenShown([&] {
        set(*b->MainTable, "Documento", QStringLiteral("E4 revisto"));
        editor->B_Grava->performClick();
    });
    b->B_Altera->performClick();
    EXPECT_EQ(committed(QStringLiteral("SELECT documento || ' ' || (usuario_alteracao = "
                                       "session_user) || ' ' || (data_alteracao IS NOT NULL) "
                                       "FROM orvik_fis.lancamento_contabil "
                                       "WHERE id_lancamento_contabil = %1")
                            .arg(entry("E4"))),
              QStringLiteral("E4 revisto true true"));

    // A history the write would not find is refused by its code before the write, not
    // reported as a record changed by another user; nothing is written.
    const struct {
        QVariant historico;
        MessageType type;
        const char* text;
    } refusals[] = {
        {4242, MessageType::Error, "Histórico 4242 inexistente !"},
        {QVariant(), MessageType::Warning, "Histórico é um campo necessário!"},
    };
    // From here Grava is called directly rather than through a shown editor, so the editor must be
    // pointed at the header query first.
    editor->MainTable = b->MainTable;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        // Cleared each round so that exactly one message box counts, the refusal's own.
        clearBoxes();
        b->MainTable->edit();
        set(*b->MainTable, "Histórico", r.historico);
        // The refusal shows its box and then aborts the save.
        EXPECT_THROW(editor->Grava(), platform::ui::Abort);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].type, r.type);
        EXPECT_EQ(boxes()[0].text, QString::fromUtf8(r.text));
        // Cancelled so the next refusal starts from E4 as stored.
        b->MainTable->cancel();
        // E4's history still has code 1 after both refusals, so neither the unknown nor the empty
        // history reached the table.
        EXPECT_EQ(committed(QStringLiteral("SELECT h.codigo_historico FROM "
                                           "orvik_fis.lancamento_contabil l JOIN "
                                           "orvik_fis.historico h USING (id_historico) WHERE "
                                           "id_lancamento_contabil = %1")
                                .arg(entry("E4"))),
                  QStringLiteral("1"));
    }
}

// Each case sets the session mark to 1, opens its own transaction and saves a change to
// Complemento. Whether refused or accepted, the mark reads 0 afterwards and the transaction is
// still open.
TEST_F(RecordsTest, SingleSidedManualHeaderIsRefusedAndTheMarkIsResetInsideTheSave) {
    Browser b;
    b.searchMonth();
    const struct {
        const char* entry;
        QVariant historico; // null: unchanged
        QVariant origem;    // null: unchanged
        bool refused;
    } cases[] = {
        {"E2", {}, {}, true},  // debits only, history flag null
        {"E1", {}, {}, false}, // balanced
        {"E4", {}, {}, false}, // no item stored
        {"E2", 13, {}, false}, // the history allows single-sided entries
        {"E2", {}, 5, false},  // not a manual entry: no check
    };
    platform::data::Database& db = b->MainTable->database();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.historico.toString().toStdString()
                                        << " " << c.origem.toString().toStdString());
        clearBoxes();
        // The mark lives in the database session, so it is set before every case; otherwise the 0
        // left by the previous case would prove nothing.
        run(QStringLiteral("SELECT pkg_lancamento_contabil.set_v_alteracao_item_lancamento(1)"));
        // Opened by the test so that a commit inside the save would show up as inTransaction()
        // turning false.
        db.startTransaction();
        b.focus(entry(QString::fromUtf8(c.entry)));
        b->MainTable->edit();
        set(*b->MainTable, "Complemento", QStringLiteral("revisto"));
        if (!c.historico.isNull())
            set(*b->MainTable, "Histórico", c.historico);
        if (!c.origem.isNull())
            set(*b->MainTable, "Origem", c.origem);
        if (c.refused) {
            EXPECT_THROW(b->MainTable->post(), platform::ui::Abort);
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].type, MessageType::Error);
            EXPECT_EQ(boxes()[0].text,
                      QStringLiteral("Não é permitido partida simples para este histórico !"));
            // The refused record stays in edit with the user's changes, so nothing typed is lost.
            EXPECT_EQ(b->MainTable->state(), DataSet::State::Edit);
        } else {
            b->MainTable->post();
            EXPECT_TRUE(boxes().isEmpty());
        }
        EXPECT_EQ(value(QStringLiteral(
                      "SELECT pkg_lancamento_contabil.get_v_alteracao_item_lancamento()")),
                  QStringLiteral("0"));
        // The reset did not end the transaction the save runs in.
        EXPECT_TRUE(db.inTransaction());
        // Dropping the cached changes and rolling back returns E1, E2 and E4 to the fixture for
        // the next case.
        b->MainTable->cancelUpdates();
        db.rollback();
    }
}

// One refused item. The QVariants are the field values typed before the save, type and text are
// the expected box, and the two counts are the expected focus moves.
struct ItemRefusal {
    const char* name;
    const char* entry;
    // Whether the unified chart is switched on before the browser is made; it is true only for the
    // apportionment case.
    bool unified;
    QVariant conta, valor, filial, objeto, analitico, moeda, cambio;
    MessageType type;
    const char* text;
    int exchangeDateFocused;
    int accountFocused;
};

class ItemRefusals : public RecordsTest, public ::testing::WithParamInterface<ItemRefusal> {};

TEST_P(ItemRefusals, TheItemIsRefusedWithItsMessageAndNothingIsWritten) {
    const ItemRefusal& c = GetParam();
    // Set before the browser is built, as in every test here that uses it.
    setUnifiedChart(c.unified);
    Browser b;
    openOn(b, QString::fromUtf8(c.entry));
    const QString before = itemsOf(QString::fromUtf8(c.entry));
    ItemEditor editor(b);
    // These account facts are what the record code gets back for every case here, including the
    // apportionment case.
    editor.stub.facts = {true, 1, 1, 9004};
    DataSet& q = *b->Q_Lancamento;
    q.insert();
    set(q, "Conta", c.conta);
    set(q, "Valor", c.valor);
    set(q, "Filial", c.filial);
    set(q, "Objeto Custo", c.objeto);
    set(q, "Código Analítico", c.analitico);
    set(q, "Moeda Estrangeira", c.moeda);
    set(q, "Valor Câmbio", c.cambio);
    clearBoxes();
    // Every case ends in an Abort raised after exactly one box with only an Ok button.
    EXPECT_THROW(editor.form->Grava(), platform::ui::Abort);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, c.type);
    EXPECT_EQ(boxes()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(boxes()[0].buttons, platform::ui::Buttons(Button::Ok));
    EXPECT_EQ(editor.stub.exchangeDateFocused, c.exchangeDateFocused);
    EXPECT_EQ(editor.stub.accountFocused, c.accountFocused);
    // The item stays in insert with the user's values, no transaction is left open, and E4's or
    // E10's committed item count is the same as before.
    EXPECT_EQ(q.state(), DataSet::State::Insert);
    EXPECT_FALSE(b->MainTable->database().inTransaction());
    EXPECT_EQ(itemsOf(QString::fromUtf8(c.entry)), before);
    q.cancel();
}

// A null QVariant: the field is left empty by the insert's defaults or by the set() call.
const QVariant kNone;

// Fields follow ItemRefusal's order (conta, valor, filial, objeto, analitico, moeda, cambio). For
// example, ForeignAmountWithoutRate has moeda 10 with cambio 0 and no value, so it is refused with
// one move to the exchange date.
INSTANTIATE_TEST_SUITE_P(
    Checks, ItemRefusals,
    ::testing::Values(
        ItemRefusal{"CostObjectRequired", "E4", false, 1003, 10, 0, kNone, kNone, 0, 0,
                    MessageType::Warning, "Objeto Custo é um campo necessário!", 0, 0},
        ItemRefusal{"AnalyticCodeRequired", "E4", false, 1002, 10, 0, kNone, kNone, 0, 0,
                    MessageType::Warning, "Código Analítico é um campo necessário!", 0, 0},
        ItemRefusal{"InactiveAccount", "E4", false, 1004, 10, 0, kNone, kNone, 0, 0,
                    MessageType::Error, "A conta informada não está ativa !", 0, 0},
        ItemRefusal{"AccountWithChildren", "E4", false, 1, 10, 0, kNone, kNone, 0, 0,
                    MessageType::Error, "A conta informada não aceita lançamentos !", 0, 0},
        ItemRefusal{"ForeignAmountWithoutRate", "E4", false, 1001, kNone, 0, kNone, kNone, 10, 0,
                    MessageType::Error,
                    "Se informar a moeda estrangeira, é necessário informar data e valor de "
                    "câmbio!",
                    1, 0},
        ItemRefusal{"NoValue", "E4", false, 1001, kNone, 0, kNone, kNone, 0, 0, MessageType::Error,
                    "O valor deve ser maior que ZERO !", 0, 0},
        ItemRefusal{"ZeroValue", "E4", false, 1001, 0, 0, kNone, kNone, 0, 0, MessageType::Error,
                    "O valor deve ser maior que ZERO !", 0, 0},
        ItemRefusal{"NegativeValue", "E4", false, 1001, -5, 0, kNone, kNone, 0, 0,
                    MessageType::Error, "O valor deve ser maior que ZERO !", 0, 0},
        // Under one cent it is the 0,00 it would be written as.
        ItemRefusal{"ValueUnderOneCent", "E4", false, 1001, 0.004, 0, kNone, kNone, 0, 0,
                    MessageType::Error, "O valor deve ser maior que ZERO !", 0, 0},
        ItemRefusal{"UnknownBranch", "E4", false, 1001, 10, 7, kNone, kNone, 0, 0,
                    MessageType::Error, "Filial inexistente nesta empresa !", 0, 0},
        // The affiliate has no branch 2 of its own; company 1 has.
        ItemRefusal{"BranchOfAnotherCompany", "E10", false, 1001, 10, 2, kNone, kNone, 0, 0,
                    MessageType::Error, "Filial inexistente nesta empresa !", 0, 0},
        // The affiliate's accounts are its head company's: they are checked all the same.
        ItemRefusal{"AffiliateItemChecked", "E10", false, 1003, 10, 10, kNone, kNone, 0, 0,
                    MessageType::Warning, "Objeto Custo é um campo necessário!", 0, 0},
        ItemRefusal{"CostObjectNotApportioned", "E4", true, 1003, 10, 0, 101, kNone, 0, 0,
                    MessageType::Error,
                    "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela "
                    "de Rateio! ",
                    0, 0},
        // An account the entry's company does not hold, or none: refused before the write,
        // with the focus back on the account.
        ItemRefusal{"UnknownAccount", "E4", false, 9999, 10, 0, kNone, kNone, 0, 0,
                    MessageType::Error, "Conta 9999 inexistente nesta empresa !", 0, 1},
        ItemRefusal{"NoAccount", "E4", false, kNone, 10, 0, kNone, kNone, 0, 0,
                    MessageType::Warning, "Conta é um campo necessário!", 0, 1}),
    [](const ::testing::TestParamInfo<ItemRefusal>& testInfo) {
        // The case names become the test names, so each must be unique and a valid identifier.
        return std::string(testInfo.param.name);
    });

// A new item takes the focused entry's key and fixed defaults. Its branch is that of the branch
// chosen in the search: key 0 gives 0, key 2 gives 2, key 1 gives 0, and E10 with key 0 gives its
// own branch 10.
TEST_F(RecordsTest, NewItemStartsWithItsDefaultsAndTheBranchOfTheChosenOne) {
    const struct {
        const char* entry;
        int branchKey;
        double filial;
    } cases[] = {{"E4", 0, 0}, {"E4", 2, 2}, {"E4", 1, 0}, {"E10", 0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " key " << c.branchKey);
        // A fresh browser per case, so a company switch for E10 does not carry into the next case.
        Browser b;
        if (QLatin1String(c.entry) == QLatin1String("E10"))
            b.chooseCompany(10);
        b.searchMonth(0, c.branchKey);
        b.focus(entry(QString::fromUtf8(c.entry)));
        ItemEditor editor(b);
        DataSet& q = *b->Q_Lancamento;
        q.insert();
        auto f = [&](const char* n) { return q.fieldByName(QString::fromUtf8(n)).value(); };
        EXPECT_EQ(f("ID_LANCAMENTO_CONTABIL").toDouble(), entry(QString::fromUtf8(c.entry)));
        EXPECT_GT(f("ID_ITEM_LANCAMENTO").toDouble(), 0);
        EXPECT_EQ(f("Tipo").toString(), QStringLiteral("D"));
        EXPECT_EQ(f("Origem Analítica").toString(), QStringLiteral("."));
        EXPECT_EQ(f("Moeda Estrangeira").toDouble(), 0);
        EXPECT_EQ(f("Valor Câmbio").toDouble(), 0);
        EXPECT_EQ(f("Filial").toDouble(), c.filial);
        EXPECT_TRUE(f("Conta").isNull());
        EXPECT_EQ(editor.stub.branchNamesShown, 1);
        q.cancel();
    }
}

// Every case types account 1001 and reads back account key, branch row, value and cost object.
// Branch 2 is stored as row 1, branch 0 as no row ('-'), and E10's branch 10 as row 3; 10 times
// rate 5.0 gives 50.00, and 1 times 1.005 rounds up to 1.01.
TEST_F(RecordsTest, AcceptedItemsAreWrittenUnderTheHeadCompanysAccountAndTheEntrysBranch) {
    const struct {
        const char* entry;
        bool unified;
        QVariant filial, valor, moeda, cambio, objeto;
        ItemEditorCalls::AccountFacts facts;
        const char* stored; // account key, branch row, value, cost object
    } cases[] = {
        {"E4", false, 2, 25, 0, 0, {}, {}, "9002 1 25.00 -"},
        {"E4", false, 0, 25, 0, 0, {}, {}, "9002 - 25.00 -"},
        {"E10", false, 10, 10, 0, 0, {}, {}, "9002 3 10.00 -"},
        // The value of a foreign amount is the amount times the rate, in cents half away
        // from zero (the double of 1.005 lies just below it).
        {"E4", false, 0, {}, 10, 5.0, {}, {}, "9002 - 50.00 -"},
        {"E4", false, 0, {}, 1, 1.005, {}, {}, "9002 - 1.01 -"},
        // Unified chart: an account without cost centre loses its cost object; one allowed
        // by the apportionment table keeps it.
        {"E4", true, 0, 25, 0, 0, 101, {true, 0, 0, 9002}, "9002 - 25.00 -"},
        {"E4", true, 0, 25, 0, 0, 102, {true, 1, 1, 9004}, "9002 - 25.00 102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // E4's and E10's items are deleted first, so the read-back finds only this case's single
        // item.
        run(QStringLiteral("DELETE FROM orvik_fis.item_lancamento_contabil WHERE "
                           "id_lancamento_contabil IN (%1, %2)")
                .arg(entry("E4"))
                .arg(entry("E10")));
        setUnifiedChart(c.unified);
        Browser b;
        openOn(b, QString::fromUtf8(c.entry));
        ItemEditor editor(b);
        editor.stub.facts = c.facts;
        DataSet& q = *b->Q_Lancamento;
        q.insert();
        set(q, "Conta", 1001);
        set(q, "Filial", c.filial);
        set(q, "Valor", c.valor);
        set(q, "Moeda Estrangeira", c.moeda);
        set(q, "Valor Câmbio", c.cambio);
        set(q, "Objeto Custo", c.objeto);
        // Accepted: no exception and no box.
        editor.form->Grava();
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(
            committed(
                QStringLiteral(
                    "SELECT codigo_conta_contabil || ' ' || coalesce(id_filial::text, '-') || "
                    "' ' || valor || ' ' || coalesce(codigo_objeto_custo::text, '-') FROM "
                    "orvik_fis.item_lancamento_contabil WHERE id_lancamento_contabil = %1")
                    .arg(entry(QString::fromUtf8(c.entry)))),
            QString::fromUtf8(c.stored));
        // The item is tagged with the entry's own company, 10 for E10 and 1 for E4, even though
        // the account stored is the same 9002.
        EXPECT_EQ(q.fieldByName(QStringLiteral("Empresa")).asFloat(),
                  QLatin1String(c.entry) == QLatin1String("E10") ? 10.0 : 1.0);
    }
}

// Deleting one of E1's two items writes the deletion at once and recomputes the totals. Deleting
// an item of E3, whose origin is the integration's, is refused and keeps both items.
TEST_F(RecordsTest, DeletedItemIsWrittenBeforeTheTotalsUnlessItsEntryIsAnIntegrations) {
    Browser b;
    b.searchMonth();
    ItemEditor editor(b);

    b.focus(entry("E1"));
    b->Q_Lancamento->first();
    // The confirmation's answer is passed in as Yes, so no dialog is shown.
    editor.form->ExcluiRegistro(*b->Q_Lancamento, false, platform::ui::modal_result::Yes);
    EXPECT_EQ(itemsOf(QStringLiteral("E1")), QStringLiteral("1"));
    EXPECT_EQ(b->Q_Lancamento->recordCount(), 1);
    const QString remaining = b->Q_Lancamento->fieldByName(QStringLiteral("Tipo")).asString();
    // Which of E1's items comes first is not fixed. With the month at debit 180 and credit 130,
    // removing the debit 100 leaves 80, 130 and -50; removing the credit 100 leaves 180, 30 and
    // 150. The third total is debit minus credit, in Brazilian format.
    const QStringList expected = remaining == QLatin1String("C")
                                     ? QStringList{"80,00", "130,00", "-50,00"}
                                     : QStringList{"180,00", "30,00", "150,00"};
    EXPECT_EQ(b.totals(), expected);
    EXPECT_TRUE(boxes().isEmpty());

    b.focus(entry("E3"));
    b->Q_Lancamento->first();
    // Refused before anything is written: the query still holds two records and the table two
    // items.
    EXPECT_THROW(
        editor.form->ExcluiRegistro(*b->Q_Lancamento, false, platform::ui::modal_result::Yes),
        platform::ui::Abort);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, MessageType::Error);
    EXPECT_EQ(boxes()[0].text,
              QStringLiteral("Origem do tipo \"Integração WS\" não pode ser excluída !"));
    EXPECT_EQ(b->Q_Lancamento->recordCount(), 2);
    EXPECT_EQ(itemsOf(QStringLiteral("E3")), QStringLiteral("2"));
}

// Two hosts on one entry: another host's change or delete, committed after this browser read the
// entry, is not written over. This host's save or delete of that header or item fails as a record
// changed by someone else (the error road reads "Update failed" as "O registro foi alterado ou
// excluído por outro usuário. Leia os dados novamente e repita a operação."), writes nothing
// and keeps what the user typed; the other host's work stays as it committed it. Read again, the
// same change goes through.
TEST_F(RecordsTest, AHeaderOrItemChangedElsewhereSinceItWasReadIsNotWrittenOver) {
    // %1 stands for the row's table, %2 for its key.
    const QString changeHeader =
        QStringLiteral("UPDATE %1 SET documento = 'CE-B', valor = 20 WHERE %2");
    // Both changes set a value of 20, which differs from the 10 this host types, so the read-back
    // shows whose change was stored.
    const QString changeItem =
        QStringLiteral("UPDATE %1 SET valor = 20, complemento = 'CI-B' WHERE %2");
    const struct {
        const char* what;
        bool item;
        bool deleting;
        QString elsewhere; // the other host's committed work
        QString stored;    // what the row holds afterwards; empty: it is gone
    } cases[] = {
        {"header saved", false, false, changeHeader, QStringLiteral("CE-B 20.00")},
        {"header saved after it was deleted", false, false,
         QStringLiteral("DELETE FROM %1 WHERE %2"), QString()},
        {"header deleted", false, true, changeHeader, QStringLiteral("CE-B 20.00")},
        {"item saved", true, false, changeItem, QStringLiteral("20.00 CI-B")},
        {"item deleted", true, true, changeItem, QStringLiteral("20.00 CI-B")},
    };
    // Entries are reloaded every round, because the earlier rounds commit their changes and
    // deletions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadJournalEntries(s_conn);
        // E1's smallest item key picks the same item row in every item case and in the read-back.
        const QString itemKey = committed(QStringLiteral("SELECT min(id_item_lancamento) FROM "
                                                         "orvik_fis.item_lancamento_contabil "
                                                         "WHERE id_lancamento_contabil = %1")
                                              .arg(entry("E1")));
        const QString table = QString::fromUtf8(c.item ? "orvik_fis.item_lancamento_contabil"
                                                       : "orvik_fis.lancamento_contabil");
        const QString key = c.item
                                ? QStringLiteral("id_item_lancamento = ") + itemKey
                                : QStringLiteral("id_lancamento_contabil = %1").arg(entry("E1"));
        const QString readBack =
            QString::fromUtf8(c.item ? "SELECT valor || ' ' || complemento FROM %1 WHERE %2"
                                     : "SELECT documento || ' ' || valor FROM %1 WHERE %2")
                .arg(table, key);
        Browser b;
        b.searchMonth();
        b.focus(entry("E1"));
        ItemEditor items(b);
        TF_DetailGrid5& editor = c.item ? *items.form : *b->F_LancamentoDetalhe;
        platform::data::Query& q = c.item ? *b->Q_Lancamento : *b->MainTable;
        editor.MainTable = &q;
        auto focusRow = [&] {
            if (c.item) {
                // Only the item cases need to move to a row; the header cases act on E1, which is
                // already focused.
                ASSERT_TRUE(q.locate(QStringLiteral("ID_ITEM_LANCAMENTO"), {itemKey.toDouble()}));
            }
        };
        auto change = [&] {
            q.edit();
            set(q, "Valor", 10);
            set(q, c.item ? "Complemento" : "Documento",
                QString::fromUtf8(c.item ? "CI-A2" : "CE-A2"));
        };
        focusRow();
        // Committed by another connection after this browser read E1, so this host's copy is out
        // of date.
        runElsewhere(c.elsewhere.arg(table, key));
        if (c.deleting) {
            const int before = q.recordCount();
            EXPECT_THROW(editor.ExcluiRegistro(q, false, platform::ui::modal_result::Yes),
                         platform::data::UpdateFailed);
            // A failed delete leaves the row in this browser's list.
            EXPECT_EQ(q.recordCount(), before);
        } else {
            change();
            EXPECT_THROW(editor.Grava(), platform::data::UpdateFailed);
            // The failed save keeps the record in edit with the typed 10, which is what lets the
            // user retry after reading again.
            EXPECT_EQ(q.state(), DataSet::State::Edit);
            EXPECT_EQ(q.fieldByName(QStringLiteral("Valor")).asFloat(), 10.0);
            q.cancel();
        }
        // The other host's change is what the table holds, or nothing when it deleted the header.
        EXPECT_EQ(committed(readBack), c.stored);
        // The failure leaves no transaction open on the shared database.
        EXPECT_FALSE(DataModule_Library->Database1->inTransaction());
        // A header deleted elsewhere cannot be read again, so that round ends here.
        if (c.stored.isEmpty())
            continue;
        // Read again, the same work is this host's to do.
        b.searchMonth();
        b.focus(entry("E1"));
        focusRow();
        if (c.deleting) {
            editor.ExcluiRegistro(q, false, platform::ui::modal_result::Yes);
            EXPECT_EQ(
                committed(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, key)),
                QStringLiteral("0"));
        } else {
            change();
            editor.Grava();
            EXPECT_EQ(committed(readBack),
                      QString::fromUtf8(c.item ? "10.00 CI-A2" : "CE-A2 10.00"));
        }
    }
}

} // namespace
