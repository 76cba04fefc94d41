/*
 * Tests TF_PesquisaGlobal5Report, a search dialog that is configured through parametrosPesquisa
 * and can return several ticked rows. CostObjectSuite seeds ten cost objects once per suite. The
 * fixture's open helper writes the SQL and the multi-select flag into the parameters, then calls
 * Open while the steps drive the dialog. Open yields an optional list: no value after a cancel,
 * otherwise the keys of the accepted or ticked rows. Helpers tick rows through the grid model,
 * read the tick column of every row and collect the visible column captions. The tests cover the
 * situation filter, the tick buttons, the reset of the parameters after every call, row colours
 * and the column limit.
 */
#include "framework/search/TF_PesquisaGlobal5Report.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/SpeedButton.h"
#include "tests/framework/search/SearchSuite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Ten cost objects 801 to 810; 803, 806 and 809 are inactive.
const QString kMulti = QStringLiteral(
    "select 0 SEL, codigo_objeto_custo \"Código\", descricao \"Descrição\", ativo"
    " from orvik_ger.objeto_custo where codigo_objeto_custo between 801 and 810 order by 2");
// This variant has no SEL column, so only a single row can be accepted. Ordering by the key makes
// 801 the first row.
const QString kSingle = QStringLiteral(
    "select codigo_objeto_custo \"Código\", descricao \"Descrição\", ativo"
    " from orvik_ger.objeto_custo where codigo_objeto_custo between 801 and 810 order by 1");

// Ten cost objects, 801 to 810; 803, 806 and 809 inactive.
class CostObjectSuite : public testsupport::LibrarySuite {
protected:
    // Runs once for the whole suite. Only 805 gets the " Norte" suffix, so searching "norte" finds
    // exactly one row, and 803, 806 and 809 get ativo 0.
    static void SetUpTestSuite() {
        setUpLibrary({});
        run(QStringLiteral(
            "INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao, ativo)"
            " SELECT n, 'Centro ' || n || CASE WHEN n = 805 THEN ' Norte' ELSE '' END,"
            " CASE WHEN n IN (803, 806, 809) THEN 0 ELSE 1 END"
            " FROM generate_series(801, 810) n"));
    }
};

class PesquisaGlobal5Report : public DialogSuite<TF_PesquisaGlobal5Report, CostObjectSuite> {
protected:
    // The text left by the previous call is searched again when the dialog shows, so it is cleared
    // here to stop one test's search from filtering the next.
    void SetUp() override {
        DialogSuite::SetUp();
        d().Word_Search->clear();
    }
    static platform::ui::GridTableView& view() { return *d().cxGrid1DBTableView1; }

    // The helper returns the optional as Open produced it: no value after a cancel, an empty list
    // after OK with no ticks.
    static std::optional<QStringList> open(const QString& sql, bool multi,
                                           const std::function<void()>& steps) {
        // Open resets every parameter to its default after each call, so the SQL and the
        // multi-select flag have to be written again before each call.
        d().parametrosPesquisa.Sql = sql;
        d().parametrosPesquisa.utilizaMultiplasSelecao = multi;
        std::optional<QStringList> result;
        whileModal([&] { result = d().Open(); }, steps);
        return result;
    }
    static int rows() { return d().Query->active() ? d().Query->recordCount() : -1; }
    // Ticks a row the way a click on its check box does.
    static void tick(int row) {
        platform::ui::DataSetModel* model = view().dataSetModel();
        // The state is set on the model rather than by clicking, so the grid's layout and
        // scrolling do not matter.
        model->setData(model->index(row, 0), int(Qt::Checked), Qt::CheckStateRole);
    }
    // Reads the SEL value of each row, which is 1 for a ticked row and 0 otherwise. The list is
    // empty when rows() is -1.
    static QList<int> ticks() {
        QList<int> sel;
        for (int row = 0; row < rows(); ++row)
            sel << d().Query->valueAt(row, 0).toInt();
        return sel;
    }
    static QStringList visibleCaptions() {
        QStringList captions;
        // Only visible columns are collected, because the dialog hides display columns beyond the
        // ones it can show.
        for (platform::ui::GridColumn* c : d().displayColumns)
            if (c->isVisible())
                captions << c->caption();
        return captions;
    }
};

// The dialog opens with only the 7 active rows. Clicking "inactive" brings all 10, and the
// zero-based rows 1, 4 and 8 are 802, 805 and 809, which come back in query order. The SEL and
// ativo columns are not offered as search fields.
TEST_F(PesquisaGlobal5Report, ThreeTickedOfTenComeBackInTheQueryOrder) {
    int activeOnly = -1;
    int all = -1;
    bool tickColumn = false;
    bool tickPanel = false;
    bool situationPanel = false;
    QStringList fields;
    const auto result = open(kMulti, true, [&] {
        tickColumn = d().grdColunSelecionado->isVisible();
        tickPanel = d().pnlMultiplasSelecao->isVisible();
        situationPanel = d().pnlAtivo->isVisible();
        for (int i = 0; i < d().ComboBox1->count(); ++i)
            fields << d().ComboBox1->itemText(i);
        activeOnly = rows();
        d().chkInativos->click();
        all = rows();
        tick(1);
        tick(4);
        tick(8);
        d().B_OK->performClick();
    });
    EXPECT_TRUE(tickColumn);
    EXPECT_TRUE(tickPanel);
    EXPECT_TRUE(situationPanel);
    EXPECT_EQ(fields, (QStringList{"Código", "Descrição"})) << "less SEL and the active flag";
    EXPECT_EQ(activeOnly, 7) << "the show searches the active rows";
    EXPECT_EQ(all, 10);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"802", "805", "809"}));
    // The table still has 7 active rows, so neither ticking nor accepting writes anything back.
    EXPECT_EQ(value("select count(*) from orvik_ger.objeto_custo where ativo = 1"), "7")
        << "ticks are never written";
}

