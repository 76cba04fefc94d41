/*
 * Drives the TF_PesquisaGlobal2 search dialog with Google Test against the accounts of company
 * 901. The fixture resets the search text and case mode before each test. Its open helper calls
 * the dialog's Open with the accounts query and default arguments while the given steps act on the
 * modal dialog, and it hands back whatever Open returned. Most tests record widget state, row
 * counts and the query's SQL lines inside the steps, close the dialog by cancel, OK or Enter, and
 * check the recorded values once Open has returned. The tests cover the operator default, Enter
 * handling, a ROWID column, the single style and title sorting.
 */
#include "framework/search/TF_PesquisaGlobal2.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "tests/framework/search/SearchSuite.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The quoted aliases become the field captions the dialog lists and searches, as in
// Upper("Descrição"). Ordering by the key puts account 9001 first, which the single-style test
// accepts without moving the cursor.
const QString kAccounts = QStringLiteral(
    "select codigo_conta_contabil \"Código\", conta \"Conta\", descricao \"Descrição\""
    " from orvik_fis.conta_contabil where codigo_empresa = 901 order by 1");

class PesquisaGlobal2 : public DialogSuite<TF_PesquisaGlobal2> {
protected:
    // Each test starts from an empty text in capital mode, and the expected Upper(...) LIKE lines
    // assume that mode.
    void SetUp() override {
        DialogSuite::SetUp();
        d().Word_Search->clear();
        d().RadioMaiuscula->setChecked(true);
    }

    // Opens the accounts (result: the key; search field: the description) and runs steps
    // inside the dialog.
    static QVariant open(const std::function<void()>& steps, pgStyle style = pgWordSearch,
                         int defaultOperator = 1, const QString& sql = kAccounts,
                         int resultField = 1, int defaultField = 3) {
        // The result is captured by reference, so after the steps close the dialog it holds Open's
        // return value: null after cancel, the result field's value after OK or Enter.
        QVariant result;
        whileModal(
            [&] { result = d().Open(sql, resultField, defaultField, defaultOperator, style); },
            steps);
        return result;
    }
    // Gives -1 while the query is closed, so "no result set" can be told apart from a search that
    // found 0 rows.
    static int rows() { return d().Query->active() ? d().Query->recordCount() : -1; }
    // Gives an empty name when no widget has focus, so comparisons with "Word_Search" or "DBGrid1"
    // fail instead of crashing.
    static QString focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

// DefaultOperator is 1-based over the nine captions: 1 selects "Contendo", 4 selects "=" and 9
// selects "<>".
TEST_F(PesquisaGlobal2, DefaultOperatorCountsFromContendo) {
    const char* const captions[] = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                    "<=",       ">",        ">=",         "<>"};
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        QString selected;
        open(
            [&] {
                selected = d().ComboBox2->currentText();
                // Cancelling ends the modal call, so the next iteration can open the dialog again.
                d().B_Cancela->performClick();
            },
            pgWordSearch, n);
        EXPECT_EQ(selected, QString::fromUtf8(captions[n - 1]));
    }
}

// Enter in the text runs the search exactly once and moves focus to the grid without accepting a
// single hit, and Enter in the grid then accepts the current row.
TEST_F(PesquisaGlobal2, OneHitStaysOpenAndOneEnterRunsOneAction) {
    // Every open of the query is one run of the search (the dialog has no after-open handler).
    int opens = 0;
    // The hook captures local variables by reference, so it is cleared again below, before those
    // variables go out of scope.
    d().Query->afterOpen = [&](platform::data::DataSet&) { ++opens; };
    QStringList sql;
    int found = -1;
    bool stillOpen = false;
    QString focusAfterSearch;
    int opensAfterEnter = -1;
    const QVariant result = open([&] {
        EXPECT_EQ(focused(), "Word_Search");
        EXPECT_TRUE(d().B_Pesquisa->isEnabled()) << "enabled with an empty text as well";
        // Opens made while the dialog was being shown are discarded, so only the opens caused by
        // the Enter below are counted.
        opens = 0;
        typeText(d().Word_Search, QStringLiteral("caução"));
        pressKey(d().Word_Search, Qt::Key_Return);
        opensAfterEnter = opens;
        found = rows();
        stillOpen = d().isVisible();
        focusAfterSearch = focused();
        sql = d().Query->sql();
        pressKey(d().DBGrid1, Qt::Key_Return);
    });
    // Without this, a later open of the query would call a lambda whose captured variables no
    // longer exist.
    d().Query->afterOpen = nullptr;
    EXPECT_EQ(opensAfterEnter, 1) << "one Enter, one search";
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(stillOpen) << "a single match is not accepted by itself";
    EXPECT_EQ(focusAfterSearch, "DBGrid1");
    // The first three SQL lines wrap the caller's query, so the comparison starts at the WHERE
    // comment. The expected list has no ORDER BY line, because nothing was sorted.
    EXPECT_EQ(sql.mid(3),
              (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE '%CAUÇÃO%' ",
                           "/* Clausula ORDER BY */"}))
        << "no sort line at opening";
    EXPECT_EQ(result.toDouble(), 9006.0) << "Enter in the grid accepts the row";
}

