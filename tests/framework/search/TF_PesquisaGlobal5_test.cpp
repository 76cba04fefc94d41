/*
 * Tests TF_PesquisaGlobal5, the search dialog that wraps the caller's SQL as SELECT * FROM (...)
 * T, followed by a WHERE marker line and an ORDER BY marker line. Every search or title sort
 * rewrites the lines after those markers. The fixture resets the text and case mode. openAccounts
 * calls Open with operator 3 and an order field while the steps drive the dialog. If the steps
 * leave the dialog open, it records a failure and cancels so the run continues. Most tests compare
 * the SQL lines from index 3 onwards, that is the markers and the condition, or the returned key.
 * The tests cover case modes, quoting, F3, sorting, ROWID, state carried between calls, errors
 * inside an open transaction and a screenshot.
 */
#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/shell/FrameworkError.h"
#include "framework/shell/StatementLayout.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"
#include "tests/framework/search/Pictures.h"
#include "tests/framework/search/SearchSuite.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using statement_layout::kOrderByMarker;
using statement_layout::kWhereMarker;

// The accounts of company 901 as the journal screens ask for them.
const QString kAccounts = QStringLiteral(
    "select codigo_conta_contabil \"Código\", conta \"Conta\", descricao \"Descrição\","
    " classificacao \"Classificação\" from orvik_fis.conta_contabil where codigo_empresa = 901");

class PesquisaGlobal5 : public DialogSuite<TF_PesquisaGlobal5> {
protected:
    // The search text, the case mode and the window geometry carry over to the next call, so each
    // test starts from an empty text in capital mode.
    void SetUp() override {
        DialogSuite::SetUp();
        d().Word_Search->clear();
        d().RadioMaiuscula->setChecked(true);
    }

    // Opens the accounts (result: the key; search field: the description; "Contendo") and
    // runs steps inside the dialog. Steps that leave the dialog open fail the test, and the
    // dialog is cancelled then so that the run goes on.
    static QVariant openAccounts(std::function<void()> steps, pgStyle style = pgWordSearch,
                                 const QString& order = QStringLiteral("Código"),
                                 const QString& sql = kAccounts, int resultField = 1,
                                 int defaultField = 3) {
        QVariant result;
        // DefaultOperator 3 shows as "Contendo" in this dialog, and the order argument becomes the
        // initial ORDER BY line.
        whileModal([&] { result = d().Open(sql, resultField, defaultField, 3, style, order); },
                   [steps = std::move(steps)] {
                       steps();
                       // A modal result of 0 means that no button or key has ended the dialog yet.
                       if (d().isModalShowing() && d().modalResult() == 0) {
                           ADD_FAILURE() << "the steps left the dialog open";
                           d().B_Cancela->performClick();
                       }
                   });
        return result;
    }

    // Gives -1 while the query is closed, for example after a refused search, and 0 for a search
    // that found nothing.
    static int rows() { return d().Query->active() ? d().Query->recordCount() : -1; }
    static QString firstDescription() {
        return d().Query->fieldByName(QStringLiteral("Descrição")).asString();
    }
    // Enter in the search text, as the user presses it.
    static void enterInSearchText() { pressKey(d().Word_Search, Qt::Key_Return); }
};