// The select-all, clear and invert buttons act on every row. The invert button puts the cursor
// back on the row that was current. A double click on the seventh row (807) ticks it and accepts,
// and since all ticks were cleared before, the result holds 807 alone.
TEST_F(PesquisaGlobal5Report, TickButtonsAndTheDoubleClick) {
    QList<int> selected;
    QList<int> inverted;
    QList<int> cleared;
    int current = -1;
    const auto result = open(kMulti, true, [&] {
        d().chkInativos->click();
        d().Query->moveTo(3);
        d().b_SelecionarTodos->performClick();
        selected = ticks();
        d().b_DesmarcarTodos->performClick();
        // Ticking only the third row makes the inversion give 1 on every row except that one.
        tick(2);
        d().Query->moveTo(3);
        d().b_InverterSelecao->performClick();
        inverted = ticks();
        current = d().Query->recNo();
        d().b_DesmarcarTodos->performClick();
        cleared = ticks();
        // A double click on a row ticks it and accepts the ticked rows.
        QTableView* table = view().tableView();
        // The view is clicked first so that the row is current before the double click.
        const QPoint row6 = table->visualRect(table->model()->index(6, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row6);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row6);
    });
    EXPECT_EQ(selected, QList<int>(10, 1));
    EXPECT_EQ(inverted, (QList<int>{1, 1, 0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(current, 3) << "back on the row that was current";
    EXPECT_EQ(cleared, QList<int>(10, 0));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"807"});
}

// Open is called without steps, because the search made on show finds only 805 and is accepted at
// once. In the multi-select case that row is returned even though it was never ticked.
TEST_F(PesquisaGlobal5Report, SingleMatchOfTheShowIsAcceptedTickedOrNot) {
    // The search text of the previous call is searched when the dialog shows.
    for (const bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        d().Word_Search->setText(QStringLiteral("norte"));
        d().parametrosPesquisa.Sql = multi ? kMulti : kSingle;
        d().parametrosPesquisa.utilizaMultiplasSelecao = multi;
        const auto result = d().Open();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, QStringList{"805"});
    }
}

// The two results must differ: OK with no ticks gives an empty list, while Escape gives no value
// at all.
TEST_F(PesquisaGlobal5Report, NoneTickedGivesAnEmptyListAndCancelGivesNothing) {
    const auto none = open(kMulti, true, [] { d().B_OK->performClick(); });
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
    const auto cancelled = open(kMulti, true, [] { pressKey(d().Word_Search, Qt::Key_Escape); });
    EXPECT_FALSE(cancelled.has_value());
}

