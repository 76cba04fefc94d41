// The two item grids of the journal screens, the browser's and the header editor's, as a user
// sees them: titles that read whole inside their columns, the amounts whole without sideways
// scrolling, the account's description a point smaller, and the debit and credit colours with
// only the focused cell in white.
#include "tests/accounting/journal/JournalSuite.h"

#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/Ink.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

using platform::ui::DBGrid;

namespace {

const QStringList kTitles = {QStringLiteral("Tipo"),
                             QStringLiteral("Filial"),
                             QStringLiteral("Objeto Custo"),
                             QStringLiteral("Conta"),
                             QStringLiteral("Descrição"),
                             QStringLiteral("O. Analítica"),
                             QStringLiteral("Código Analítico"),
                             QStringLiteral("Valor")};

class ItemGridsTest : public JournalSuite {
protected:
    // The header editor on the entry, as the browser's alter opens it, with `steps` inside.
    static void inHeaderEditor(Browser& b, const char* name,
                               const std::function<void(TF_LancamentoDetalhe&)>& steps) {
        b.focus(entry(QString::fromUtf8(name)));
        whileModal([&] { b->B_Altera->performClick(); },
                   [&] {
                       TF_LancamentoDetalhe& e = *b->F_LancamentoDetalhe;
                       QApplication::processEvents();
                       steps(e);
                       e.B_Sair->performClick();
                   });
    }

    // Each title centred, reading whole where its column holds it within the style's margins
    // and ending in an ellipsis where it does not, never clipped by its column.
    static void expectTitlesInTheirColumns(DBGrid* grid) {
        QHeaderView* header = grid->horizontalHeader();
        const QImage picture = header->grab().toImage();
        const QFontMetrics metrics(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int i = 0; i < grid->columnCount(); ++i) {
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            SCOPED_TRACE(title.toStdString());
            EXPECT_EQ(title, kTitles.value(i));
            EXPECT_EQ(
                Qt::Alignment(
                    header->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt()),
                Qt::AlignCenter);
            const QRect ink = testsupport::titleInk(picture, header, i);
            const QRect expected = testsupport::expectedTitleInk(header, i);
            ASSERT_FALSE(ink.isNull());
            EXPECT_NEAR(ink.left(), expected.left(), 1);
            EXPECT_NEAR(ink.right(), expected.right(), 1);
            const int whole = metrics.horizontalAdvance(title);
            if (whole + margins <= header->sectionSize(i)) {
                EXPECT_GE(ink.width(), whole - 3) << "a title its column holds reads whole";
            }
        }
    }

    // The grid focused on the debit row's cell in `column`: that cell in white on the
    // selection colour, the debit row's other cells in red and the credit row's in blue.
    static void expectItemColours(DBGrid* grid, int column) {
        QAbstractItemModel* m = grid->model();
        ASSERT_EQ(m->rowCount(), 2);
        ASSERT_EQ(m->index(0, 0).data().toString(), QStringLiteral("D"));
        activate(grid->window());
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(m->index(0, column));
        QApplication::processEvents();
        ASSERT_TRUE(grid->hasFocus());
        const QImage picture = grid->viewport()->grab().toImage();
        const QColor base = grid->palette().color(QPalette::Base);
        const QColor selection = grid->palette().color(QPalette::Active, QPalette::Highlight);
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (m->index(row, c).data().toString().isEmpty())
                    continue;
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
                const QRect cell = grid->visualRect(m->index(row, c)).adjusted(1, 1, -1, -1);
                const bool focused = row == 0 && c == column;
                const testsupport::InkColours ink =
                    testsupport::inkColours(picture, cell, focused ? selection : base);
                if (focused) {
                    EXPECT_GT(ink.white, 0);
                    EXPECT_EQ(ink.red + ink.blue, 0);
                } else if (row == 0) {
                    EXPECT_GT(ink.red, 0);
                    EXPECT_EQ(ink.white + ink.blue, 0);
                } else {
                    EXPECT_GT(ink.blue, 0);
                    EXPECT_EQ(ink.white + ink.red, 0);
                }
            }
    }

