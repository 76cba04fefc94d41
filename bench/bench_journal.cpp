// The journal browser on a large month inside a year of history: one company with 25,000 entry
// headers and 100,000 items in March 2024 and as many per month from September 2023 to August
// 2024, generated here in a database cloned from the test cluster's template. The browser is
// the real screen (offscreen) on the data-set layer; each case is compared with raw libpq on the
// same statement and connection.
//
//   bench_journal [conninfo of the cluster's superuser]
//
// Without an argument the connection string is read from $RAVENMOOR_PG_STATE/conninfo, or from
// the build's own test cluster (<build>/pg/conninfo). Output: "name: value" lines.
#include "accounting/journal/TF_Lancamento.h"
#include "accounting/journal/TF_LancamentoDetalhe.h"
#include "bench/BenchKit.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace {

using bench::connectTo;
using bench::conninfoFrom;
using bench::median;
using bench::millis;
using bench::run;

constexpr int kHeaders = 25000;
constexpr int kItemsPerHeader = 4;
// The other eleven months of the year around March: 335 days with as many headers a day.
constexpr int kHistoryDays = 335;
constexpr int kHistoryHeaders = kHistoryDays * 806;
constexpr int kRounds = 11;
constexpr int kFirstRows = 50;
// The entry the header editor is shown on: a day of its own after the history, balanced items.
constexpr int kEditorItems = 1000;
constexpr int kEditorRounds = 5;
const char* const kDatabase = "bench_journal";

QByteArray number(int n) {
    return QByteArray::number(n);
}

// Company 1 (the head of branches 2 and 3). March 2024: 25,000 headers over 31 days, about a
// tenth generated elsewhere (origin 1), each with two debits and two credits on the head office
// or a branch; every seventh entry does not balance. The months from September 2023 to August
// 2024 but March hold as many headers a day, of the same kinds.
QList<QByteArray> generator() {
    const QByteArray editorHeader = number(kHeaders + 1);
    return {
        "SET client_min_messages = warning",
        "SELECT setseed(0.5)",
        "INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
        "(1, 'Orvik Alimentos'), (2, 'Orvik Joinville'), (3, 'Orvik Blumenau')",
        "INSERT INTO orvik_fis.filial VALUES (1, 1, 2, 2, 0), (2, 1, 3, 3, 0)",
        "INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao, "
        "permite_partida_simples) SELECT g, g, 'Histórico ' || g, g % 2 FROM "
        "generate_series(1, 60) g",
        "INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
        "descricao, classificacao) SELECT g, 1, 1000 + g, 'Conta ' || g, '1.1.' || "
        "lpad(g::text, 3, '0') FROM generate_series(1, 300) g",
        "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico, "
        "codigo_empresa, data, documento, complemento, valor, origem, usuario_criacao) "
        "SELECT g, 1 + g % 60, 1, TIMESTAMP '2024-03-01' + (g % 31) * INTERVAL '1 day', "
        "'NF ' || g, 'Complemento do lançamento ' || left(md5(g::text), 24), "
        "round((random() * 10000)::numeric, 2), CASE WHEN g % 10 = 0 THEN 1 ELSE 0 END, "
        "'contador' FROM generate_series(1, " +
            number(kHeaders) + ") g",
        "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
        "id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, valor, "
        "origem_analitica) SELECT (l - 1) * 4 + k, l, 1 + (l * 7 + k) % 300, "
        "CASE (l + k) % 3 WHEN 0 THEN NULL ELSE 1 + (l % 2) END, "
        "CASE WHEN k <= 2 THEN 'D' ELSE 'C' END, "
        "CASE WHEN l % 7 = 0 AND k = 4 THEN 10 ELSE 100 END, '.' "
        "FROM generate_series(1, " +
            number(kHeaders) + ") l, generate_series(1, " + number(kItemsPerHeader) + ") k",
        // The history, numbered within its days here (the database keeps numbers it is given).
        "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico, "
        "codigo_empresa, data, sequencial_dia, documento, complemento, valor, origem, "
        "usuario_criacao) SELECT 100000 + g, 1 + g % 60, 1, "
        "CASE WHEN (g - 1) % 335 < 182 THEN TIMESTAMP '2023-09-01' + ((g - 1) % 335) * "
        "INTERVAL '1 day' ELSE TIMESTAMP '2024-04-01' + ((g - 1) % 335 - 182) * "
        "INTERVAL '1 day' END, 1 + (g - 1) / 335, "
        "'NF ' || g, 'Complemento do lançamento ' || left(md5(g::text), 24), "
        "round((random() * 10000)::numeric, 2), CASE WHEN g % 10 = 0 THEN 1 ELSE 0 END, "
        "'contador' FROM generate_series(1, " +
            number(kHistoryHeaders) + ") g",
        "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
        "id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, valor, "
        "origem_analitica) SELECT 200000 + (l - 1) * 4 + k, 100000 + l, 1 + (l * 7 + k) % 300, "
        "CASE (l + k) % 3 WHEN 0 THEN NULL ELSE 1 + (l % 2) END, "
        "CASE WHEN k <= 2 THEN 'D' ELSE 'C' END, "
        "CASE WHEN l % 7 = 0 AND k = 4 THEN 10 ELSE 100 END, '.' "
        "FROM generate_series(1, " +
            number(kHistoryHeaders) + ") l, generate_series(1, " + number(kItemsPerHeader) + ") k",
        "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico, "
        "codigo_empresa, data, documento, valor, origem, usuario_criacao) VALUES (" +
            editorHeader + ", 2, 1, TIMESTAMP '2024-09-15', 'NF grande', 0, 0, 'contador')",
        "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
        "id_lancamento_contabil, codigo_conta_contabil, tipo, valor, origem_analitica) "
        "SELECT " +
            number(kHeaders * kItemsPerHeader) + " + k, " + editorHeader +
            ", 1 + k % 300, CASE k % 2 WHEN 0 THEN 'D' ELSE 'C' END, 25, '.' "
            "FROM generate_series(1, " +
            number(kEditorItems) + ") k",
        // A settled month: autovacuum has been over it, so the visibility map lets index-only
        // scans skip the table (the first pass after the load sets the hint bits, the second
        // marks the pages all-visible).
        "VACUUM ANALYZE",
        "VACUUM",
    };
}

