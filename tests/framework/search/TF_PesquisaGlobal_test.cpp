/*
 * Drives the TF_PesquisaGlobal search dialog against a live query of seven accounts and checks
 * what reaches the statement and its WordSearch parameter. The fixture loads a LIKE statement and
 * turns on the search panel, and each test runs its UI steps inside open() while the dialog is
 * modal, copying state into locals before cancelling. The tests cover how typed text becomes the
 * bound pattern, what a fresh open resets, how a title click rewrites the statement for sorting,
 * how a refused sort is rolled back with one error box, and which results stay readable after the
 * dialog closes.
 */
#include "framework/search/TF_PesquisaGlobal.h"
#include "framework/shell/FrameworkError.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "tests/framework/search/SearchSuite.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Base statement shared by most tests; every row filter goes through the single :WordSearch
// parameter, so the expected row counts below all come from this statement.
const QString kAccounts =
    QStringLiteral("select codigo_conta_contabil \"Código\", descricao \"Descrição\""
                   " from orvik_fis.conta_contabil where codigo_empresa = 901"
                   " and upper(descricao) LIKE :WordSearch");

class PesquisaGlobal : public DialogSuite<TF_PesquisaGlobal> {
protected:
    // Every test starts in the first radio button's mode, with the statement above, results taken
    // from column 1 and the search panel on; tests that need something else change it after this.
    void SetUp() override {
        DialogSuite::SetUp();
        d().RadioButton1->setChecked(true);
        d().Query->setSql(kAccounts);
        d().ResultField = 1;
        d().WordSearch = true;
    }
    // Open's return value is caught inside the lambda, so the caller gets whatever the dialog
    // returned once the steps end it.
    static QVariant open(const std::function<void()>& steps) {
        QVariant result;
        whileModal([&] { result = d().Open(); }, steps);
        return result;
    }
    // Returns -1 for an inactive query, so a search that never ran cannot pass for a result with
    // zero rows.
    static int rows() { return d().Query->active() ? d().Query->recordCount() : -1; }
    static QString bound() { return d().Query->paramByName("WordSearch").value().toString(); }
    static QStringList descriptions() {
        QStringList names;
        // Walks the whole result set and rewinds to the first record afterwards, so the steps that
        // follow see the cursor where a fresh search leaves it.
        for (d().Query->first(); !d().Query->eof(); d().Query->next())
            names << d().Query->fieldByName(QStringLiteral("Descrição")).asString();
        d().Query->first();
        return names;
    }
    // Finds the grid column by field name instead of a fixed index; -1 means the column is absent,
    // which callers either assert against or let fail the comparison.
    static int descriptionColumn() {
        for (int i = 0; i < d().DBGrid1->columnCount(); ++i)
            if (d().DBGrid1->columnFieldName(i) == "Descrição")
                return i;
        return -1;
    }
};

struct PatternCase {
    // The mode is looked up with findChild, so this has to match the radio button's objectName
    // exactly.
    const char* mode; // objectName of the radio button
    const char* typed;
    const char* pattern;
    // Expected record count for the bound pattern among the seven rows.
    int rows;
};