// At opening the SQL has the three wrapping lines, both markers and the ORDER BY from the order
// argument, but no WHERE line. The dialog starts on "Descrição" with "Contendo", shows all 7
// accounts and puts focus in the search text.
TEST_F(PesquisaGlobal5, OpensWrappedWithMarkersAndOffersTheFields) {
    QStringList sql;
    QStringList fields;
    QString focus;
    const QVariant result = openAccounts([&] {
        sql = d().Query->sql();
        for (int i = 0; i < d().ComboBox1->count(); ++i)
            fields << d().ComboBox1->itemText(i);
        EXPECT_EQ(d().ComboBox1->currentText(), "Descrição");
        EXPECT_EQ(d().ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(d().windowTitle(), "Pesquisa ");
        EXPECT_EQ(rows(), 7);
        EXPECT_TRUE(d().Panel1->isVisible());
        EXPECT_TRUE(d().B_Localiza->isVisible());
        if (QApplication::focusWidget())
            focus = QApplication::focusWidget()->objectName();
        d().B_Cancela->performClick();
    });
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(sql, (QStringList{"SELECT * FROM (", kAccounts, ") T", kWhereMarker, kOrderByMarker,
                                "ORDER BY \"Código\""}));
    EXPECT_EQ(fields, (QStringList{"Código", "Conta", "Descrição", "Classificação"}));
    EXPECT_EQ(focus, "Word_Search");
    // The query is closed once Open returns, even after a cancel.
    EXPECT_FALSE(d().Query->active()) << "the query is closed after every call";
}

// "ção" occurs in only one description. Capital mode turns it into '%ÇÃO%' against
// Upper("Descrição"), and a single hit from Enter in the text ends the dialog with key 9006.
TEST_F(PesquisaGlobal5, ContendoWithAnAccentedTextFindsOneRowAndReturnsItsKey) {
    QStringList sql;
    const QVariant result = openAccounts([&] {
        typeText(d().Word_Search, QStringLiteral("ção"));
        sql = d().Query->sql();
        enterInSearchText();
        sql = d().Query->sql();
    });
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result.toDouble(), 9006.0) << "Caução de Terceiros";
    EXPECT_EQ(sql.mid(3), (QStringList{kWhereMarker, "WHERE Upper(\"Descrição\") LIKE '%ÇÃO%' ",
                                       kOrderByMarker, "ORDER BY \"Código\""}));
    // An empty record list means that no message or error box was shown.
    EXPECT_TRUE(s_application->dialogs().records().isEmpty());
}

// When nothing is found, the dialog stays open with an empty grid (0 rows, not -1) and moves focus
// there, and Escape in the grid cancels.
TEST_F(PesquisaGlobal5, NoRowLeavesAnEmptyGridAndMovesTheFocusThere) {
    QString focus;
    int found = -1;
    bool open = false;
    const QVariant result = openAccounts([&] {
        typeText(d().Word_Search, QStringLiteral("nada disso"));
        enterInSearchText();
        found = rows();
        open = d().isVisible();
        if (QApplication::focusWidget())
            focus = QApplication::focusWidget()->objectName();
        pressKey(d().DBGrid1, Qt::Key_Escape);
    });
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(focus, "DBGrid1");
    EXPECT_TRUE(result.isNull()) << "Esc cancels";
}

// The pasted text holds a NUL, a tab and a newline. Only "caução" is left to search, so a single
// row matches and is accepted.
TEST_F(PesquisaGlobal5, PastedControlCharactersAreDroppedFromTheSearchText) {
    QString pasted = QStringLiteral("cau");
    pasted += QChar(0);
    pasted += QStringLiteral("\tção\n");
    const QVariant result = openAccounts([&] {
        QApplication::clipboard()->setText(pasted);
        d().Word_Search->paste();
        enterInSearchText();
        // This cancel keeps the test from hanging if the paste leaves text that finds no row or
        // several rows.
        if (d().modalResult() == 0) // the search failed or found more than one row
            d().B_Cancela->performClick();
    });
    EXPECT_TRUE(s_application->dialogs().records().isEmpty())
        << s_application->dialogs().records().value(0).text.toStdString();
    EXPECT_EQ(result.toDouble(), 9006.0) << "Caução de Terceiros";
}

