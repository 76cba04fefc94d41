/*
 * Drives the TF_FiltroGlobal2 filter dialog against a browse Query over orvik_fis.conta_contabil
 * for company 901, whose statement carries where and order markers. Each test fills the dialog's
 * Q_Criterio rows, registers scripted steps that run once the dialog is shown, and calls Filtro on
 * the query. It then inspects the rewritten browse statement, the trial statement left in
 * QryTeste, the criteria rows as the dialog kept them and any messages the dialog service
 * recorded. The fixture reopens a fresh query in each SetUp, while the connection s_conn and the
 * application s_application come from SearchSuite and are shared by all tests, so session settings
 * changed here are restored.
 */
#include "framework/search/TF_FiltroGlobal2.h"
#include "framework/shell/StatementLayout.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"
#include "tests/framework/search/Pictures.h"
#include "tests/framework/search/SearchSuite.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <libpq-fe.h>
#include <memory>

namespace {

using statement_layout::kOrderByMarker;
using statement_layout::kWhereMarker;

// The Data column is derived from the account: 15 January 2026 plus (conta - 1001) days, so
// account 1003 reads 17 January 2026; the date cases below rest on this.
const QString kInner = QStringLiteral(
    "select codigo_conta_contabil \"Código\", conta \"Conta\", descricao \"Descrição\","
    " classificacao \"Classificação\", date '2026-01-15' + (conta - 1001)::int \"Data\""
    " from orvik_fis.conta_contabil where codigo_empresa = :empresa");
// The browse statement after a title click on "Descrição".
const QStringList kBrowse = {"SELECT * FROM (", kInner,         ") T",
                             kWhereMarker,      kOrderByMarker, "ORDER BY \"Descrição\""};

// One criteria row; filter writes its members by position 0 to 4, so their order must match the
// dataset's columns CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2.
struct Criterion {
    const char* connector;
    const char* field;
    const char* op;
    const char* value1;
    const char* value2;
};

class FiltroGlobal2 : public SearchSuite {
protected:
    // Every test starts from an open browse already sorted by title, with :empresa bound to 901.
    void SetUp() override {
        SearchSuite::SetUp();
        m_table = std::make_unique<platform::data::Query>();
        m_table->setDatabaseName(QStringLiteral("Data_Base"));
        m_table->setSql(kBrowse);
        m_table->setParam(QStringLiteral("empresa"), 901);
        m_table->open();
    }
    void TearDown() override {
        // The query is destroyed before the suite's own teardown runs.
        m_table.reset();
        SearchSuite::TearDown();
    }

    // Creates the dialog as the browse base does, hands it the criteria, runs `steps` inside
    // it (OK by default) and releases it. Returns the dialog's OK flag.
    bool filter(
        const QList<Criterion>& criteria,
        std::function<void(TF_FiltroGlobal2&)> steps = [](TF_FiltroGlobal2& f) {
            // The default script just accepts the dialog.
            f.B_OK->performClick();
        }) {
        TF_FiltroGlobal2* dialog =
            platform::ui::Form::make<TF_FiltroGlobal2>(s_application->owner());
        // The guard releases the dialog on every way out of filter, including when Filtro throws
        // Abort or DatabaseError.
        struct Release {
            TF_FiltroGlobal2* d;
            ~Release() { d->release(); }
        } release{dialog};
        // The criteria dataset must be open before rows can be appended.
        dialog->Q_Criterio->open();
        for (const Criterion& c : criteria) {
            dialog->Q_Criterio->append();
            const char* values[] = {c.connector, c.field, c.op, c.value1, c.value2};
            for (int i = 0; i < 5; ++i)
                dialog->Q_Criterio->field(i).setValue(QString::fromUtf8(values[i]));
            dialog->Q_Criterio->post();
        }
        // The steps are registered before Filtro, which is where the dialog is shown; the lambda
        // holds the dialog pointer and its own copy of steps.
        whenShown([dialog, steps] { steps(*dialog); });
        dialog->Filtro(*m_table);
        // After Filtro returns, QryTeste holds the trial statement the dialog ran to test the
        // condition.
        m_testSql = dialog->QryTeste->sql();
        m_rows.clear();
        // The kept rows are read back from the first one, each joined with '|', so an empty VALOR2
        // leaves a trailing bar, as in "E|Conta|IGUAL|1003|".
        dialog->Q_Criterio->first();
        while (!dialog->Q_Criterio->eof()) {
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << dialog->Q_Criterio->field(i).asString();
            m_rows << row.join('|');
            dialog->Q_Criterio->next();
        }
        return dialog->OK;
    }

    // Drops the three head entries and the two order entries; with one criterion the eight-entry
    // statement gives mid(3, 3), that is the where marker, "WHERE " and the single condition line.
    QStringList condition() const {
        const QStringList& sql = m_table->sql();
        return sql.mid(3, sql.size() - 5);
    }
    // -1 tells a closed query apart from an open one with no rows.
    int rows() const { return m_table->active() ? m_table->recordCount() : -1; }
    // Texts of every dialog the application's dialog service recorded, in order.
    QStringList messages() const {
        QStringList texts;
        for (const auto& r : s_application->dialogs().records())
            texts << r.text;
        return texts;
    }