class PesquisaGlobalPatterns : public PesquisaGlobal,
                               public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PesquisaGlobalPatterns, TypedTextBecomesTheBoundPattern) {
    const PatternCase& c = GetParam();
    QString pattern;
    int found = -1;
    // Pattern and row count are read before Cancel, while the query still holds the search that
    // Return started.
    open([&] {
        d().findChild<QRadioButton*>(QString::fromLatin1(c.mode))->setChecked(true);
        typeText(d().Word_Search, QString::fromUtf8(c.typed));
        pressKey(d().Word_Search, Qt::Key_Return);
        pattern = bound();
        found = rows();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(pattern, QString::fromUtf8(c.pattern));
    EXPECT_EQ(found, c.rows);
    EXPECT_TRUE(boxes().isEmpty()) << "no statement failed";
}

// From the cases: RadioButton1 uppercases and wraps in %, e.g. "conta" gives "%CONTA%";
// RadioButton2 trims blanks and only appends, "  forn  " giving "FORN%"; RadioButton3 only
// prepends; a backslash is doubled, a quote is not, and blanks alone give "%%", which matches all
// 7 rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PesquisaGlobalPatterns,
    ::testing::Values(PatternCase{"RadioButton1", "conta", "%CONTA%", 1},
                      PatternCase{"RadioButton2", "  forn  ", "FORN%", 1},
                      PatternCase{"RadioButton3", "ceiras ", "%CEIRAS", 1},
                      // The server's upper() capitalises the accents of the column too.
                      PatternCase{"RadioButton1", "caução", "%CAUÇÃO%", 1},
                      PatternCase{"RadioButton1", "c:\\f", "%C:\\\\F%", 1},
                      PatternCase{"RadioButton2", "o'neil", "O'NEIL%", 1},
                      PatternCase{"RadioButton1", "   ", "%%", 7}));

// The first open leaves a "forn" search behind; the second open must show the empty box, the
// pattern "%%" and all 7 rows regardless.
TEST_F(PesquisaGlobal, ShowListsEveryRowWhateverTheLastSearchWas) {
    open([&] {
        typeText(d().Word_Search, QStringLiteral("forn"));
        d().B_Pesquisa->performClick();
        d().B_Cancela->performClick();
    });
    QString text;
    QString pattern;
    int found = -1;
    bool searchItem = false;
    open([&] {
        text = d().Word_Search->text();
        pattern = bound();
        found = rows();
        searchItem = d().Pesquisar1->isEnabled();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(text, "");
    EXPECT_EQ(pattern, "%%");
    EXPECT_EQ(found, 7);
    EXPECT_TRUE(searchItem);

    // Without the search panel the caller's value stays bound.
    d().WordSearch = false;
    // Set before opening, so with the panel off this value must reach the statement unchanged and
    // select the one matching row.
    d().Query->setParam("WordSearch", "%BANCOS%");
    // Starts true so that steps which never ran make EXPECT_FALSE fail rather than pass.
    bool panel = true;
    open([&] {
        panel = d().Panel1->isVisible();
        pattern = bound();
        found = rows();
        searchItem = d().Pesquisar1->isEnabled();
        d().B_Cancela->performClick();
    });
    EXPECT_FALSE(panel);
    EXPECT_EQ(pattern, "%BANCOS%");
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(searchItem);
}

// One search for "ç" returns three rows; each of three clicks on the same title flips the order,
// and the statement and parameter are captured after every click.
TEST_F(PesquisaGlobal, ThreeTitleClicksSortAscendingDescendingAscending) {
    QStringList orders[3];
    QString statements[3];
    QString patterns[3];
    open([&] {
        typeText(d().Word_Search, QStringLiteral("ç"));
        d().B_Pesquisa->performClick();
        const int column = descriptionColumn();
        ASSERT_GE(column, 0);
        // Each pass records the rows, the rewritten statement and the bound value, so all three
        // states can be compared after the dialog closes.
        for (int i = 0; i < 3; ++i) {
            d().DBGrid1TitleClick(column);
            orders[i] = descriptions();
            statements[i] = d().Query->sqlText();
            patterns[i] = bound();
        }
        d().B_Cancela->performClick();
    });
    const QStringList ascending = {"Aplicações Financeiras", "Caução de Terceiros",
                                   "O'Neil Serviços"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(orders[0], ascending);
    EXPECT_EQ(orders[1], descending);
    EXPECT_EQ(orders[2], ascending);
    // The sorted statement is the base statement with order by on the column alias, then the
    // direction, then a comment naming that direction.
    const QString head =
        QStringLiteral("select codigo_conta_contabil \"Código\", descricao \"Descrição\""
                       " from orvik_fis.conta_contabil where codigo_empresa = 901"
                       " and upper(descricao) LIKE :WordSearch order by \"Descrição\"");
    EXPECT_EQ(statements[0], head + " ASC /* ORDER ASC */");
    EXPECT_EQ(statements[1], head + " DESC /* ORDER DESC */");
    EXPECT_EQ(statements[2], head + " ASC /* ORDER ASC */");
    // The statement is replaced on every click, yet the pattern must stay bound each time.
    for (const QString& p : patterns)
        EXPECT_EQ(p, "%Ç%") << "the parameter's value survives each sort";
}

// Here the statement spans three lines and ends the second line with a -- comment, which the sort
// must not swallow the condition into.
TEST_F(PesquisaGlobal, SortKeepsTheConditionAfterACommentLine) {
    // The line before the condition ends in a comment: the condition stays on a line of its
    // own, with its parameter.
    d().Query->setSql(
        QStringLiteral("select codigo_conta_contabil \"Código\", descricao \"Descrição\"\n"
                       "  from orvik_fis.conta_contabil -- contas da empresa de teste\n"
                       " where codigo_empresa = 901 and upper(descricao) LIKE :WordSearch"));
    QStringList before;
    QStringList sorted;
    QString pattern;
    open([&] {
        typeText(d().Word_Search, QStringLiteral("ç"));
        d().B_Pesquisa->performClick();
        before = descriptions();
        platform::ui::Application::dispatch([] { d().DBGrid1TitleClick(descriptionColumn()); });
        // An inactive query after the click leaves sorted empty, so the comparison below fails
        // instead of reading a closed query.
        sorted = d().Query->active() ? descriptions() : QStringList();
        pattern = bound();
        d().B_Cancela->performClick();
    });
    // No message box at all may appear for this statement.
    EXPECT_EQ(boxTexts(), QStringList());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(sorted,
              (QStringList{"Aplicações Financeiras", "Caução de Terceiros", "O'Neil Serviços"}));
    EXPECT_EQ(pattern, "%Ç%");
}

TEST_F(PesquisaGlobal, RefusedSortShowsErroNoFiltroAndKeepsTheRows) {
    const struct {
        const char* why;
        QString sql;
    } cases[] = {
        // The split takes the first "order by", here the one inside a literal, so the new
        // statement ends inside that literal and the server refuses it.
        {"the server refuses it", kAccounts + " and classificacao <> 'order by'"},
        // The split takes the first "where", here the one in a comment, so the condition ends
        // up in the comment and the new statement has no parameter to take the pattern.
        {"its parameter is lost",
         QStringLiteral("select codigo_conta_contabil \"Código\", descricao \"Descrição\"\n"
                        "  from orvik_fis.conta_contabil -- the accounts of one company, where\n"
                        " where codigo_empresa = 901 and upper(descricao) LIKE :WordSearch")},
    };
    // Each case runs the same steps and expects the same recovery: one error box, the old rows,
    // the old statement and the old pattern.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the messages left by the previous case, so the single box checked below belongs
        // to this case.
        s_application->dialogs().clearRecords();
        d().Query->setSql(c.sql);
        // Inside the host's transaction the refusal must not spoil it.
        testsupport::exec(s_conn, QStringLiteral("BEGIN"));
        QStringList before;
        QStringList after;
        QString statement;
        QString pattern;
        open([&] {
            typeText(d().Word_Search, QStringLiteral("a"));
            d().B_Pesquisa->performClick();
            before = descriptions();
            platform::ui::Application::dispatch(
                [] { d().DBGrid1TitleClick(descriptionColumn()); });
            after = d().Query->active() ? descriptions() : QStringList();
            statement = d().Query->sqlText();
            pattern = bound();
            d().B_Cancela->performClick();
        });
        // A query still answering after the refused statement shows the open transaction was not
        // left aborted.
        EXPECT_EQ(value("select 1"), "1") << "the host's transaction is still usable";
        testsupport::exec(s_conn, QStringLiteral("ROLLBACK"));
        EXPECT_EQ(boxTexts(), QStringList{"Erro no filtro!"});
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).type, platform::ui::MessageType::Error);
        // The rows seen before the failed click must still be there, and the next check makes sure
        // there were some.
        EXPECT_EQ(after, before);
        EXPECT_FALSE(after.isEmpty());
        EXPECT_EQ(statement, c.sql) << "the former statement is back";
        EXPECT_EQ(pattern, "%A%");
    }
}

TEST_F(PesquisaGlobal, ResultsKeepTheLastAcceptedRowAndIndexesAreChecked) {
    // Column 2 is the description, so the accepted value is the matching row's name.
    d().ResultField = 2;
    const QVariant accepted = open([&] {
        typeText(d().Word_Search, QStringLiteral("bancos"));
        d().B_Pesquisa->performClick();
        d().DBGrid1->setFocus();
        pressKey(d().DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(accepted.toString(), "Bancos Conta Movimento");
    // Escape cancels, and a cancelled Open returns a null value.
    const QVariant cancelled = open([&] { focusAndPressKey(d().DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(cancelled.isNull());
    // Results stay readable after a cancel and still come from the row accepted before; valid
    // indexes are 1 and 2 for this two-column result, and 0 or 3 throw.
    EXPECT_EQ(d().GetResults(1).toDouble(), 9002.0) << "the last accepted row, after a cancel";
    EXPECT_EQ(d().GetResults(2).toString(), "Bancos Conta Movimento");
    EXPECT_THROW(d().GetResults(0), FrameworkError);
    EXPECT_THROW(d().GetResults(3), FrameworkError);

    // A result column past the last one makes OK throw, and the throw has to leave Open.
    d().ResultField = 3;
    EXPECT_THROW(open([&] { d().B_OK->performClick(); }), FrameworkError);
}

} // namespace