// "es" finds several rows. The cursor stays on the first row (recNo 0) with focus in the text, and
// Enter in the grid accepts that row's key, 9003.
TEST_F(PesquisaGlobal5, SeveralRowsStopOnTheFirstAndEnterInTheGridAcceptsIt) {
    QString focus;
    int current = -1;
    const QVariant result = openAccounts([&] {
        // "es": Fornecedores, Aplicações Financeiras, Reserva C:\Fundos (sorted by key).
        typeText(d().Word_Search, QStringLiteral("es"));
        enterInSearchText();
        current = d().Query->recNo();
        if (QApplication::focusWidget())
            focus = QApplication::focusWidget()->objectName();
        EXPECT_EQ(firstDescription(), "Aplicações Financeiras");
        d().DBGrid1->setFocus();
        pressKey(d().DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(current, 0);
    EXPECT_EQ(focus, "Word_Search") << "a search that stops at several rows keeps the focus";
    EXPECT_EQ(result.toDouble(), 9003.0);
}

// Identical mode leaves both the text and the column as they are, so "caução" finds nothing.
// Small-letter mode wraps the column in Lower and lowers the text, so "CAUÇÃO" finds the one row
// and ends the dialog. Index 4 of the SQL lines is the WHERE line.
TEST_F(PesquisaGlobal5, CaseModesConvertTheTextAndTheColumn) {
    // Small letters typed in capital mode find the capitalised column; in the identical mode
    // only the exact letters match.
    QStringList conditions;
    int identicalRows = -1;
    const QVariant result = openAccounts([&] {
        d().RadioIdentico->setChecked(true);
        typeText(d().Word_Search, QStringLiteral("caução"));
        d().B_Localiza->performClick();
        conditions << d().Query->sql().at(4);
        identicalRows = rows();
        d().RadioMinuscula->setChecked(true);
        d().Word_Search->setText(QStringLiteral("CAUÇÃO"));
        d().B_Localiza->performClick();
        conditions << d().Query->sql().at(4);
    });
    EXPECT_EQ(identicalRows, 0) << "the value is written with a capital C";
    EXPECT_EQ(result.toDouble(), 9006.0) << "small-letter mode finds it";
    EXPECT_EQ(conditions, (QStringList{"WHERE \"Descrição\" LIKE '%caução%' ",
                                       "WHERE Lower(\"Descrição\") LIKE '%caução%' "}));
}

// Each typed text must match exactly the row given by its key, because only a single hit is
// accepted. More or fewer matches leave the dialog open, and the cancel then returns null and the
// comparison with the key fails.
TEST_F(PesquisaGlobal5, CaseModesMatchTheServersCaseOfEachCharacter) {
    const QString places = QStringLiteral(
        "select 1 \"Código\", 'Rua Straße' \"Nome\" union all select 2, 'Rua Strasse'"
        " union all select 3, 'İzmir' union all select 4, 'ﬁnanças' union all"
        " select 5, 'Finanças'");
    const struct {
        const char* mode;
        const char* typed;
        double key;
    } cases[] = {
        {"RadioMaiuscula", "straße", 1},   {"RadioMinuscula", "STRAßE", 1},
        {"RadioMinuscula", "İzmir", 3},    {"RadioMaiuscula", "ﬁnan", 4},
        {"RadioMaiuscula", "finanças", 5}, {"RadioMinuscula", "FINANÇAS", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The query is the five literal rows, with result field 1 (the code) and search field 2
        // ("Nome").
        const QVariant result = openAccounts(
            [&] {
                d().findChild<QRadioButton*>(QString::fromLatin1(c.mode))->setChecked(true);
                d().ComboBox2->setCurrentText(QStringLiteral("Contendo"));
                // The previous pass's text carries over into this call, so it is cleared before
                // typing.
                d().Word_Search->clear();
                typeText(d().Word_Search, QString::fromUtf8(c.typed));
                enterInSearchText();
                if (d().modalResult() == 0) // nothing or more than one row found
                    d().B_Cancela->performClick();
            },
            pgWordSearch, QStringLiteral("Código"), places, 1, 2);
        EXPECT_EQ(result.toDouble(), c.key);
    }
    EXPECT_TRUE(s_application->dialogs().records().isEmpty());
}

// "Conta" is numeric, so capital mode casts it to text before Upper, and ">" then compares the
// values as text. Only 9007 is above '1006'.
TEST_F(PesquisaGlobal5, NumericColumnIsComparedAsTextInCapitalMode) {
    QString condition;
    const QVariant result = openAccounts([&] {
        d().ComboBox1->setCurrentText(QStringLiteral("Conta"));
        d().ComboBox2->setCurrentText(QStringLiteral(">"));
        typeText(d().Word_Search, QStringLiteral("1006"));
        enterInSearchText();
        condition = d().Query->sql().at(4);
    });
    EXPECT_EQ(condition, "WHERE Upper(CAST(\"Conta\" AS text)) > '1006' ");
    EXPECT_EQ(result.toDouble(), 9007.0);
}

// Typed quotes and backslashes must stay literal characters. The injection texts find 0 rows, a
// backslash alone and "c:\f" both find the account 9007 whose description holds a backslash, "a\"
// finds nothing and "o'neil" finds 9005.
TEST_F(PesquisaGlobal5, TypedQuotesAndBackslashesStayCharactersOfTheText) {
    struct Case {
        const char* text;
        int rows;        // rows found; 1 ends the dialog
        double accepted; // its key
    };
    const Case cases[] = {
        {"x' OR '1'='1", 0, 0}, {"'; DELETE FROM orvik_fis.conta_contabil; --", 0, 0},
        {"\\", 1, 9007},        {"c:\\f", 1, 9007},
        {"a\\", 0, 0},          {"o'neil", 1, 9005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int found = -1;
        const QVariant result = openAccounts([&] {
            d().Word_Search->setText(QString::fromUtf8(c.text));
            // The click goes through Application::dispatch, and rows() is then read afterwards.
            platform::ui::Application::dispatch([] { d().B_Localiza->performClick(); });
            found = rows();
            if (d().modalResult() == 0)
                d().B_Cancela->performClick();
        });
        EXPECT_EQ(found, c.rows);
        if (c.rows == 1)
            EXPECT_EQ(result.toDouble(), c.accepted);
        else
            EXPECT_TRUE(result.isNull());
        EXPECT_TRUE(s_application->dialogs().records().isEmpty()) << "no statement failed";
    }
    // The table still has 7 accounts, so the typed DELETE never ran as a statement.
    EXPECT_EQ(value("select count(*) from orvik_fis.conta_contabil where codigo_empresa = 901"),
              "7");
}

// The search button is disabled while the text is empty, but F3 still searches. "Contendo" with an
// empty text becomes LIKE '%%' and matches all 7 descriptions, while "=" with an empty text
// matches none.
TEST_F(PesquisaGlobal5, EmptyTextFromF3SearchesToo) {
    int contains = -1;
    int equals = -1;
    openAccounts([&] {
        EXPECT_FALSE(d().B_Localiza->isEnabled());
        pressKey(d().Word_Search, Qt::Key_F3);
        contains = rows();
        d().ComboBox2->setCurrentText(QStringLiteral("="));
        pressKey(d().Word_Search, Qt::Key_F3);
        equals = rows();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(contains, 7) << "every row with a description";
    EXPECT_EQ(equals, 0);
}

// The title is clicked at the centre of its header section, as a user would click it. Two clicks
// still sort ascending, and a later search keeps the ORDER BY "Descrição" line while replacing
// only the WHERE line.
TEST_F(PesquisaGlobal5, TitleSortReplacesTheOrderAndKeepsTheSearch) {
    QStringList sql;
    QStringList sortedSql;
    QString first;
    openAccounts([&] {
        // "on": Caixa Econômica (9001) and Bancos Conta Movimento (9002).
        typeText(d().Word_Search, QStringLiteral("on"));
        enterInSearchText();
        EXPECT_EQ(firstDescription(), "Caixa Econômica");
        int column = -1;
        for (int i = 0; i < d().DBGrid1->columnCount(); ++i)
            if (d().DBGrid1->columnFieldName(i) == "Descrição")
                column = i;
        ASSERT_GE(column, 0);
        QHeaderView* header = d().DBGrid1->horizontalHeader();
        // The click point is the horizontal middle of the section's viewport position plus half
        // its width, at half the header's height.
        const QPoint title(header->sectionViewportPosition(column) +
                               header->sectionSize(column) / 2,
                           header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        first = firstDescription();
        sortedSql = d().Query->sql();
        d().Word_Search->setText(QStringLiteral("es"));
        platform::ui::Application::dispatch([] { d().B_Localiza->performClick(); });
        sql = d().Query->sql();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(first, "Bancos Conta Movimento") << "ascending by the clicked title, twice";
    EXPECT_EQ(sortedSql.mid(3),
              (QStringList{kWhereMarker, "WHERE Upper(\"Descrição\") LIKE '%ON%' ", kOrderByMarker,
                           "ORDER BY \"Descrição\""}));
    EXPECT_EQ(sql.mid(3), (QStringList{kWhereMarker, "WHERE Upper(\"Descrição\") LIKE '%ES%' ",
                                       kOrderByMarker, "ORDER BY \"Descrição\""}));
}

// This dialog hides the ROWID column from both the grid and the field list, but still counts it
// for DefaultField and ResultField. So field 2 is "Código" and result field 1 returns the ctid
// text.
TEST_F(PesquisaGlobal5, RowidColumnIsCountedButNeitherShownNorListed) {
    const QString sql = QStringLiteral(
        "select ctid::text ROWID, codigo_conta_contabil \"Código\", descricao \"Descrição\""
        " from orvik_fis.conta_contabil where codigo_conta_contabil = 9004");
    QStringList fields;
    QString selected;
    bool rowidShown = true;
    QString ctid = value("select ctid::text from orvik_fis.conta_contabil"
                         " where codigo_conta_contabil = 9004");
    const QVariant result = openAccounts(
        [&] {
            for (int i = 0; i < d().ComboBox1->count(); ++i)
                fields << d().ComboBox1->itemText(i);
            selected = d().ComboBox1->currentText();
            rowidShown = false;
            for (int i = 0; i < d().DBGrid1->columnCount(); ++i)
                if (d().DBGrid1->columnFieldName(i).toUpper() == "ROWID" &&
                    !d().DBGrid1->isColumnHidden(i))
                    rowidShown = true;
            d().B_OK->performClick();
        },
        pgWordSearch, QString(), sql, 1, 2);
    EXPECT_EQ(fields, (QStringList{"Código", "Descrição"}));
    EXPECT_EQ(selected, "Código") << "DefaultField 2 counts the ROWID column";
    EXPECT_FALSE(rowidShown);
    EXPECT_EQ(result.toString(), ctid);
}

// In the single style the search panel and button are hidden, focus starts in the grid and F3 does
// nothing, so all 7 rows stay. Double-clicking the second row accepts 9002.
TEST_F(PesquisaGlobal5, SingleStyleHasNoSearchAndAcceptsTheCurrentRow) {
    bool panel = true;
    bool button = true;
    QString focus;
    int afterF3 = -1;
    const QVariant result = openAccounts(
        [&] {
            panel = d().Panel1->isVisible();
            button = d().B_Localiza->isVisible();
            if (QApplication::focusWidget())
                focus = QApplication::focusWidget()->objectName();
            d().Word_Search->setText(QStringLiteral("zzz"));
            pressKey(d().DBGrid1, Qt::Key_F3);
            afterF3 = rows();
            const QPoint row2 =
                d().DBGrid1->visualRect(d().DBGrid1->model()->index(1, 0)).center();
            // The row is made current first: moving the cursor lays the grid out anew.
            QTest::mouseClick(d().DBGrid1->viewport(), Qt::LeftButton, {}, row2);
            QTest::mouseDClick(d().DBGrid1->viewport(), Qt::LeftButton, {}, row2);
        },
        pgSingle);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(button);
    EXPECT_EQ(focus, "DBGrid1");
    EXPECT_EQ(afterF3, 7) << "F3 does nothing";
    EXPECT_EQ(result.toDouble(), 9002.0);
}

// The first call leaves the text "Forn", identical mode and a moved, resized window. The second
// call must show the same text fully selected, the search button enabled because the text is not
// empty, the same geometry and "Contendo" again.
TEST_F(PesquisaGlobal5, TextCaseModeAndGeometryCarryOverToTheNextCall) {
    QRect firstGeometry;
    openAccounts([&] {
        d().RadioIdentico->setChecked(true);
        typeText(d().Word_Search, QStringLiteral("Forn"));
        d().resize(620, 480);
        d().move(40, 30);
        firstGeometry = d().geometry();
        d().B_Cancela->performClick();
    });
    QString text;
    QString selectedText;
    bool identical = false;
    bool searchEnabled = false;
    QRect secondGeometry;
    QString op;
    openAccounts([&] {
        text = d().Word_Search->text();
        selectedText = d().Word_Search->selectedText();
        identical = d().RadioIdentico->isChecked();
        searchEnabled = d().B_Localiza->isEnabled();
        secondGeometry = d().geometry();
        op = d().ComboBox2->currentText();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(text, "Forn");
    EXPECT_EQ(selectedText, "Forn");
    EXPECT_TRUE(identical);
    EXPECT_TRUE(searchEnabled);
    EXPECT_EQ(secondGeometry, firstGeometry);
    EXPECT_EQ(op, "Contendo") << "the operator list is reset by every call";
}

// An order field of only blanks gives no ORDER BY line, so the SQL ends at the marker with 5
// lines. An order field with blanks around it is trimmed, and its embedded quotes are doubled
// inside the quoted identifier.
TEST_F(PesquisaGlobal5, BlankOrderFieldSortsByNothingAndQuotesAreDoubled) {
    QStringList blank;
    openAccounts(
        [&] {
            blank = d().Query->sql();
            d().B_Cancela->performClick();
        },
        pgWordSearch, QStringLiteral("   "));
    EXPECT_EQ(blank.size(), 5);
    EXPECT_EQ(blank.last(), kOrderByMarker);

    const QString quoted =
        QStringLiteral("select descricao \"Nome \"\"Curto\"\"\" from orvik_fis.conta_contabil"
                       " where codigo_conta_contabil = 9001");
    QString name;
    QStringList sql;
    const QVariant result = openAccounts(
        [&] {
            sql = d().Query->sql();
            name = d().ComboBox1->currentText();
            typeText(d().Word_Search, QStringLiteral("caixa"));
            enterInSearchText();
        },
        pgWordSearch, QStringLiteral(" Nome \"Curto\" "), quoted, 1, 1);
    EXPECT_EQ(name, "Nome \"Curto\"");
    EXPECT_EQ(sql.last(), "ORDER BY \"Nome \"\"Curto\"\"\"");
    EXPECT_EQ(result.toString(), "Caixa Econômica");
}

// A query that fails throws out of Open and leaves the dialog hidden. A search the server refuses
// (identical "=" of "abc" against a date column) shows one error box that mentions "date" and
// closes the query. A later valid search on "Conta" still accepts 9004.
TEST_F(PesquisaGlobal5, FailuresReachTheErrorBoxAndTheDialogRecovers) {
    EXPECT_THROW(d().Open(QStringLiteral("select nada from tabela_que_nao_existe"), 1, 1, 3,
                          pgWordSearch, QString()),
                 std::exception);
    EXPECT_FALSE(d().isVisible());

    // A date column set against a text that is no date: the server refuses the search.
    const QString withDay = QStringLiteral(
        "select codigo_conta_contabil \"Código\", conta \"Conta\", descricao \"Descrição\","
        " current_date \"Dia\" from orvik_fis.conta_contabil where codigo_empresa = 901");
    auto refusedSearch = [] {
        d().RadioIdentico->setChecked(true);
        d().ComboBox1->setCurrentText(QStringLiteral("Dia"));
        d().ComboBox2->setCurrentText(QStringLiteral("="));
        d().Word_Search->setText(QStringLiteral("abc"));
        pressKey(d().Word_Search, Qt::Key_F3);
    };

    // Inside the host's open transaction a refused search must not spoil the transaction.
    testsupport::exec(s_conn, QStringLiteral("BEGIN"));
    int failedRows = 0;
    QString afterFailure;
    const QVariant result = openAccounts(
        [&] {
            refusedSearch();
            failedRows = rows();
            d().ComboBox1->setCurrentText(QStringLiteral("Conta"));
            d().Word_Search->setText(QStringLiteral("1004"));
            pressKey(d().Word_Search, Qt::Key_F3);
        },
        pgWordSearch, QStringLiteral("Código"), withDay);
    // After the failure the query is closed, so rows() gives -1 rather than 0.
    EXPECT_EQ(failedRows, -1) << "the grid is empty after the failure";
    ASSERT_EQ(s_application->dialogs().records().size(), 1);
    EXPECT_TRUE(s_application->dialogs().records().at(0).text.contains("date"))
        << s_application->dialogs().records().at(0).text.toStdString();
    EXPECT_EQ(result.toDouble(), 9004.0);
    EXPECT_EQ(value("select 1"), "1") << "the host's transaction is still usable";
    testsupport::exec(s_conn, QStringLiteral("ROLLBACK"));

    // OK with no open result (the failed search) fails the call.
    EXPECT_THROW(openAccounts(
                     [&] {
                         refusedSearch();
                         d().B_OK->performClick();
                     },
                     pgWordSearch, QStringLiteral("Código"), withDay),
                 FrameworkError);
}

// Identical comparisons of the numeric "Código" with texts that are no numbers, under four
// operators (16 searches in all), must become WHERE 1 = 0. That gives an empty grid with its
// titles, no error box and a transaction that stays usable.
TEST_F(PesquisaGlobal5, IdenticalComparisonOfANumberColumnWithOtherTextFindsNothingUnasked) {
    // Inside the host's open transaction: a comparison the server refused would abort it.
    testsupport::exec(s_conn, QStringLiteral("BEGIN"));
    QStringList seen;
    QList<QStringList> statements;
    QVariant result = openAccounts([&] {
        d().RadioIdentico->setChecked(true);
        d().ComboBox1->setCurrentText(QStringLiteral("Código"));
        for (const char* op : {"=", "<", ">=", "<>"})
            for (const char* typed : {"abc", "1,5", "9.004.", ""}) {
                d().ComboBox2->setCurrentText(QString::fromLatin1(op));
                d().Word_Search->setText(QString::fromUtf8(typed));
                pressKey(d().Word_Search, Qt::Key_F3);
                QStringList titles;
                for (int c = 0; c < d().DBGrid1->model()->columnCount(); ++c)
                    titles << d().DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
                // Each entry records the operator, the text, the row count and the column titles,
                // so a failing line shows which combination went wrong.
                seen << QStringLiteral("%1 %2: %3 rows, %4")
                            .arg(op, typed)
                            .arg(rows())
                            .arg(titles.join(','));
                statements << d().Query->sql().mid(3);
            }
        // OK on an empty grid returns null instead of throwing, unlike OK after a refused search.
        d().B_OK->performClick();
    });
    EXPECT_EQ(value("select 1"), "1") << "the host's transaction is still usable";
    testsupport::exec(s_conn, QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(s_application->dialogs().records().size(), 0);
    // The empty grid under its titles, as after any search that finds nothing.
    for (const QString& line : std::as_const(seen))
        EXPECT_TRUE(
            line.endsWith(QStringLiteral(": 0 rows, Código,Conta,Descrição,Classificação")))
            << line.toStdString();
    // Every statement must keep the ORDER BY line from the order argument under the WHERE 1 = 0
    // line.
    for (const QStringList& lines : std::as_const(statements))
        EXPECT_EQ(lines, (QStringList{kWhereMarker, "WHERE 1 = 0", kOrderByMarker,
                                      "ORDER BY \"Código\""}));

    // A number, blanks around it, still finds its row.
    result = openAccounts([&] {
        d().RadioIdentico->setChecked(true);
        d().ComboBox1->setCurrentText(QStringLiteral("Código"));
        d().ComboBox2->setCurrentText(QStringLiteral("="));
        // The blanks around 9004 are ignored, so the identical "=" still finds that single row.
        d().Word_Search->setText(QStringLiteral(" 9004 "));
        pressKey(d().Word_Search, Qt::Key_F3);
    });
    EXPECT_EQ(result.toDouble(), 9004.0);
}

// Result field 5 is beyond the four account columns, so OK throws FrameworkError. A null value in
// the result field comes back as a null QVariant.
TEST_F(PesquisaGlobal5, ResultFieldOutsideTheColumnsFailsAndNullValuesComeBackNull) {
    EXPECT_THROW(openAccounts([] { d().B_OK->performClick(); }, pgSingle, QString(), kAccounts, 5),
                 FrameworkError);
    const QVariant empty =
        openAccounts([] { d().B_OK->performClick(); }, pgSingle, QString(),
                     QStringLiteral("select null::text \"Nada\", 1 \"Um\""), 1, 1);
    EXPECT_TRUE(empty.isNull());
}

// Predicado trims the value ("Iniciado" " ab " gives 'ab%', and the tab after "Finalizado" is
// dropped) and doubles single quotes for every operator. It leaves % and _ as they are, and
// doubles a backslash only for LIKE, not for "<>". An empty value still gives a comparison with
// ''.
TEST_F(PesquisaGlobal5, PredicadoQuotesTheValueForEveryOperator) {
    struct Case {
        const char* op;
        const char* value;
        const char* predicate;
    };
    const Case cases[] = {
        {"Iniciado", " ab ", "LIKE 'ab%' "},
        {"Finalizado", "ab\t", "LIKE '%ab' "},
        {"Contendo", "O'Neil", "LIKE '%O''Neil%' "},
        {"Contendo", "50%_", "LIKE '%50%_%' "},
        {"Contendo", "a\\b", "LIKE '%a\\\\b%' "},
        {"=", "x' OR '1'='1", "= 'x'' OR ''1''=''1' "},
        {"<>", "a\\b", "<> 'a\\b' "},
        {">=", "", ">= '' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d().Predicado(c.op, QString::fromUtf8(c.value)), QString::fromUtf8(c.predicate))
            << c.op << " " << c.value;
}

// The saved picture must be the widget size times the device pixel ratio, with the toolbar colour
// at its top. The description cells of the three found rows must hold dark pixels, and the place
// of a fourth row must hold none.
TEST_F(PesquisaGlobal5, ScreenshotShowsTheToolbarAndTheRowsFound) {
    QString path;
    QSize size;
    qreal ratio = 1;
    QPoint toolbarTop;
    QList<QRect> descriptions;
    openAccounts([&] {
        // "es": three accounts.
        typeText(d().Word_Search, QStringLiteral("es"));
        enterInSearchText();
        path = screenshot(&d(), QStringLiteral("TF_PesquisaGlobal5"));
        size = d().size();
        ratio = d().devicePixelRatioF();
        toolbarTop = d().Panel_ToolBar->mapTo(&d(), QPoint(d().Panel_ToolBar->width() / 2, 1));
        int column = -1;
        for (int i = 0; i < d().DBGrid1->columnCount(); ++i)
            if (d().DBGrid1->columnFieldName(i) == "Descrição")
                column = i;
        // The description cells of the three rows, and where a fourth row would stand.
        QRect cell = d().DBGrid1->visualRect(d().DBGrid1->model()->index(0, column));
        // Each step moves the cell down by one row height, which gives the next row's cell
        // rectangle. If the column is not found, the loop adds nothing and the size assertion
        // fails.
        for (int row = 0; row < 4 && column >= 0; ++row) {
            descriptions << QRect(d().DBGrid1->viewport()->mapTo(&d(), cell.topLeft()),
                                  cell.size());
            cell.translate(0, cell.height());
        }
        d().B_Cancela->performClick();
    });
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << "no picture at " << path.toStdString();
    EXPECT_EQ(picture.size(), size * ratio);
    EXPECT_EQ(picture.pixelColor(toolbarTop * ratio), platform::ui::look::toolbarBackground())
        << "the white toolbar is on top";
    ASSERT_EQ(descriptions.size(), 4);
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(darkPixels(picture, descriptions.at(row), ratio), 0)
            << "row " << row << " shows its description";
    EXPECT_EQ(darkPixels(picture, descriptions.at(3), ratio), 0) << "no fourth row";
}

} // namespace