    std::unique_ptr<platform::data::Query> m_table;
    // Trial statement from the most recent filter call.
    QStringList m_testSql;
    // Criteria rows of the most recent filter call, as "connector|field|op|value1|value2".
    QStringList m_rows;
};

TEST_F(FiltroGlobal2, ThreeCriteriaBecomeTheWhereLinesAndTheOrderIsKept) {
    // The first row's connector is not written (its line starts with two spaces), later ones
    // become AND and OR; " a " is trimmed to '%a%'; the number column gets 1002 bare, the text
    // column gets '9.5' quoted.
    const bool ok = filter({{"E", "Descrição", "CONTENDO", " a ", ""},
                            {"E", "Conta", "MAIOR", "1002", ""},
                            {"OU", "Classificação", "IGUAL", "9.5", ""}});
    EXPECT_TRUE(ok);
    EXPECT_EQ(
        m_table->sql(),
        (QStringList{"SELECT * FROM (", kInner, ") T", kWhereMarker, "WHERE ",
                     "  \"Descrição\" LIKE '%a%'", "AND  \"Conta\" > 1002",
                     "OR  \"Classificação\" = '9.5'", kOrderByMarker, "ORDER BY \"Descrição\""}));
    // The rewrite keeps the bound parameter.
    EXPECT_EQ(m_table->paramByName(QStringLiteral("empresa")).value().toInt(), 901);
    ASSERT_EQ(rows(), 4);
    // Ordered by Descrição, this is the first of the four rows.
    EXPECT_EQ(m_table->fieldByName(QStringLiteral("Descrição")).asString(),
              "Aplicações Financeiras");
    // The trial is the new statement with a condition that holds for no row, OR or not, in
    // front of its order part.
    EXPECT_EQ(m_testSql.mid(3),
              (QStringList{kWhereMarker, "WHERE ", "(", "  \"Descrição\" LIKE '%a%'",
                           "AND  \"Conta\" > 1002", "OR  \"Classificação\" = '9.5'", ")",
                           "AND 1 = 0", kOrderByMarker, "ORDER BY \"Descrição\""}));
    // A successful filter shows no dialog at all.
    EXPECT_TRUE(messages().isEmpty());
}

// One criterion per operator and column class, the condition line it writes and the rows the
// browse then holds.
struct OperatorCase {
    Criterion criterion;
    // The exact condition line expected after the where marker and "WHERE ".
    const char* line;
    // Rows the browse holds after reopening with that single condition.
    int rows;
};

// Apostrophes in a text value are doubled; "+1002.0" is kept as typed for a number column; a
// DENTRO list is written as given inside IN (); dates become TO_DATE with DD-MM-YYYY and 20/1/2026
// is padded to 20/01/2026; NULO ignores its values and writes IS NULL; a value holding quotes and
// OR stays one literal with every quote doubled and matches no row; a backslash is doubled inside
// LIKE.
const OperatorCase kOperatorCases[] = {
    {{"E", "Descrição", "IGUAL", "O'Neil Serviços", ""},
     "  \"Descrição\" = 'O''Neil Serviços'",
     1},
    {{"E", "Descrição", "INICIADO", "Ca", ""}, "  \"Descrição\" LIKE 'Ca%'", 2},
    {{"E", "Descrição", "FINALIZADO", "os", ""}, "  \"Descrição\" LIKE '%os'", 3},
    {{"E", "Conta", "DIFERENTE", "1001", ""}, "  \"Conta\" <> 1001", 6},
    {{"E", "Conta", "MENOR IGUAL", "+1002.0", ""}, "  \"Conta\" <= +1002.0", 2},
    {{"E", "Conta", "MENOR", "1002", ""}, "  \"Conta\" < 1002", 1},
    {{"E", "Conta", "DENTRO", "1001, 1003", ""}, "  \"Conta\" IN (1001, 1003)", 2},
    {{"E", "Classificação", "DENTRO", "'9.1' , '9.7', 'it''s'", ""},
     "  \"Classificação\" IN ('9.1' , '9.7', 'it''s')",
     2},
    {{"E", "Data", "ENTRE", "16/01/2026", "18/01/2026"},
     "  \"Data\" BETWEEN TO_DATE('16/01/2026', 'DD-MM-YYYY') AND "
     "TO_DATE('18/01/2026', 'DD-MM-YYYY')",
     3},
    {{"E", "Data", "MAIOR IGUAL", "20/1/2026", ""},
     "  \"Data\" >= TO_DATE('20/01/2026', 'DD-MM-YYYY')",
     2},
    {{"E", "Classificação", "NULO", "", ""}, "  \"Classificação\" IS NULL ", 0},
    {{"E", "Descrição", "IGUAL", "x' OR '1'='1", ""}, "  \"Descrição\" = 'x'' OR ''1''=''1'", 0},
    {{"E", "Descrição", "CONTENDO", "C:\\", ""}, "  \"Descrição\" LIKE '%C:\\\\%'", 1},
};

class FiltroGlobal2Operator : public FiltroGlobal2,
                              public ::testing::WithParamInterface<OperatorCase> {};

// Besides the statement and rows, the table still counts 7 rows for company 901, so running the
// conditions changed no data.
TEST_P(FiltroGlobal2Operator, WritesItsValueByTheColumnsClass) {
    const OperatorCase& c = GetParam();
    EXPECT_TRUE(filter({c.criterion}));
    EXPECT_EQ(condition(), (QStringList{kWhereMarker, "WHERE ", QString::fromUtf8(c.line)}));
    EXPECT_EQ(rows(), c.rows);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(value("select count(*) from orvik_fis.conta_contabil where codigo_empresa = 901"),
              "7");
}

// Test names are built from the index and the operator with spaces turned into underscores, since
// operators repeat and contain spaces; case 4 becomes "4_MENOR_IGUAL".
INSTANTIATE_TEST_SUITE_P(Operators, FiltroGlobal2Operator, ::testing::ValuesIn(kOperatorCases),
                         [](const ::testing::TestParamInfo<OperatorCase>& p) {
                             std::string name =
                                 std::to_string(p.index) + "_" + p.param.criterion.op;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

// Date refusals end in the date message and throw Abort; every other refusal makes filter return
// false with the criteria message. Either way the earlier filter's statement and its three rows
// stay.
TEST_F(FiltroGlobal2, RefusedCriteriaChangeNothingAndSayWhy) {
    const QString dateText = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    const QString criteriaText = QStringLiteral("Erro no Critério de Seleção!");
    struct Case {
        Criterion criterion;
        bool dateMessage;
    };
    // Cases cover CONTENDO on a date, 31/02/2026, a comma decimal on a number, text after a
    // number, CONTENDO on a number, an empty list item, unbalanced or stray quotes in a list, and
    // an empty list.
    const Case cases[] = {
        {{"E", "Data", "CONTENDO", "15/01/2026", ""}, true},
        {{"E", "Data", "IGUAL", "31/02/2026", ""}, true},
        {{"E", "Conta", "MAIOR", "1,5", ""}, false},
        {{"E", "Conta", "IGUAL", "1 OR 1=1", ""}, false},
        {{"E", "Conta", "CONTENDO", "1", ""}, false},
        {{"E", "Conta", "DENTRO", "1,,2", ""}, false},
        {{"E", "Descrição", "DENTRO", "'a", ""}, false},
        {{"E", "Descrição", "DENTRO", "'a'b'", ""}, false},
        {{"E", "Descrição", "DENTRO", "'a') OR (1=1", ""}, false},
        {{"E", "Conta", "DENTRO", "", ""}, false},
        // passes the list rule; the server refuses text against a number column
        {{"E", "Conta", "DENTRO", "'a', 'b'", ""}, false},
    };
    // A filter that is in place before must survive every refusal.
    ASSERT_TRUE(filter({{"E", "Conta", "MAIOR", "1004", ""}}));
    // Captured after the MAIOR 1004 filter, this is what every refusal must leave in place.
    const QStringList before = m_table->sql();
    // The host's open transaction survives the failed trial.
    testsupport::exec(s_conn, QStringLiteral("BEGIN"));
    for (const Case& c : cases) {
        // The value names the case in any failure message.
        SCOPED_TRACE(c.criterion.value1);
        // Cleared before each case so exactly one error dialog is expected per refusal.
        s_application->dialogs().clearRecords();
        if (c.dateMessage)
            EXPECT_THROW(filter({c.criterion}), platform::ui::Abort);
        else
            EXPECT_FALSE(filter({c.criterion}));
        EXPECT_EQ(messages(), QStringList{c.dateMessage ? dateText : criteriaText});
        EXPECT_EQ(m_table->sql(), before);
        // Accounts above 1004 are three rows, and the query stays open on them.
        EXPECT_EQ(rows(), 3) << "the open result stays";
        ASSERT_EQ(s_application->dialogs().records().size(), 1);
        EXPECT_EQ(s_application->dialogs().records().at(0).type, platform::ui::MessageType::Error);
    }
    // A plain statement still runs inside the host's transaction after the refusals, including the
    // one the server itself refused during the trial.
    EXPECT_EQ(value("select 1"), "1");
    // Ends the transaction the test opened.
    testsupport::exec(s_conn, QStringLiteral("ROLLBACK"));
}

// Control characters are removed from a value whether it is pasted into the editor or written
// straight into the criteria row.
TEST_F(FiltroGlobal2, ControlCharactersTypedOrPastedIntoAValueAreDropped) {
    QStringList editorText;
    const bool ok = filter({}, [&](TF_FiltroGlobal2& f) {
        f.DBNavigator1Insert->click();
        f.DBComboBox1->setCurrentText(QStringLiteral("Descrição"));
        // setCurrentText does not emit activated, which Qt only sends on user choice, so the
        // signal is sent by hand to run the dialog's handler.
        emit f.DBComboBox1->activated(f.DBComboBox1->currentIndex());
        f.DBEdit1->setFocus();
        QString pasted = QStringLiteral("Caução");
        pasted += QChar(0);
        pasted += QStringLiteral(" de\tTerceiros");
        QApplication::clipboard()->setText(pasted);
        // Pasting through the editor exercises its paste path, not a direct field assignment.
        f.DBEdit1->paste();
        f.B_OK->performClick();
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // The NUL and the tab are both dropped, so "de" and "Terceiros" run together.
    EXPECT_EQ(condition(),
              (QStringList{kWhereMarker, "WHERE ", "  \"Descrição\" = 'Caução deTerceiros'"}));
    // The joined text matches no description, while the spaced one below matches one.
    EXPECT_EQ(rows(), 0);
    // A NUL cannot reach the server, and a line break cannot make a line of its own.
    QString broken = QStringLiteral("Caução de Terceiros");
    broken += QChar(0);
    EXPECT_TRUE(filter({{"E", "Descrição", "IGUAL", "", ""}}, [&](TF_FiltroGlobal2& f) {
        f.Q_Criterio->edit();
        // Written into VALOR1 directly, so the editor's own filtering is bypassed.
        f.Q_Criterio->fieldByName(QStringLiteral("VALOR1")).setValue(broken);
        f.Q_Criterio->post();
        f.B_OK->performClick();
    }));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // One row means the trailing NUL was removed before the value reached the server.
    EXPECT_EQ(rows(), 1);
}

TEST_F(FiltroGlobal2, DateListReadsTheSameUnderEveryDateOrder) {
    for (const char* order : {"ISO, MDY", "ISO, DMY", "ISO, YMD"}) {
        SCOPED_TRACE(order);
        // DateStyle is a session setting on the shared connection; each order is tried in turn.
        testsupport::exec(s_conn, QStringLiteral("SET DateStyle = '%1'").arg(order));
        // 16 January (no month 16) and 18 January, never 1 June and 1 August.
        EXPECT_TRUE(filter({{"E", "Data", "DENTRO", "'16/01/2026', '18/01/2026'", ""}}));
        // Two rows: 16 and 18 January, accounts 1002 and 1004.
        EXPECT_EQ(rows(), 2);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        // 20 January only: '01/02/2026' is 1 February, which has no row.
        EXPECT_TRUE(filter({{"E", "Data", "DENTRO", "'20/01/2026', '01/02/2026'", ""}}));
        EXPECT_EQ(rows(), 1);
    }
    // Put back so later tests on the shared connection run with ISO.
    testsupport::exec(s_conn, QStringLiteral("SET DateStyle = ISO"));
}

TEST_F(FiltroGlobal2, NoCriteriaRemoveTheFilterAndCancelChangesNothing) {
    // Accounts above 1004: three rows before the cancel.
    ASSERT_TRUE(filter({{"E", "Conta", "MAIOR", "1004", ""}}));
    ASSERT_EQ(rows(), 3);
    const QStringList filtered = m_table->sql();

    // Cancel returns false and leaves the statement and its rows as they were.
    EXPECT_FALSE(filter({{"E", "Conta", "IGUAL", "1001", ""}},
                        [](TF_FiltroGlobal2& f) { f.B_Cancela->performClick(); }));
    EXPECT_EQ(m_table->sql(), filtered);
    EXPECT_EQ(rows(), 3);

    // Accepting with no criteria takes out the where marker along with the condition, leaving head
    // and order part.
    EXPECT_TRUE(filter({}));
    EXPECT_EQ(m_table->sql(), (QStringList{"SELECT * FROM (", kInner, ") T", kOrderByMarker,
                                           "ORDER BY \"Descrição\""}));
    EXPECT_EQ(rows(), 7);
    // With no condition the trial is the bare "WHERE 1 = 0" in front of the order part.
    EXPECT_EQ(m_testSql.mid(3),
              (QStringList{"WHERE 1 = 0", kOrderByMarker, "ORDER BY \"Descrição\""}));
}

TEST_F(FiltroGlobal2, TheTrialRunsTheOrderPartTheReopenWillRun) {
    // An order part the server refuses (a title sort on a column that is gone): the trial
    // fails, and the browse query keeps its statement instead of failing on the reopen.
    QStringList refusedOrder = kBrowse;
    // Only the last entry, the ORDER BY, is swapped for one naming a column that does not exist.
    refusedOrder.last() = QStringLiteral("ORDER BY \"Nada\"");
    m_table->setSql(refusedOrder);
    EXPECT_FALSE(filter({{"E", "Conta", "MAIOR", "1004", ""}}));
    EXPECT_EQ(messages(), QStringList{"Erro no Critério de Seleção!"});
    EXPECT_EQ(m_table->sql(), refusedOrder);
    // The trial ends with the same refused order part, so the failure shows there and not on the
    // reopen.
    EXPECT_EQ(m_testSql.mid(m_testSql.size() - 3),
              (QStringList{"AND 1 = 0", kOrderByMarker, "ORDER BY \"Nada\""}));
}

TEST_F(FiltroGlobal2, StatementWithoutMarkersGetsTheConditionAppended) {
    // Only the three head entries: no where marker and no order part.
    m_table->setSql(QStringList{"SELECT * FROM (", kInner, ") T"});
    m_table->open();
    EXPECT_TRUE(filter({{"E", "Descrição", "INICIADO", "B", ""}}));
    // The where marker and condition are appended after the head.
    EXPECT_EQ(m_table->sql().mid(3),
              (QStringList{kWhereMarker, "WHERE ", "  \"Descrição\" LIKE 'B%'"}));
    // One description starts with B.
    EXPECT_EQ(rows(), 1);
}

// A new row takes connector E, operator IGUAL and the first field; the navigator inserts in front
// of the current row, so the OU row ends first and the E row becomes AND in the condition.
TEST_F(FiltroGlobal2, RowEditorWritesTheCurrentRow) {
    QStringList editable;
    const bool ok = filter({}, [&](TF_FiltroGlobal2& f) {
        // A new row: connector E, operator IGUAL, the first field.
        f.DBNavigator1Insert->click();
        // ENTRE on the account number, two values typed.
        const int entre = f.DBComboBox2->findText(QStringLiteral("ENTRE"));
        f.DBComboBox1->setCurrentText(QStringLiteral("Conta"));
        emit f.DBComboBox1->activated(f.DBComboBox1->currentIndex());
        f.DBComboBox2->setCurrentIndex(entre);
        emit f.DBComboBox2->activated(entre);
        f.DBEdit1->setFocus();
        typeText(f.DBEdit1, QStringLiteral("1002"));
        // The dialog's click handler is called directly, as a click on the second value box would
        // call it.
        f.DBEdit2Click();
        editable << (f.DBEdit2->isReadOnly() ? "read-only" : "writable");
        typeText(f.DBEdit2, QStringLiteral("1006"));
        // A second row before it (the navigator inserts at the current row), deleted again.
        f.DBNavigator1Insert->click();
        f.DBNavigator1Delete->click();
        // Another one in front, OU on the description; its operator goes to NULO and back.
        f.DBNavigator1Insert->click();
        f.DBComboBox3->setCurrentText(QStringLiteral("OU"));
        emit f.DBComboBox3->activated(f.DBComboBox3->currentIndex());
        f.DBComboBox1->setCurrentText(QStringLiteral("Descrição"));
        emit f.DBComboBox1->activated(f.DBComboBox1->currentIndex());
        typeText(f.DBEdit1, QStringLiteral("Caução de Terceiros"));
        const int nulo = f.DBComboBox2->findText(QStringLiteral("NULO"));
        f.DBComboBox2->setCurrentIndex(nulo);
        emit f.DBComboBox2->activated(nulo);
        f.DBEdit1Click();
        editable << (f.DBEdit1->isReadOnly() ? "read-only" : "writable");
        f.DBEdit2Click();
        editable << (f.DBEdit2->isReadOnly() ? "read-only" : "writable");
        const int igual = f.DBComboBox2->findText(QStringLiteral("IGUAL"));
        f.DBComboBox2->setCurrentIndex(igual);
        emit f.DBComboBox2->activated(igual);
        f.DBEdit1Click();
        typeText(f.DBEdit1, QStringLiteral("Caução de Terceiros"));
        f.B_OK->performClick();
    });
    EXPECT_TRUE(ok);
    // ENTRE makes the second box writable; NULO makes both boxes read-only.
    EXPECT_EQ(editable, (QStringList{"writable", "read-only", "read-only"}));
    EXPECT_EQ(m_rows,
              (QStringList{"OU|Descrição|IGUAL|Caução de Terceiros|", "E|Conta|ENTRE|1002|1006"}));
    EXPECT_EQ(condition(),
              (QStringList{kWhereMarker, "WHERE ", "  \"Descrição\" = 'Caução de Terceiros'",
                           "AND  \"Conta\" BETWEEN 1002 AND 1006"}));
    // Both conditions hold for one row only.
    EXPECT_EQ(rows(), 1);
}

// Tab goes through the criteria rows one after the other: from a row's last box to the next
// row's connector, Shift+Tab back, and from the last row round to the first; it adds no row.
TEST_F(FiltroGlobal2, TabGoesFromRowToRowAndRoundWithoutAddingOne) {
    QStringList walked;
    int rowsAfter = -1;
    filter({{"E", "Conta", "MAIOR", "1002", ""},
            {"E", "Conta", "ENTRE", "1002", "1006"},
            {"OU", "Descrição", "IGUAL", "Caixa", ""}},
           [&](TF_FiltroGlobal2& f) {
               // Each step names the widget that receives the key, not the widget that has focus.
               const struct {
                   QWidget* at;
                   int key;
                   Qt::KeyboardModifiers modifiers;
               } steps[] = {
                   {f.DBEdit1, Qt::Key_Tab, Qt::NoModifier},
                   {f.DBEdit2, Qt::Key_Tab, Qt::NoModifier},
                   {f.DBEdit2, Qt::Key_Tab, Qt::NoModifier},
                   {f.DBEdit2, Qt::Key_Tab, Qt::NoModifier},
                   {f.DBComboBox3, Qt::Key_Backtab, Qt::ShiftModifier},
                   {f.DBComboBox3, Qt::Key_Backtab, Qt::ShiftModifier},
               };
               // The walk starts on the first row's first value box.
               f.Q_Criterio->first();
               f.DBEdit1->setFocus();
               for (const auto& s : steps) {
                   // The third step sends Tab to DBEdit2 while row 1 is current and lands on row
                   // 2's DBComboBox3; the fourth wraps from row 2 to row 0.
                   pressKey(s.at, s.key, s.modifiers);
                   walked << QStringLiteral("%1:%2")
                                 .arg(f.Q_Criterio->recNo())
                                 .arg(QApplication::focusWidget()->objectName());
               }
               // Read before Cancel, to show that tabbing past the last row appended nothing.
               rowsAfter = f.Q_Criterio->recordCount();
               f.B_Cancela->performClick();
           });
    EXPECT_EQ(walked, (QStringList{"0:DBEdit2", "1:DBComboBox3", "2:DBComboBox3", "0:DBComboBox3",
                                   "2:DBEdit2", "1:DBEdit2"}));
    EXPECT_EQ(rowsAfter, 3);
}

// One set of value boxes serves every row: after a "NULO" row made the first box refuse typing,
// the next row's boxes take what its operator allows, however the user reached that row.
TEST_F(FiltroGlobal2, ValueBoxesFollowTheOperatorOfTheRowAndItsChanges) {
    QStringList seen;
    // Records the read-only state of both value boxes at a named moment.
    const auto boxes = [&](TF_FiltroGlobal2& f, const char* when) {
        seen << QStringLiteral("%1: %2 %3")
                    .arg(QString::fromUtf8(when),
                         f.DBEdit1->isReadOnly() ? QStringLiteral("read-only")
                                                 : QStringLiteral("writable"),
                         f.DBEdit2->isReadOnly() ? QStringLiteral("read-only")
                                                 : QStringLiteral("writable"));
    };
    const bool ok = filter({{"E", "Classificação", "NULO", "", ""},
                            {"E", "Conta", "IGUAL", "", ""},
                            {"E", "Conta", "ENTRE", "", ""}},
                           [&](TF_FiltroGlobal2& f) {
                               f.Q_Criterio->first();
                               f.DBEdit1->setFocus();
                               f.DBEdit1Click();
                               boxes(f, "NULO row clicked");
                               // A click on the next row's painted value box, as the user reaches
                               // it.
                               const QPoint onValue = f.DBEdit1->geometry().center();
                               QTest::mouseClick(f.DBCtrlGrid1->viewport(), Qt::LeftButton, {},
                                                 f.DBCtrlGrid1->panelRect(1).topLeft() + onValue);
                               boxes(f, "IGUAL row");
                               typeText(f.DBEdit1, QStringLiteral("1003"));
                               // Down arrow moves the dataset to the ENTRE row.
                               pressKey(f.DBEdit1, Qt::Key_Down);
                               boxes(f, "ENTRE row");
                               typeText(f.DBEdit1, QStringLiteral("1001"));
                               f.DBEdit2->setFocus();
                               typeText(f.DBEdit2, QStringLiteral("1002"));
                               // The operator of the current row changes: its boxes follow at
                               // once.
                               const int nulo = f.DBComboBox2->findText(QStringLiteral("NULO"));
                               f.DBComboBox2->setCurrentIndex(nulo);
                               emit f.DBComboBox2->activated(nulo);
                               boxes(f, "ENTRE row set to NULO");
                               const int entre = f.DBComboBox2->findText(QStringLiteral("ENTRE"));
                               f.DBComboBox2->setCurrentIndex(entre);
                               emit f.DBComboBox2->activated(entre);
                               boxes(f, "and back to ENTRE");
                               f.DBEdit1->setFocus();
                               typeText(f.DBEdit1, QStringLiteral("1001"));
                               f.DBEdit2->setFocus();
                               typeText(f.DBEdit2, QStringLiteral("1002"));
                               f.B_OK->performClick();
                           });
    // Each row's boxes follow its operator: IGUAL opens only the first, ENTRE both, NULO neither,
    // and a change of operator applies at once.
    EXPECT_EQ(seen, (QStringList{"NULO row clicked: read-only read-only",
                                 "IGUAL row: writable read-only", "ENTRE row: writable writable",
                                 "ENTRE row set to NULO: read-only read-only",
                                 "and back to ENTRE: writable writable"}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // The NULO row keeps empty values; the ENTRE row holds the second pair typed after its
    // operator went back.
    EXPECT_EQ(m_rows, (QStringList{"E|Classificação|NULO||", "E|Conta|IGUAL|1003|",
                                   "E|Conta|ENTRE|1001|1002"}));
}

// The toolbar as the dialog draws it: 37 pixels high with its top strip and bevel, the buttons
// 67 by 25.
TEST_F(FiltroGlobal2, ToolbarHasItsStripBevelAndButtonSizes) {
    int height = 0;
    QStringList parts;
    QList<QSize> buttons;
    filter({}, [&](TF_FiltroGlobal2& f) {
        height = f.Panel_ToolBar->height();
        // Parts are looked up by object name and count only when shown.
        for (const char* name : {"Panel_TopToolBar", "ToolBar1", "Bevel_Panel"})
            if (QWidget* part = f.Panel_ToolBar->findChild<QWidget*>(QString::fromLatin1(name));
                part != nullptr && part->isVisible())
                parts << QString::fromLatin1(name);
        buttons << f.B_OK->size() << f.B_Cancela->size();
        f.B_Cancela->performClick();
    });
    EXPECT_EQ(height, 37);
    EXPECT_EQ(parts, (QStringList{"Panel_TopToolBar", "ToolBar1", "Bevel_Panel"}));
    EXPECT_EQ(buttons, (QList<QSize>{QSize(67, 25), QSize(67, 25)}));
}

// The window keeps title, system menu and close button, with no minimize or maximize button.
TEST_F(FiltroGlobal2, DialogHasTheSystemMenuOnly) {
    Qt::WindowFlags flags;
    filter({}, [&](TF_FiltroGlobal2& f) {
        flags = f.windowFlags();
        EXPECT_EQ(f.windowTitle(), "Filtro");
        f.B_Cancela->performClick();
    });
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(FiltroGlobal2, TypingInTheMiddleOfAValueKeepsTheCaretAndUndoWorks) {
    QStringList seen;
    filter({{"E", "Conta", "IGUAL", "", ""}}, [&](TF_FiltroGlobal2& f) {
        f.DBEdit1->setFocus();
        typeText(f.DBEdit1, QStringLiteral("1003"));
        // Two Left presses put the caret between "10" and "03", so typing "99" gives "109903" with
        // the caret at 4.
        pressKey(f.DBEdit1, Qt::Key_Left);
        pressKey(f.DBEdit1, Qt::Key_Left);
        typeText(f.DBEdit1, QStringLiteral("99"));
        seen << f.DBEdit1->text() << QString::number(f.DBEdit1->cursorPosition())
             << f.Q_Criterio->fieldByName(QStringLiteral("VALOR1")).asString();
        // Ctrl+Z as the user presses it.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        // Qt sends a ShortcutOverride before the key press for a shortcut; QLineEdit accepts it
        // for undo keys so the press reaches the editor.
        QApplication::sendEvent(f.DBEdit1, &override);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(f.DBEdit1, &press);
        seen << f.DBEdit1->text()
             << f.Q_Criterio->fieldByName(QStringLiteral("VALOR1")).asString();
        f.B_Cancela->performClick();
    });
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen.at(0), "109903");
    EXPECT_EQ(seen.at(1), "4") << "the caret stays behind what was typed";
    EXPECT_EQ(seen.at(2), "109903");
    // The test asserts only that the text changed, not how much undo removed.
    EXPECT_NE(seen.at(3), "109903") << "undo took the typing back";
    EXPECT_EQ(seen.at(4), seen.at(3)) << "the row follows the undo";
}

TEST_F(FiltroGlobal2, NewRowTakesTheDefaultsAndRowsKeepTheirColumnOrder) {
    filter({}, [](TF_FiltroGlobal2& f) {
        f.DBNavigator1Insert->click();
        f.B_Cancela->performClick();
    });
    // A new row takes E, the browse's first column Código and IGUAL, with both values empty.
    EXPECT_EQ(m_rows, QStringList{"E|Código|IGUAL||"});
    platform::data::MemoryDataSet kept;
    // defineCriteriaFields fixes the column order on any MemoryDataSet, the order Criterion relies
    // on.
    TF_FiltroGlobal2::defineCriteriaFields(kept);
    EXPECT_EQ(kept.fieldNames(),
              (QStringList{"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"}));
}

// Every visible widget of `root` lies wholly inside its parent, and every column of a table
// inside its viewport.
QStringList cutWidgets(QWidget* root) {
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Top-level windows are skipped, since their geometry is not in their parent's
        // coordinates.
        if (!w->isVisible() || w->isWindow())
            continue;
        if (!w->parentWidget()->rect().contains(w->geometry()))
            cut << w->objectName() + "/" + w->metaObject()->className();
        if (auto* table = qobject_cast<QTableView*>(w)) {
            // A visible column whose right edge passes the viewport's width counts as cut, named
            // by its header text.
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c) &&
                    table->columnViewportPosition(c) + table->columnWidth(c) >
                        table->viewport()->width())
                    cut << table->model()->headerData(c, Qt::Horizontal).toString();
        }
    }
    return cut;
}

// Every text a user reads on the dialog: labels, buttons and the titles of any list.
QStringList shownTexts(QWidget* root) {
    // Header texts show what a user reads above each column, so a raw field name would show up
    // here when no title is set.
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    return texts;
}

TEST_F(FiltroGlobal2, CriteriaRowsArePanelsUnderTheirHeadings) {
    const char* const controlNames[] = {"DBComboBox3", "DBComboBox1", "DBComboBox2", "DBEdit1",
                                        "DBEdit2"};
    QString path;
    qreal ratio = 1;
    QSize viewport;
    QRect gridArea;
    QList<QRect> controls;
    QStringList tabOrder, headings, texts, cut, scrollBars, tooNarrow;
    filter(
        {{"E", "Classificação", "CONTENDO", "9.", ""}, {"OU", "Conta", "ENTRE", "1002", "1006"}},
        [&](TF_FiltroGlobal2& f) {
            // The row grid is found by its object name as a scroll area.
            auto* grid = f.findChild<QAbstractScrollArea*>("DBCtrlGrid1");
            ASSERT_NE(grid, nullptr);
            f.Q_Criterio->first();
            // No control has the focus, so the live panel looks like the painted ones.
            f.setActiveControl(nullptr);
            // The picture is taken after focus is cleared and while the dialog is shown, for the
            // pixel checks below.
            path = screenshot(&f, QStringLiteral("TF_FiltroGlobal2"));
            // Image pixels are logical coordinates times this ratio; at ratio 2, x 100 is image
            // column 200.
            ratio = f.devicePixelRatioF();
            viewport = grid->viewport()->size();
            gridArea = QRect(grid->viewport()->mapTo(&f, QPoint()), viewport);
            for (const char* name : controlNames) {
                QWidget* c = control(&f, name);
                // Control rectangles are kept relative to the grid viewport's top left, so the
                // first panel starts at (0, 0).
                controls << QRect(c->mapTo(&f, QPoint()) - gridArea.topLeft(), c->size());
                // Only the first four successors are kept, so DBEdit2's successor is not checked.
                if (tabOrder.size() < 4)
                    tabOrder << c->nextInFocusChain()->objectName();
            }
            for (const char* name : {"Label1", "Label2", "Label3"}) {
                auto* label = control<QLabel>(&f, name);
                headings << label->text();
                const QRect at(label->mapTo(&f, QPoint()), label->size());
                // After the append, Label1 gives 1 and so stands over DBComboBox1, Label2 over
                // DBComboBox2 and Label3 over DBEdit1, with no heading over the connector.
                const int column = headings.size();
                const QRect under(control(&f, controlNames[column])->mapTo(&f, QPoint()),
                                  controls.at(column).size());
                EXPECT_TRUE(label->isVisible()) << name;
                EXPECT_LE(at.bottom(), gridArea.top()) << name << " stands over the rows";
                EXPECT_GE(at.left(), under.left()) << name << " stands over its column";
                // A heading starts no more than 10 pixels right of its control's left edge.
                EXPECT_LT(at.left(), under.left() + 10) << name << " stands over its column";
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << name << " reads whole";
            }
            for (auto* box : f.findChildren<QComboBox*>())
                if (box->isVisible() && box->width() < box->sizeHint().width())
                    tooNarrow << box->objectName();
            texts = shownTexts(&f);
            cut = cutWidgets(&f);
            for (auto* area : f.findChildren<QAbstractScrollArea*>())
                if (area->horizontalScrollBar()->isVisible())
                    scrollBars << area->objectName();
            f.B_Cancela->performClick();
        });
    // 8 panels of 29 pixels make a viewport 232 high.
    EXPECT_EQ(viewport, QSize(583, 8 * 29)) << "eight panels of 583 x 29";
    EXPECT_EQ(headings, (QStringList{"Campo", "Operador", "Valor"}));
    for (const char* raw : {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"})
        EXPECT_FALSE(texts.contains(raw)) << raw << " is a column's name, not a heading";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    EXPECT_TRUE(scrollBars.isEmpty())
        << "a sideways scroll bar on " << scrollBars.join(", ").toStdString();
    EXPECT_TRUE(tooNarrow.isEmpty()) << tooNarrow.join(", ").toStdString() << " cut their items";
    EXPECT_EQ(tabOrder, (QStringList{"DBComboBox1", "DBComboBox2", "DBEdit1", "DBEdit2"}));

    // The current row's controls stand side by side on the first panel.
    ASSERT_EQ(controls.size(), 5);
    const QRect firstPanel(0, 0, 583, 29);
    for (int i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(firstPanel.contains(controls.at(i))) << controlNames[i];
        if (i > 0) {
            // Each control starts right of where the previous one ends, so none overlap.
            EXPECT_GT(controls.at(i).left(), controls.at(i - 1).right()) << controlNames[i];
        }
    }
    // The second row is painted like the first, with its own values; the third panel is empty.
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << "no picture at " << path.toStdString();
    const QPoint origin = gridArea.topLeft();
    for (int i = 0; i < controls.size(); ++i) {
        // Panels are 29 pixels high: the same rectangle 29 lower is the second, painted row, and
        // 58 lower the third, which must be blank.
        const QRect live = controls.at(i).translated(origin);
        const QRect painted = live.translated(0, 29);
        // Trimming 3 pixels on each side keeps the box's border out of the dark-pixel count.
        EXPECT_GT(darkPixels(picture, painted.adjusted(3, 3, -3, -3), ratio), 0)
            << controlNames[i] << " shows the second row's value";
        EXPECT_EQ(darkPixels(picture, live.translated(0, 58), ratio), 0)
            << "no third row under " << controlNames[i];
        // The box's left edge, top to bottom, is drawn the same in both panels.
        for (int y = 0; y < live.height(); ++y)
            ASSERT_EQ(picture.pixel(live.left() * ratio, (live.top() + y) * ratio),
                      picture.pixel(painted.left() * ratio, (painted.top() + y) * ratio))
                << controlNames[i] << " at " << y;
    }
}

} // namespace

// The trial runs the condition alone, so an order part the server refuses fails only at the
// final reopen; inside the host's transaction that failure must not cost the host its work.
TEST_F(FiltroGlobal2, RefusedReopenInsideTheHostsTransactionKeepsItsWork) {
    // The table persists across runs; IF NOT EXISTS lets a later run reuse it.
    run("CREATE TABLE IF NOT EXISTS t_host_work (n integer)");
    // Closed before its statement is replaced.
    m_table->close();
    // The trial reads no row, so it cannot see that account 1001 divides by zero; the reopen
    // reads it and is refused.
    m_table->setSql(QStringList{"SELECT * FROM (",
                                "select conta \"Conta\", 1 / (conta - 1001) \"Inverso\""
                                " from orvik_fis.conta_contabil where codigo_empresa = :empresa",
                                ") T", kWhereMarker, kOrderByMarker});
    run("BEGIN");
    run("INSERT INTO t_host_work VALUES (1)");
    // MENOR 1002 keeps account 1001, whose row computes 1 / (1001 - 1001), and the error from that
    // reopen leaves filter as DatabaseError.
    EXPECT_THROW(filter({{"E", "Conta", "MENOR", "1002", ""}}), platform::data::DatabaseError);
    // The failed reopen leaves the browse query closed.
    EXPECT_FALSE(m_table->active());
    // The connection is still inside a usable transaction, not in PostgreSQL's failed-transaction
    // state.
    EXPECT_EQ(PQtransactionStatus(s_conn), PQTRANS_INTRANS);
    // The host's first insert is still visible within the same session.
    EXPECT_EQ(value("SELECT count(*) FROM t_host_work"), "1") << "the host's row is pending";
    platform::data::Database& db = m_table->database();
    // Further work through the query's own Database and a commit must succeed.
    db.execSql("INSERT INTO t_host_work VALUES (2)");
    db.commit();
    // Both host rows, 1 and 2, are committed in order.
    EXPECT_EQ(committed("SELECT string_agg(n::text, ',' ORDER BY n) FROM t_host_work"), "1,2");
}