// The loop checks that Enter on the operator list and on a case radio button both search and hand
// focus to the grid. "Forn" matches one account.
TEST_F(PesquisaGlobal2, EnterOnAnyPanelControlSearchesAndMovesToTheGrid) {
    for (const char* name : {"ComboBox2", "RadioIdentico"}) {
        SCOPED_TRACE(name);
        int found = -1;
        QString focus;
        open([&] {
            d().Word_Search->setText(QStringLiteral("Forn"));
            QWidget* control = d().findChild<QWidget*>(QString::fromLatin1(name));
            control->setFocus();
            pressKey(control, Qt::Key_Return);
            found = rows();
            focus = focused();
            d().B_Cancela->performClick();
        });
        EXPECT_EQ(found, 1);
        EXPECT_EQ(focus, "DBGrid1");
    }
}

// Here, unlike in TF_PesquisaGlobal5, the ROWID column shows in the grid and in the field list.
// DefaultField 2 and ResultField 1 are both counted with it, so the default field is "Código" and
// the result is the ctid text.
TEST_F(PesquisaGlobal2, RowidColumnIsShownListedAndCounted) {
    const QString sql = QStringLiteral(
        "select ctid::text AS ROWID, codigo_conta_contabil \"Código\", descricao \"Descrição\""
        " from orvik_fis.conta_contabil where codigo_conta_contabil = 9004");
    // The ctid is read straight from the table, so the expected value is the physical id of the
    // same row the dialog will find.
    const QString ctid = value(
        "select ctid::text from orvik_fis.conta_contabil where codigo_conta_contabil = 9004");
    QStringList fields;
    QString selected;
    bool rowidShown = false;
    int found = -1;
    const QVariant result = open(
        [&] {
            for (int i = 0; i < d().ComboBox1->count(); ++i)
                fields << d().ComboBox1->itemText(i);
            selected = d().ComboBox1->currentText();
            for (int i = 0; i < d().DBGrid1->columnCount(); ++i)
                if (d().DBGrid1->columnFieldName(i) == "rowid" && !d().DBGrid1->isColumnHidden(i))
                    rowidShown = true;
            // The ROWID column can be searched like any other.
            d().ComboBox1->setCurrentIndex(0);
            // The search uses "=" in identical mode, so the exact ctid text is compared without
            // any case conversion.
            d().ComboBox2->setCurrentText(QStringLiteral("="));
            d().RadioIdentico->setChecked(true);
            d().Word_Search->setText(ctid);
            d().B_Pesquisa->performClick();
            found = rows();
            d().B_OK->performClick();
        },
        pgWordSearch, 1, sql, 1, 2);
    EXPECT_EQ(fields, (QStringList{"rowid", "Código", "Descrição"}));
    EXPECT_EQ(selected, "Código") << "DefaultField counts the ROWID column";
    EXPECT_TRUE(rowidShown);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(result.toString(), ctid) << "ResultField counts it too";
}

// In the single style the search panel, its button and its menu item are hidden or disabled, so F3
// with the text "zzz" must leave the SQL lines unchanged.
TEST_F(PesquisaGlobal2, SingleStyleFocusesTheGridAndF3DoesNothing) {
    bool panel = true;
    bool searchButton = true;
    bool searchItem = true;
    QString focus;
    QStringList before;
    QStringList afterF3;
    const QVariant result = open(
        [&] {
            panel = d().Panel1->isVisible();
            searchButton = d().B_Pesquisa->isVisible();
            searchItem = d().Pesquisar1->isEnabled();
            focus = focused();
            before = d().Query->sql();
            d().Word_Search->setText(QStringLiteral("zzz"));
            pressKey(d().DBGrid1, Qt::Key_F3);
            afterF3 = d().Query->sql();
            d().B_OK->performClick();
        },
        pgSingle);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(searchButton);
    EXPECT_FALSE(searchItem);
    EXPECT_EQ(focus, "DBGrid1");
    EXPECT_EQ(afterF3, before) << "F3 searches nothing";
    // Nothing moved the cursor, so OK accepts the first row in key order.
    EXPECT_EQ(result.toDouble(), 9001.0) << "the first row";
}

// Clicking the same title twice still sorts ascending, and the ORDER BY line is appended after the
// kept search condition. "Bancos Conta Movimento" sorts before "Caixa Econômica", so it becomes
// the current first row.
TEST_F(PesquisaGlobal2, TitleSortIsAscendingAndKeepsTheSearch) {
    QStringList sql;
    QString first;
    open([&] {
        d().Word_Search->setText(QStringLiteral("on"));
        d().B_Pesquisa->performClick();
        d().DBGrid1TitleClick(QStringLiteral("Descrição"));
        d().DBGrid1TitleClick(QStringLiteral("Descrição"));
        sql = d().Query->sql();
        first = d().Query->fieldByName(QStringLiteral("Descrição")).asString();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(sql.mid(3),
              (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE '%ON%' ",
                           "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
    EXPECT_EQ(first, "Bancos Conta Movimento");
}

} // namespace
