#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ReportSamples.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportError.h"

using namespace platform::report;

namespace {

constexpr double kTolerance = 0.01;

// A list report with a title header, a shaded column header, a 5 mm detail and a footer
// carrying "Página N de M".
Report pagedReport() {
    Report report;
    report.setPageSetup(PageSetup(PageSetup::Orientation::Portrait, QMarginsF(10, 10, 10, 10)));
    report.pageHeader().setHeight(15.0);
    report.pageHeader()
        .add(Label(QStringLiteral("Listagem de Contas"), {0, 2, 190, 8}))
        .named("title")
        .withFont(14)
        .aligned(Qt::AlignRight);
    report.columnHeader().setHeight(6.0);
    report.columnHeader().add(Shape({0, 0, 190, 6}, QColor(Qt::lightGray), 0));
    report.columnHeader().add(Label(QStringLiteral("Código"), {0, 1, 30, 4})).withFont(8, true);
    report.detail().setHeight(5.0);
    report.detail().add(FieldText(0, {0, 0.5, 30, 4})).withFont(8);
    report.pageFooter().setHeight(8.0);
    report.pageFooter()
        .add(SystemText(QStringLiteral("Página {page} de {pages}"), {100, 2, 90, 0}))
        .named("page")
        .aligned(Qt::AlignRight);
    return report;
}

VectorRowSource numberedRows(int count) {
    VectorRowSource rows({"CODIGO"}, {});
    for (int i = 1; i <= count; ++i)
        rows.addRow({QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))});
    return rows;
}

} // namespace

TEST(ReportLayout, repeatsHeaderAndFooterOnEveryPageAndNumbersThePages) {
    const Report report = pagedReport();
    VectorRowSource rows = numberedRows(120);
    const LaidOutDocument document = layout(report, rows);

    // Body: 277 mm less 15 header, 6 column header and 8 footer leaves 248 mm: 49 rows of 5.
    ASSERT_EQ(document.pages.size(), 3u);
    const int expectedRows[] = {49, 49, 22};
    QStringList printed;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const LaidOutPage& page = document.pages[p];
        EXPECT_EQ(page.textLines(BandKind::PageHeader), QStringList{"Listagem de Contas"});
        EXPECT_EQ(page.textLines(BandKind::ColumnHeader), QStringList{"Código"});
        EXPECT_EQ(page.textLines(BandKind::PageFooter),
                  QStringList{QStringLiteral("Página %1 de 3").arg(p + 1)});
        ASSERT_EQ(page.shapes.size(), 1u);
        EXPECT_NEAR(page.shapes[0].shape.rect.top(), 25.0, kTolerance);

        const auto details = page.textsOf(BandKind::Detail);
        ASSERT_EQ(int(details.size()), expectedRows[p]);
        EXPECT_NEAR(details.front().box.top(), 31.5, kTolerance);
        for (std::size_t i = 1; i < details.size(); ++i)
            EXPECT_NEAR(details[i].box.top() - details[i - 1].box.top(), 5.0, kTolerance);
        // The footer sits at the foot of the printable area, below the last row.
        const TextItem footer = page.textsOf(BandKind::PageFooter).front();
        EXPECT_NEAR(footer.box.top(), 287.0 - 8.0 + 2.0, kTolerance);
        EXPECT_LE(details.back().box.bottom(), 279.0 + kTolerance);
        EXPECT_NEAR(footer.textRect.right(), 200.0, kTolerance);
        printed << page.textLines(BandKind::Detail);
    }
    ASSERT_EQ(printed.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(printed[i], QStringLiteral("C%1").arg(i + 1, 4, 10, QLatin1Char('0')));
}

TEST(ReportLayout, emptySourceStillPrintsOnePageWithHeaderAndFooter) {
    const Report report = pagedReport();
    VectorRowSource rows = numberedRows(0);
    const LaidOutDocument document = layout(report, rows);
    ASSERT_EQ(document.pages.size(), 1u);
    EXPECT_TRUE(document.pages[0].textsOf(BandKind::Detail).empty());
    EXPECT_EQ(document.pages[0].textLines(BandKind::PageFooter), QStringList{"Página 1 de 1"});
}