// A query's bind values as libpq's text parameters, in the statement's order; a value given
// for a bind replaces the query's.
struct RawBinds {
    explicit RawBinds(platform::data::Query& q, const QString& name = {},
                      const QVariant& value = {}) {
        for (const platform::data::Param& param : q.params()) {
            const QVariant v =
                param.name().compare(name, Qt::CaseInsensitive) == 0 ? value : param.value();
            values.push_back(v.typeId() == QMetaType::QDate
                                 ? v.toDate().toString(Qt::ISODate).toUtf8()
                                 : v.toString().toUtf8());
        }
        for (const QByteArray& b : values)
            pointers.push_back(b.constData());
    }
    int count() const { return int(pointers.size()); }
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
};

// Reads every value of a result; stops the program when the statement failed.
void readAll(PGresult* r) {
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    std::size_t sum = 0;
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            sum += std::strlen(PQgetvalue(r, row, c));
    PQclear(r);
    if (sum == 0)
        std::fprintf(stderr, "no rows\n");
}

// Runs a query's statement by raw libpq with the query's own bind values and reads every value.
double rawFetch(PGconn* conn, platform::data::Query& q, const RawBinds& binds) {
    const QByteArray text = q.positionalSql().toUtf8();
    return millis([&] {
        readAll(PQexecParams(conn, text.constData(), binds.count(), nullptr, binds.pointers.data(),
                             nullptr, nullptr, 0));
    });
}

double rawFetch(PGconn* conn, platform::data::Query& q) {
    return rawFetch(conn, q, RawBinds(q));
}

// The same with the statement prepared once beforehand (named "bench_raw").
double rawPreparedFetch(PGconn* conn, platform::data::Query& q) {
    const RawBinds binds(q);
    return millis([&] {
        readAll(PQexecPrepared(conn, "bench_raw", binds.count(), binds.pointers.data(), nullptr,
                               nullptr, 0));
    });
}

// The statement as the browser's first batch asks for it.
QByteArray firstBatchOf(platform::data::Query& q) {
    return "SELECT * FROM (\n" + q.positionalSql().toUtf8() + "\n) first_batch LIMIT " +
           number(q.fetchBatch());
}

void explain(PGconn* conn, platform::data::Query& q, const QByteArray& statement) {
    const RawBinds binds(q);
    const QByteArray text = "EXPLAIN (ANALYZE, BUFFERS OFF, TIMING OFF) " + statement;
    PGresult* r = PQexecParams(conn, text.constData(), binds.count(), nullptr,
                               binds.pointers.data(), nullptr, nullptr, 0);
    for (int row = 0; row < PQntuples(r); ++row)
        std::printf("  %s\n", PQgetvalue(r, row, 0));
    PQclear(r);
}

