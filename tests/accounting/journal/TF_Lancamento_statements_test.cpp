#include "tests/accounting/journal/JournalSuite.h"

#include "accounting/journal/TF_Lancamento.h"
#include "platform/data/Query.h"
#include "platform/ui/GridTableView.h"

#include <QCoreApplication>
#include <QHash>
#include <QSignalSpy>
#include <QTableView>
#include <libpq-fe.h>

// The browser's header list against the statement it replaced, on a generated month: the same
// rows in the same order with the same server text, for every filter and branch key.

namespace {

// The header list as it was before each header's items were read by one lookup (three item
// tests per header then, which made the server hash the whole item table).
const char* const kEarlierHeaderList = R"SQL(SELECT /*PRG #4827*/ * FROM(
SELECT * FROM (
SELECT /*+ index (LC FIS0569_0026) index (HI FIS0248_0005)*/
       LC.SEQUENCIAL_DIA,
       LC.ID_LANCAMENTO_CONTABIL,
       LC.ID_HISTORICO,
       HI.CODIGO_HISTORICO "Histórico",
       HI.DESCRICAO "Descrição Histórico",
       LC.DOCUMENTO "Documento",
       LC.COMPLEMENTO "Complemento",
       LC.Valor "Valor",
       LC.CODIGO_EMPRESA "Código Empresa",
       LC.DATA "Data",
       LC.DATA_CRIACAO "Data Criação",
       LC.ORIGEM "Origem",
       LC.USUARIO_CRIACAO,
       LC.USUARIO_ALTERACAO USUARIO_ALTERACAO,
       LC.DATA_CRIACAO,
       LC.DATA_ALTERACAO DATA_ALTERACAO,
       LC.VERSAO,
       COALESCE((SELECT SUM(CASE i.tipo WHEN 'C' THEN i.valor ELSE -i.valor END)
                   FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL i
                  WHERE i.ID_LANCAMENTO_CONTABIL = LC.ID_LANCAMENTO_CONTABIL),
                0) "Diferença"
  FROM ORVIK_FIS.LANCAMENTO_CONTABIL LC
  JOIN ORVIK_FIS.HISTORICO HI ON LC.ID_HISTORICO = HI.ID_HISTORICO
 WHERE LC.CODIGO_EMPRESA = :EMPRESA
   AND LC.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND (EXISTS (SELECT 1 FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL I
                 WHERE I.ID_LANCAMENTO_CONTABIL = LC.ID_LANCAMENTO_CONTABIL
                   AND COALESCE(I.ID_FILIAL,0)       = CASE CAST(:ID_FILIAL AS numeric) WHEN 1 THEN 0 WHEN 0 THEN COALESCE(I.ID_FILIAL,0) ELSE (:ID_FILIAL - 1) END)
        OR NOT EXISTS (SELECT 1 FROM ORVIK_FIS.ITEM_LANCAMENTO_CONTABIL I
                        WHERE I.ID_LANCAMENTO_CONTABIL = LC.ID_LANCAMENTO_CONTABIL))
 ORDER BY LC.SEQUENCIAL_DIA, LC.DATA, LC.ID_LANCAMENTO_CONTABIL
) T
 WHERE (:FILTRO = 0)
    OR ((:FILTRO = 1) AND ("Origem" = 0))
    OR ((:FILTRO = 2) AND ("Diferença" <> 0))
) T)SQL";

// About three hundred headers of company 1 around March 2024 (some in February and April, some
// written with a time of day on the month's last day), a few of the affiliate 10, with no items
// up to five: on the head office, branch 2 or 3 (branch rows 1 and
// 2), the affiliate's row 3; debits and credits that balance or not, a value left empty now and
// then; entries of origin 0, 1 and 99, some altered.
const char* const kGeneratedMonth = R"SQL(
INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico,
    codigo_empresa, data, documento, complemento, valor, origem, usuario_criacao,
    data_alteracao, usuario_alteracao)
SELECT 5000 + g, (ARRAY[10, 80, 130, 180])[1 + g % 4], CASE WHEN g % 23 = 0 THEN 10 ELSE 1 END,
       CASE WHEN g % 37 = 0 THEN TIMESTAMP '2024-03-31 15:30:00'
            ELSE TIMESTAMP '2024-02-27' + ((g * 7) % 38) * INTERVAL '1 day' END,
       'NF ' || g, CASE WHEN g % 5 = 0 THEN NULL ELSE 'Compl. ' || g END,
       round(g * 13.37, 2), (ARRAY[0, 0, 1, 99])[1 + g % 4], 'contador',
       CASE WHEN g % 6 = 0 THEN TIMESTAMP '2024-04-02 10:00:00' END,
       CASE WHEN g % 6 = 0 THEN 'revisor' END
  FROM generate_series(1, 300) g;
INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil, codigo_conta_contabil,
    id_filial, tipo, valor, origem_analitica)