TEST(ReportLayout, longErrorTextIsPrintedWholeAndTheDetailBandGrows) {
    const Report report = reporttest::inconsistencyReport();
    const QString memo = reporttest::longErrorText();
    ASSERT_GT(memo.size(), 250);
    VectorRowSource rows = reporttest::inconsistencyRows(2, memo);
    const LaidOutDocument document = layout(report, rows);
    ASSERT_EQ(document.pages.size(), 1u);
    const LaidOutPage& page = document.pages[0];

    std::vector<TextItem> memoLines;
    for (const TextItem& item : page.textsOf(BandKind::Detail)) {
        if (item.name == "memo")
            memoLines.push_back(item);
    }
    ASSERT_GE(memoLines.size(), 4u);
    QStringList texts;
    const double top = 6.35 + 38.1;
    for (const TextItem& line : memoLines) {
        texts << line.text;
        EXPECT_NEAR(line.box.left(), 6.35 + 108.0, kTolerance);
        EXPECT_NEAR(line.box.width(), 85.5, kTolerance);
        EXPECT_LE(line.textRect.width(), 85.5 + kTolerance) << line.text.toStdString();
        EXPECT_FALSE(line.clipped);
    }
    // Lines break between words: joined by blanks they give the text back.
    EXPECT_EQ(texts.mid(0, texts.size() - 1).join(' '), memo);
    EXPECT_EQ(texts.last(), QStringLiteral("Conta sem parametrização"));
    EXPECT_NEAR(memoLines.front().box.top(), top, kTolerance);

    // The second row starts right below the grown first row, its fixed fields on its top.
    const TextItem& lastOfFirstRow = memoLines[memoLines.size() - 2];
    const double secondTop = memoLines.back().box.top();
    EXPECT_NEAR(secondTop, top + (lastOfFirstRow.box.bottom() - top), kTolerance);
    EXPECT_GT(secondTop, top + 3.7 * 3);
    int fieldsOnSecondRow = 0;
    for (const TextItem& item : page.textsOf(BandKind::Detail))
        fieldsOnSecondRow += std::abs(item.box.top() - secondTop) < kTolerance ? 1 : 0;
    EXPECT_EQ(fieldsOnSecondRow, 6);
}

TEST(ReportLayout, rowThatDoesNotFitMovesWholeToTheNextPage) {
    Report report = pagedReport();
    report.detail().add(FieldText(0, {40, 0.5, 20, 4})).named("memo").wrapped();
    VectorRowSource rows({"TEXTO"}, {});
    // 47 one-line rows fill 235 of the 248 mm; the 48th needs about 5 lines (> 13 mm).
    for (int i = 0; i < 47; ++i)
        rows.addRow({QStringLiteral("a")});
    rows.addRow({QStringLiteral("um dois três quatro cinco seis sete oito nove dez onze doze")});
    const LaidOutDocument document = layout(report, rows);
    ASSERT_EQ(document.pages.size(), 2u);
    EXPECT_EQ(document.pages[0].textsOf(BandKind::Detail).size(), 47u * 2);
    const auto moved = document.pages[1].textsOf(BandKind::Detail);
    ASSERT_GE(moved.size(), 4u);
    EXPECT_NEAR(moved.front().box.top(), 31.5, kTolerance);
}

TEST(ReportLayout, textTallerThanAPageSplitsBetweenLinesOverSeveralPages) {
    Report report = pagedReport();
    report.detail().add(FieldText(0, {40, 0.5, 40, 4})).named("memo").wrapped();
    QStringList words;
    for (int i = 1; i <= 700; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    const QString text = words.join(' ');
    VectorRowSource rows({"TEXTO"},
                         {{QStringLiteral("antes")}, {text}, {QStringLiteral("depois")}});
    const LaidOutDocument document = layout(report, rows);

    ASSERT_GE(document.pages.size(), 3u);
    QStringList memo;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const auto details = document.pages[p].textsOf(BandKind::Detail);
        for (const TextItem& item : details) {
            EXPECT_GE(item.box.top(), 31.5 - kTolerance);
            EXPECT_LE(item.box.bottom(), 279.0 + kTolerance) << "page " << p;
            if (item.name == "memo")
                memo << item.text;
        }
    }
    // The long row starts on a fresh page (it cannot fit under "antes"), continues at the top
    // of the following pages, and "depois" follows it.
    EXPECT_EQ(document.pages[0].textLines(BandKind::Detail), (QStringList{"antes", "antes"}));
    EXPECT_NEAR(document.pages[2].textsOf(BandKind::Detail).front().box.top(), 31.5, kTolerance);
    ASSERT_EQ(memo.size() > 2, true);
    EXPECT_EQ(memo.mid(1, memo.size() - 2).join(' '), text);
    EXPECT_EQ(document.pages.back().textLines(BandKind::Detail).last(), QStringLiteral("depois"));
    for (const LaidOutPage& page : document.pages)
        EXPECT_EQ(page.textLines(BandKind::PageFooter).size(), 1);
}