// Unchecking "active" while "inactive" is also unchecked leaves no situation. The dialog then
// shows one information box and keeps both the SQL and the rows unchanged.
TEST_F(PesquisaGlobal5Report, BothSituationsClearedAsksForOneAndChangesNothing) {
    QStringList before;
    QStringList after;
    int rowsBefore = -1;
    int rowsAfter = -1;
    open(kMulti, true, [&] {
        before = d().Query->sql();
        rowsBefore = rows();
        d().chkAtivos->click(); // now neither box is checked
        after = d().Query->sql();
        rowsAfter = rows();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(boxTexts(), QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).type, platform::ui::MessageType::Information);
    EXPECT_EQ(after, before);
    EXPECT_EQ(rowsAfter, rowsBefore);
    // The situation condition is the last SQL line and quotes the result's own column name,
    // "ativo".
    EXPECT_EQ(before.last(), " AND \"ativo\" = 1 ") << "the result's own name, quoted";
}

// Each pass sets non-default values and then checks that they return to the defaults: empty SQL,
// ResultField 1, DefaultField 2, DefaultOperator 3, no active-flag name, word search and single
// selection. The reset must happen after OK, after closing the window, after a failing query and
// after an invalid result field.
TEST_F(PesquisaGlobal5Report, ParametersAreBackAtTheirDefaultsAfterEveryCall) {
    const auto setNonDefaults = [] {
        TParametrosPesquisa& p = d().parametrosPesquisa;
        p.ResultField = 2;
        p.DefaultField = 1;
        p.DefaultOperator = 1;
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
        p.Style = pgSingle;
    };
    const auto atDefaults = [] {
        const TParametrosPesquisa& p = d().parametrosPesquisa;
        return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 &&
               p.DefaultOperator == 3 && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch &&
               !p.utilizaMultiplasSelecao;
    };
    setNonDefaults();
    const auto accepted = open(kSingle, false, [] { d().B_OK->performClick(); });
    ASSERT_TRUE(accepted.has_value());
    // The open helper does not touch ResultField, so ResultField 2 is still in effect and returns
    // the description of the first row, 801.
    EXPECT_EQ(*accepted, QStringList{"Centro 801"}) << "ResultField 2";
    EXPECT_TRUE(atDefaults()) << "after OK";

    setNonDefaults();
    open(kSingle, false, [] { d().close(); });
    EXPECT_TRUE(atDefaults()) << "after closing the window";

    setNonDefaults();
    d().parametrosPesquisa.Sql = QStringLiteral("select nada from tabela_que_nao_existe");
    // The missing table makes Open throw before any steps are needed, yet the parameters must
    // still be reset.
    EXPECT_THROW(d().Open(), std::exception) << "a failure reaches the caller's error road";
    EXPECT_TRUE(atDefaults()) << "after a failure";

    setNonDefaults();
    d().parametrosPesquisa.ResultField = 9;
    // ResultField 9 is beyond the query's three columns, so OK throws.
    EXPECT_THROW(open(kSingle, false, [] { d().B_OK->performClick(); }), std::exception);
    EXPECT_TRUE(atDefaults()) << "after a result field that does not exist";
}

// The word "INATIVO" appears in the caller's condition, but the result has no ativo column. So the
// situation panel stays hidden, no situation line is added and all 10 rows are found without a
// message box. The empty text yields LIKE '%%'.
TEST_F(PesquisaGlobal5Report, InativoInAConditionWithoutAnAtivoColumnGivesNoSituationFilter) {
    const QString sql = QStringLiteral(
        "select codigo_objeto_custo \"Código\", descricao \"Descrição\" from "
        "orvik_ger.objeto_custo"
        " where codigo_objeto_custo between 801 and 810 and descricao not like '%INATIVO%'");
    bool situationPanel = true;
    QStringList lines;
    int found = -1;
    open(sql, false, [&] {
        situationPanel = d().pnlAtivo->isVisible();
        lines = d().Query->sql();
        found = rows();
        d().B_Cancela->performClick();
    });
    EXPECT_FALSE(situationPanel);
    EXPECT_EQ(lines.mid(3),
              (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE '%%' ",
                           "/* Clausula ORDER BY */"}));
    EXPECT_EQ(found, 10) << "inactive rows too: there is no active flag to filter by";
    EXPECT_TRUE(boxes().isEmpty());
}

// Clicking "inactive" brings 803 into the grid at zero-based row 2. Row 0 is current, so it gets
// the highlight background with white text. Inactive rows get red text and active rows black text.
TEST_F(PesquisaGlobal5Report, RowColoursFollowTheActiveFlagAndTheCursor) {
    QColor focused;
    QColor focusedText;
    QColor inactive;
    QColor active;
    open(kSingle, false, [&] {
        d().chkInativos->click();
        d().Query->moveTo(0);
        platform::ui::DataSetModel* model = view().dataSetModel();
        focused = model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>();
        focusedText = model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>();
        inactive = model->data(model->index(2, 1), Qt::ForegroundRole).value<QColor>();
        active = model->data(model->index(3, 1), Qt::ForegroundRole).value<QColor>();
        d().B_Cancela->performClick();
    });
    EXPECT_EQ(focused, QColor(10, 36, 106));
    EXPECT_EQ(focusedText, QColor(Qt::white));
    EXPECT_EQ(inactive, QColor(Qt::red)) << "803";
    EXPECT_EQ(active, QColor(Qt::black)) << "804";
}

// Each case builds a one-row query with n literal columns: for n = 2 the query is select 'v1'
// "C1", 'v2' "C2". Every column is listed for search, at most nine are shown, and columns size
// themselves automatically only when there are three or fewer.
TEST_F(PesquisaGlobal5Report, DisplayColumnsFollowEachCallUpToNine) {
    const auto columns = [](int n) {
        QStringList names;
        for (int i = 1; i <= n; ++i)
            names << QStringLiteral("'v%1' \"C%1\"").arg(i);
        return QStringLiteral("select ") + names.join(", ");
    };
    const struct {
        int columns;
        int shown;
    } cases[] = {{2, 2}, {4, 4}, {11, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        QStringList captions;
        int listed = -1;
        // DefaultField is reset to its default after every call, so it is set to 1 again in each
        // pass so that the show's search runs against column C1.
        d().parametrosPesquisa.DefaultField = 1;
        // One row: the show's search accepts it at once, with the columns bound.
        d().parametrosPesquisa.Sql = columns(c.columns);
        const auto result = d().Open();
        captions = visibleCaptions();
        listed = d().ComboBox1->count();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, QStringList{"v1"});
        EXPECT_EQ(captions.size(), c.shown);
        EXPECT_EQ(captions.first(), "C1");
        EXPECT_EQ(listed, c.columns) << "every column can be searched";
        EXPECT_EQ(view().columnAutoWidth(), c.columns <= 3);
    }
}

} // namespace