SELECT 5000 + g, 9002, (ARRAY[NULL, 1, 2, 3])[1 + (g + k) % 4]::numeric,
       CASE WHEN k % 2 = 0 THEN 'D' ELSE 'C' END,
       CASE WHEN (g + k) % 17 = 0 THEN NULL WHEN g % 3 = 0 AND k = 1 THEN 70 ELSE 100 END, '.'
  FROM generate_series(1, 300) g, generate_series(1, 5) k
 WHERE k <= g % 6;
)SQL";

class HeaderListTest : public JournalSuite {
protected:
    // Every row the statement of the query gives for the binds, columns as the server's text
    // joined by '|' ("<null>" for a null), run by libpq with the binds in the query's order.
    static QStringList serverRows(platform::data::Query& q, const QHash<QString, QString>& binds) {
        std::vector<QByteArray> values;
        for (const platform::data::Param& p : q.params())
            values.push_back(binds.value(p.name().toUpper()).toUtf8());
        std::vector<const char*> pointers;
        for (const QByteArray& v : values)
            pointers.push_back(v.constData());
        const QByteArray text = q.positionalSql().toUtf8();
        PGresult* r = PQexecParams(s_conn, text.constData(), int(pointers.size()), nullptr,
                                   pointers.data(), nullptr, nullptr, 0);
        QStringList rows;
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            ADD_FAILURE() << PQresultErrorMessage(r);
        for (int row = 0; row < PQntuples(r); ++row) {
            QStringList columns;
            for (int c = 0; c < PQnfields(r); ++c)
                columns << QString::fromUtf8(PQfname(r, c)) + '=' +
                               (PQgetisnull(r, row, c) ? QStringLiteral("<null>")
                                                       : QString::fromUtf8(PQgetvalue(r, row, c)));
            rows << columns.join('|');
        }
        PQclear(r);
        return rows;
    }

    // Every row of a data set as its values read.
    static QStringList dataSetRows(platform::data::Query& q) {
        QStringList rows;
        for (int row = 0; row < q.recordCount(); ++row) {
            QStringList columns;
            for (int c = 0; c < q.fieldCount(); ++c)
                columns << q.field(c).fieldName() + '=' + q.valueAt(row, c).toString();
            rows << columns.join('|');
        }
        return rows;
    }
};

TEST_F(HeaderListTest, SameRowsInTheSameOrderAsTheEarlierStatement) {
    run(QString::fromUtf8(kGeneratedMonth));
    Browser b;
    platform::data::Query earlier;
    earlier.setDatabaseName(QStringLiteral("Data_Base"));
    earlier.setSql(QString::fromUtf8(kEarlierHeaderList));
    for (int filter : {0, 1, 2}) {
        for (int branchKey : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "filter " << filter << " branch " << branchKey);
            const QHash<QString, QString> binds = {{"EMPRESA", "1"},
                                                   {"DATA_INICIAL", "2024-03-01"},
                                                   {"DATA_FINAL", "2024-03-31"},
                                                   {"FILTRO", QString::number(filter)},
                                                   {"ID_FILIAL", QString::number(branchKey)}};
            const QStringList expected = serverRows(earlier, binds);
            EXPECT_GT(expected.size(), filter == 2 ? 10 : 60);
            EXPECT_EQ(serverRows(*b->MainTable, binds), expected);

            // The screen's search, streamed after its first batch, reads the same.
            b.searchMonth(filter, branchKey);
            earlier.close();
            for (auto it = binds.begin(); it != binds.end(); ++it)
                earlier.setParam(it.key(), it.value());
            earlier.open();
            EXPECT_EQ(dataSetRows(*b->MainTable), dataSetRows(earlier));
        }
    }
}

// What the browser held each time the header grid painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(TF_Lancamento& browser)
        : m_browser(browser) {
        browser.cxGrid1DBTVLancamento->tableView()->viewport()->installEventFilter(this);
    }
    struct Seen {
        int headers;
        bool items;
        bool totals;
    };
    QList<Seen> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            seen << Seen{m_browser.MainTable->fetchedCount(), m_browser.Q_Lancamento->active(),
                         m_browser.Q_Diferenca->active()};
        return false;
    }

private:
    TF_Lancamento& m_browser;
};

// A month's search shows its first headers before anything slower is read, and reads the
// items once, for the first header.
TEST_F(HeaderListTest, SearchPaintsTheFirstHeadersThenReadsTheItemsOnceAndTheTotals) {
    run(QString::fromUtf8(kGeneratedMonth));
    Browser b;
    QCoreApplication::processEvents(); // on the screen, as a user sees it before searching
    PaintWatch watch(*b);
    QSignalSpy itemsRead(b->Q_Lancamento, &platform::data::DataSet::opened);
    b.searchMonth();
    ASSERT_FALSE(watch.seen.isEmpty());
    EXPECT_EQ(watch.seen.first().headers, 50);
    EXPECT_FALSE(watch.seen.first().items);
    EXPECT_FALSE(watch.seen.first().totals);
    EXPECT_EQ(itemsRead.count(), 1);
    EXPECT_TRUE(b->Q_Diferenca->active());
    EXPECT_GT(b->MainTable->recordCount(), 50);
    EXPECT_EQ(b->Q_Lancamento->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value(),
              b->MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value());
}

} // namespace