TEST(ReportLayout, alignsTextInsideItsBox) {
    struct Case {
        Qt::Alignment alignment;
        const char* value;
    };
    const Case cases[] = {{Qt::AlignRight, "7"},   {Qt::AlignRight, "1.234.567,89"},
                          {Qt::AlignLeft, "7"},    {Qt::AlignLeft, "1.234.567,89"},
                          {Qt::AlignHCenter, "7"}, {Qt::AlignHCenter, "1.234.567,89"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Report report;
        report.detail().setHeight(5);
        report.detail()
            .add(FieldText(QStringLiteral("valor"), {50, 0, 30, 5}))
            .aligned(c.alignment);
        VectorRowSource rows({"VALOR"}, {{QString::fromLatin1(c.value)}});
        const auto texts = layout(report, rows).pages.at(0).textsOf(BandKind::Detail);
        ASSERT_EQ(texts.size(), 1u);
        const QRectF box = texts[0].box;
        const QRectF ink = texts[0].textRect;
        EXPECT_NEAR(box.left(), 60.0, kTolerance);
        EXPECT_GT(ink.width(), 0.5);
        EXPECT_LT(ink.width(), 30.0);
        if (c.alignment == Qt::AlignRight) {
            EXPECT_NEAR(ink.right(), 90.0, kTolerance);
        } else if (c.alignment == Qt::AlignLeft) {
            EXPECT_NEAR(ink.left(), 60.0, kTolerance);
        } else {
            EXPECT_NEAR(ink.center().x(), 75.0, kTolerance);
        }
    }
}

TEST(ReportLayout, textThatMayNotGrowKeepsItsBox) {
    Report report;
    report.detail().setHeight(5);
    // Does not wrap: one line, cut at the box's sides when painted.
    report.detail().add(FieldText(0, {0, 0, 15, 5})).named("cut");
    // Wraps without growing: only the lines that fit the box (one at 10 points in 5 mm).
    report.detail().add(FieldText(0, {20, 0, 15, 5})).named("wrapped").wrapped(false);
    const QString text = QStringLiteral("texto bem mais largo que a caixa");
    VectorRowSource rows({"T"}, {{text}, {text}});
    const LaidOutPage page = layout(report, rows).pages.at(0);

    std::vector<TextItem> cut;
    std::vector<TextItem> wrapped;
    for (const TextItem& item : page.textsOf(BandKind::Detail))
        (item.name == "cut" ? cut : wrapped).push_back(item);
    ASSERT_EQ(cut.size(), 2u);
    ASSERT_EQ(wrapped.size(), 2u);
    for (const TextItem& item : cut) {
        EXPECT_EQ(item.text, text);
        EXPECT_TRUE(item.clipped);
    }
    EXPECT_TRUE(text.startsWith(wrapped[0].text + ' '));
    EXPECT_FALSE(wrapped[0].clipped);
    EXPECT_NEAR(cut[1].box.top() - cut[0].box.top(), 5.0, kTolerance);
    EXPECT_NEAR(wrapped[1].box.top() - wrapped[0].box.top(), 5.0, kTolerance);
}

TEST(ReportLayout, systemTextShowsThePrintMoment) {
    Report report;
    report.setPrintTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    report.pageFooter().setHeight(5);
    report.pageFooter().add(SystemText::dateTime({0, 0, 0, 0}));
    report.pageFooter().add(SystemText(QStringLiteral("Página {page}"), {100, 0, 0, 0}));
    VectorRowSource rows;
    const auto lines = layout(report, rows).pages.at(0).textLines(BandKind::PageFooter);
    EXPECT_EQ(lines, (QStringList{"02/01/2026 03:04:05", "Página 1"}));
}

TEST(ReportLayout, fieldsByNameOrIndexMustExistInTheRows) {
    VectorRowSource rows({"CODIGO", "NOME"}, {{"1", "Ana"}});
    {
        Report report;
        report.detail().setHeight(5);
        report.detail().add(FieldText(QStringLiteral("nome"), {0, 0, 30, 5}));
        EXPECT_EQ(layout(report, rows).pages.at(0).textLines(BandKind::Detail),
                  QStringList{"Ana"});
    }
    const FieldText wrong[] = {FieldText(QStringLiteral("SALDO"), {0, 0, 30, 5}),
                               FieldText(2, {0, 0, 30, 5})};
    for (const FieldText& field : wrong) {
        Report report;
        report.detail().setHeight(5);
        report.detail().add(field);
        EXPECT_THROW(layout(report, rows), ReportError);
    }
}

TEST(ReportLayout, headerAndFooterThatFillThePageAreAnError) {
    Report report;
    report.pageHeader().setHeight(150);
    report.pageFooter().setHeight(130);
    report.detail().setHeight(5);
    report.detail().add(FieldText(0, {0, 0, 30, 5}));
    VectorRowSource rows({"A"}, {{"x"}});
    EXPECT_THROW(layout(report, rows), ReportError);
}