// Times the search until the header grid has painted its first rows: the grid's painting is
// finished here, inside the paint event, before the rest of the search goes on.
class FirstRowsPainted : public QObject {
public:
    explicit FirstRowsPainted(QTableView* grid)
        : m_grid(grid) {
        grid->viewport()->installEventFilter(this);
    }
    void start() {
        m_armed = true;
        m_ms = -1;
        m_t0 = std::chrono::steady_clock::now();
    }
    // -1 when the grid did not paint its first rows.
    double ms() const { return m_ms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_armed || event->type() != QEvent::Paint || m_grid->model()->rowCount() < kFirstRows)
            return false;
        m_armed = false;
        QCoreApplication::sendEvent(watched, event); // the grid paints
        m_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_t0)
                   .count();
        return true;
    }

private:
    QTableView* m_grid;
    bool m_armed = false;
    double m_ms = -1;
    std::chrono::steady_clock::time_point m_t0;
};

// Reads every cell a grid's model shows.
void readCells(QAbstractItemModel* m, int expectedRows) {
    std::size_t chars = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            chars += m->index(r, c).data().toString().size();
    if (chars == 0 || (expectedRows > 0 && m->rowCount() != expectedRows))
        std::fprintf(stderr, "the grid shows %d rows\n", m->rowCount());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString cluster = conninfoFrom(argc, argv);
    if (cluster.isEmpty()) {
        std::fprintf(stderr, "no cluster: start it with scripts/pgcluster start build/pg\n");
        return 1;
    }
    // BENCH_JOURNAL_REUSE=1 keeps the data of an earlier run (for looking at plans by hand).
    const bool reuse = qEnvironmentVariableIntValue("BENCH_JOURNAL_REUSE") == 1;
    if (!reuse) {
        PGconn* admin = connectTo(cluster + " dbname=postgres");
        bench::run(admin, QByteArray("DROP DATABASE IF EXISTS ") + kDatabase + " WITH (FORCE)");
        bench::run(admin, QByteArray("CREATE DATABASE ") + kDatabase + " TEMPLATE orvik_template");
        // As database/load sets it on the application's databases (a clone does not inherit it).
        bench::run(admin, QByteArray("ALTER DATABASE ") + kDatabase + " SET jit = off");
        PQfinish(admin);
    }
    PGconn* conn = connectTo(cluster + " dbname=" + kDatabase);
    const double generated = reuse ? 0.0 : millis([&] {
        for (const QByteArray& s : generator())
            bench::run(conn, s);
    });
    std::printf("journal_headers: %d\njournal_items: %d\njournal_history_headers: %d\n"
                "journal_generate_ms: %.0f\njournal_jit: %s\n",
                kHeaders, kHeaders * kItemsPerHeader, kHistoryHeaders, generated,
                bench::scalar(conn, "SHOW jit").constData());
    bench::run(conn, "SELECT pkg_orvik.set_empresa(1)");

    auto* application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(application->owner());
    DataModule_Library->Database1->attach(conn);
    TF_Lancamento* form = application->createForm(F_Lancamento);
    form->showModeless();
    QCoreApplication::processEvents(); // on the screen
    form->TervokDateTimeEdit1->setDate(QDate(2024, 3, 1));
    form->cxDateEdit1->setDate(QDate(2024, 3, 31));
    QTableView* grid = form->cxGrid1DBTVLancamento->tableView();
    FirstRowsPainted painted(grid);

    // Warm-up, then the cases interleaved.
    form->B_Localiza->performClick();
    QCoreApplication::processEvents();
    std::vector<double> firstRows, searches, fullRaw, firstRatio, items, itemsRaw, itemsPrepared,
        itemsRatio, paints, totals;
    bench::run(conn, "PREPARE bench_raw AS " + form->Q_Lancamento->positionalSql().toUtf8());
    for (int round = 0; round < kRounds; ++round) {
        painted.start();
        const double search = millis([&] { form->B_Localiza->performClick(); });
        if (painted.ms() < 0)
            std::fprintf(stderr, "the search painted no first rows\n");
        QCoreApplication::processEvents();
        const double raw = rawFetch(conn, *form->MainTable);
        firstRows.push_back(painted.ms());
        searches.push_back(search);
        fullRaw.push_back(raw);
        firstRatio.push_back(painted.ms() / raw);

        // Focusing a header: the items' query follows it and the item grid reads every cell it
        // shows. The painting is measured apart: raw libpq has nothing to compare it with. The
        // side that runs first reads the header's items cold: the sides take turns.
        const int row = 1 + (round * 997) % 20000;
        const auto focus = [&] {
            return millis([&] {
                form->MainTable->moveTo(row);
                readCells(form->DBGrid2->model(), 0);
            });
        };
        double layer = 0;
        double rawItems = 0;
        if (round % 2 == 0) {
            layer = focus();
            rawItems = rawFetch(conn, *form->Q_Lancamento);
        } else {
            const int key =
                form->MainTable->fieldByName(QStringLiteral("ID_LANCAMENTO_CONTABIL")).index();
            rawItems =
                rawFetch(conn, *form->Q_Lancamento,
                         RawBinds(*form->Q_Lancamento, QStringLiteral("ID_LANCAMENTO_CONTABIL"),
                                  form->MainTable->valueAt(row, key)));
            layer = focus();
        }
        paints.push_back(millis([&] { QCoreApplication::processEvents(); }));
        itemsPrepared.push_back(rawPreparedFetch(conn, *form->Q_Lancamento));
        items.push_back(layer);
        itemsRaw.push_back(rawItems);
        itemsRatio.push_back(layer / rawItems);

        totals.push_back(millis([&] {
            form->Q_Diferenca->close();
            form->Q_Diferenca->open();
        }));
    }
    std::printf("journal_first_rows_ms: %.1f\n", median(firstRows));
    std::printf("journal_search_ms: %.1f\n", median(searches));
    std::printf("journal_raw_header_fetch_ms: %.1f\n", median(fullRaw));
    std::printf("journal_first_rows_ratio: %.3f\n", median(firstRatio));
    std::printf("journal_items_ms: %.2f\n", median(items));
    std::printf("journal_raw_items_ms: %.2f\n", median(itemsRaw));
    std::printf("journal_raw_prepared_items_ms: %.2f\n", median(itemsPrepared));
    std::printf("journal_items_ratio: %.3f\n", median(itemsRatio));
    std::printf("journal_items_paint_ms: %.2f\n", median(paints));
    std::printf("journal_totals_ms: %.1f\n", median(totals));

    // The plans of the month measured above, with the search's binds.
    form->B_Localiza->performClick();
    std::printf("journal_header_first_batch_plan:\n");
    explain(conn, *form->MainTable, firstBatchOf(*form->MainTable));
    std::printf("journal_header_plan:\n");
    explain(conn, *form->MainTable, form->MainTable->positionalSql().toUtf8());
    std::printf("journal_totals_plan:\n");
    explain(conn, *form->Q_Diferenca, form->Q_Diferenca->positionalSql().toUtf8());

    // Showing the header editor on the entry with many items: it reads the items again and its
    // grid shows every cell, then it is left. Compared with raw libpq on the same item
    // statement; the sides take turns at running first.
    form->TervokDateTimeEdit1->setDate(QDate(2024, 9, 15));
    form->cxDateEdit1->setDate(QDate(2024, 9, 15));
    form->B_Localiza->performClick();
    TF_LancamentoDetalhe* editor = form->F_LancamentoDetalhe;
    std::vector<double> editorOpen, editorRaw, editorRatio;
    for (int round = 0; round < kEditorRounds + 1; ++round) {
        form->MainTable->first();
        const double rawBefore = round % 2 == 1 ? rawFetch(conn, *form->Q_Lancamento) : 0;
        std::chrono::steady_clock::time_point t0;
        double shown = 0;
        QTimer::singleShot(0, [&] {
            readCells(editor->DBGrid1->model(), kEditorItems);
            editor->DBGrid1->viewport()->repaint();
            shown =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            editor->B_Sair->performClick();
        });
        t0 = std::chrono::steady_clock::now();
        editor->AlteraRegistro(*form->MainTable);
        const double raw = round % 2 == 1 ? rawBefore : rawFetch(conn, *form->Q_Lancamento);
        if (round == 0)
            continue; // warm-up
        editorOpen.push_back(shown);
        editorRaw.push_back(raw);
        editorRatio.push_back(shown / raw);
    }
    std::printf("editor_open_items: %d\n", kEditorItems);
    std::printf("editor_open_ms: %.2f\n", median(editorOpen));
    std::printf("editor_raw_items_ms: %.2f\n", median(editorRaw));
    std::printf("editor_open_ratio: %.3f\n", median(editorRatio));

    form->release();
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete application;
    PQfinish(conn);
    return 0;
}