    // The description column a point under the grid's cells, the type in bold at their size.
    static void expectCellFonts(DBGrid* grid) {
        QAbstractItemModel* m = grid->model();
        const int points = grid->font().pointSize();
        const QFont type = m->index(0, 0).data(Qt::FontRole).value<QFont>();
        EXPECT_TRUE(type.bold());
        EXPECT_EQ(type.pointSize(), points);
        EXPECT_EQ(m->index(0, 4).data(Qt::FontRole).value<QFont>().pointSize(), points - 1);
        for (int c : {1, 3, 7})
            EXPECT_FALSE(m->index(0, c).data(Qt::FontRole).isValid()) << c;
    }
};

TEST_F(ItemGridsTest, BrowserItemGridTitlesFontsAndColours) {
    Browser b;
    b.searchMonth();
    b.focus(entry(QStringLiteral("E1")));
    QApplication::processEvents();
    DBGrid* grid = b->DBGrid2;
    expectTitlesInTheirColumns(grid);
    expectCellFonts(grid);
    expectItemColours(grid, 3);
    screenshot(&*b, "journal_browser_items");
}

TEST_F(ItemGridsTest, HeaderEditorItemGridTitlesFontsAndColours) {
    Browser b;
    b.searchMonth();
    inHeaderEditor(b, "E1", [](TF_LancamentoDetalhe& e) {
        expectTitlesInTheirColumns(e.DBGrid1);
        expectCellFonts(e.DBGrid1);
        expectItemColours(e.DBGrid1, 7);
        screenshot(&e, "journal_header_editor_items");
    });
}

// Enough items for the vertical scroll bar, with amounts of five digits: every column shows at
// its width, the amounts whole, and no sideways scroll bar.
TEST_F(ItemGridsTest, HeaderEditorShowsEveryColumnAndWholeAmounts) {
    for (int i = 0; i < 20; ++i)
        run(QStringLiteral("INSERT INTO orvik_fis.item_lancamento_contabil "
                           "(id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, "
                           "valor, origem_analitica) VALUES (%1, 9002, 1, '%2', 15000, '.')")
                .arg(entry(QStringLiteral("E4")))
                .arg(i % 2 ? QStringLiteral("C") : QStringLiteral("D")));
    Browser b;
    b.searchMonth();
    inHeaderEditor(b, "E4", [](TF_LancamentoDetalhe& e) {
        DBGrid* grid = e.DBGrid1;
        ASSERT_EQ(grid->model()->rowCount(), 20);
        EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        const QList<int> widths = {31, 33, 73, 57, 220, 63, 90, 146};
        for (int c = 0; c < widths.size(); ++c)
            EXPECT_EQ(grid->columnWidth(c), widths.at(c)) << c;
        QHeaderView* header = grid->horizontalHeader();
        EXPECT_LE(header->sectionViewportPosition(7) + header->sectionSize(7),
                  grid->viewport()->width());
        EXPECT_LE(QRect(grid->mapTo(&e, QPoint(0, 0)), grid->size()).right(), e.width());
        // The amount of the first row, whole inside its cell.
        const QModelIndex amount = grid->model()->index(0, 7);
        EXPECT_EQ(amount.data().toString(), QStringLiteral("15.000,00"));
        const QRect cell = grid->visualRect(amount);
        const QRect ink = testsupport::inkBox(grid->viewport()->grab().toImage(), cell,
                                              grid->palette().color(QPalette::Base));
        EXPECT_GE(ink.width(),
                  QFontMetrics(grid->font()).horizontalAdvance(amount.data().toString()) - 3);
        EXPECT_LT(ink.right(), grid->viewport()->width());
        screenshot(&e, "journal_header_editor_amounts");
    });
}

} // namespace
