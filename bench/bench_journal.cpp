// The journal browser on a large month: one company with 25,000 entry headers and 100,000
// items, generated here in a database cloned from the test cluster's template. The browser is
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
constexpr int kRounds = 11;
constexpr int kFirstRows = 50;
// The entry the header editor is shown on: a day of its own after the month, balanced items.
constexpr int kEditorItems = 1000;
constexpr int kEditorRounds = 5;
const char* const kDatabase = "bench_journal";

// One month of company 1 (the head of branches 2 and 3): 25,000 headers over 31 days, about a
// tenth generated elsewhere (origin 1), each with two debits and two credits on the head office
// or a branch; every seventh entry does not balance.
QList<QByteArray> generator() {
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
            QByteArray::number(kHeaders) + ") g",
        "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
        "id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, valor, "
        "origem_analitica) SELECT (l - 1) * 4 + k, l, 1 + (l * 7 + k) % 300, "
        "CASE (l + k) % 3 WHEN 0 THEN NULL ELSE 1 + (l % 2) END, "
        "CASE WHEN k <= 2 THEN 'D' ELSE 'C' END, "
        "CASE WHEN l % 7 = 0 AND k = 4 THEN 10 ELSE 100 END, '.' "
        "FROM generate_series(1, " +
            QByteArray::number(kHeaders) + ") l, generate_series(1, " +
            QByteArray::number(kItemsPerHeader) + ") k",
        "INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico, "
        "codigo_empresa, data, documento, valor, origem, usuario_criacao) VALUES (" +
            QByteArray::number(kHeaders + 1) +
            ", 2, 1, TIMESTAMP '2024-04-15', 'NF grande', 0, 0, 'contador')",
        "INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento, "
        "id_lancamento_contabil, codigo_conta_contabil, tipo, valor, origem_analitica) "
        "SELECT " +
            QByteArray::number(kHeaders * kItemsPerHeader) + " + k, " +
            QByteArray::number(kHeaders + 1) +
            ", 1 + k % 300, CASE k % 2 WHEN 0 THEN 'D' ELSE 'C' END, 25, '.' "
            "FROM generate_series(1, " +
            QByteArray::number(kEditorItems) + ") k",
        // A settled month: autovacuum has been over it, so the visibility map lets index-only
        // scans skip the table (the first pass after the load sets the hint bits, the second
        // marks the pages all-visible).
        "VACUUM ANALYZE",
        "VACUUM",
    };
}

// Runs a query's statement by raw libpq with the query's own bind values and reads every value.
double rawFetch(PGconn* conn, platform::data::Query& q) {
    std::vector<QByteArray> values;
    for (const platform::data::Param& param : q.params()) {
        const QVariant v = param.value();
        values.push_back(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                        : v.toString().toUtf8());
    }
    std::vector<const char*> ptrs;
    for (const QByteArray& b : values)
        ptrs.push_back(b.constData());
    const QByteArray text = q.positionalSql().toUtf8();
    return millis([&] {
        PGresult* r = PQexecParams(conn, text.constData(), int(ptrs.size()), nullptr, ptrs.data(),
                                   nullptr, nullptr, 0);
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
    });
}

void explain(PGconn* conn, platform::data::Query& q) {
    std::vector<QByteArray> values;
    for (const platform::data::Param& param : q.params())
        values.push_back(param.value().toString().toUtf8());
    std::vector<const char*> ptrs;
    for (const QByteArray& b : values)
        ptrs.push_back(b.constData());
    const QByteArray text =
        "EXPLAIN (ANALYZE, BUFFERS OFF, TIMING OFF) " + q.positionalSql().toUtf8();
    PGresult* r = PQexecParams(conn, text.constData(), int(ptrs.size()), nullptr, ptrs.data(),
                               nullptr, nullptr, 0);
    for (int row = 0; row < PQntuples(r); ++row)
        std::printf("  %s\n", PQgetvalue(r, row, 0));
    PQclear(r);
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
    // BENCH_JOURNAL_REUSE=1 keeps the month of an earlier run (for looking at plans by hand).
    const bool reuse = qEnvironmentVariableIntValue("BENCH_JOURNAL_REUSE") == 1;
    if (!reuse) {
        PGconn* admin = connectTo(cluster + " dbname=postgres");
        bench::run(admin, QByteArray("DROP DATABASE IF EXISTS ") + kDatabase + " WITH (FORCE)");
        bench::run(admin, QByteArray("CREATE DATABASE ") + kDatabase + " TEMPLATE orvik_template");
        PQfinish(admin);
    }
    PGconn* conn = connectTo(cluster + " dbname=" + kDatabase);
    const double generated = reuse ? 0.0 : millis([&] {
        for (const QByteArray& s : generator())
            bench::run(conn, s);
    });
    std::printf("journal_headers: %d\njournal_items: %d\njournal_generate_ms: %.0f\n", kHeaders,
                kHeaders * kItemsPerHeader, generated);
    bench::run(conn, "SELECT pkg_orvik.set_empresa(1)");

    auto* application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(application->owner());
    DataModule_Library->Database1->attach(conn);
    TF_Lancamento* form = application->createForm(F_Lancamento);
    form->showModeless();
    form->TervokDateTimeEdit1->setDate(QDate(2024, 3, 1));
    form->cxDateEdit1->setDate(QDate(2024, 3, 31));
    QTableView* grid = form->cxGrid1DBTVLancamento->tableView();

    // Warm-up, then the cases interleaved.
    form->B_Localiza->performClick();
    std::vector<double> firstRows, fullRaw, firstRatio, items, itemsRaw, itemsRatio, paints,
        totals;
    for (int round = 0; round < kRounds; ++round) {
        const double search = millis([&] {
            form->B_Localiza->performClick();
            while (grid->model()->rowCount() < kFirstRows)
                QCoreApplication::processEvents();
        });
        const double raw = rawFetch(conn, *form->MainTable);
        firstRows.push_back(search);
        fullRaw.push_back(raw);
        firstRatio.push_back(search / raw);

        // Focusing a header: the items' query follows it and the item grid reads every cell it
        // shows. The painting is measured apart: raw libpq has nothing to compare it with.
        const int row = 1 + (round * 997) % 20000;
        const double focus = millis([&] {
            form->MainTable->moveTo(row);
            QAbstractItemModel* m = form->DBGrid2->model();
            std::size_t chars = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    chars += m->index(r, c).data().toString().size();
            if (chars == 0)
                std::fprintf(stderr, "no items shown\n");
        });
        paints.push_back(millis([&] { QCoreApplication::processEvents(); }));
        const double rawItems = rawFetch(conn, *form->Q_Lancamento);
        items.push_back(focus);
        itemsRaw.push_back(rawItems);
        itemsRatio.push_back(focus / rawItems);

        totals.push_back(millis([&] {
            form->Q_Diferenca->close();
            form->Q_Diferenca->open();
        }));
    }
    std::printf("journal_search_ms: %.1f\n", median(firstRows));
    std::printf("journal_raw_header_fetch_ms: %.1f\n", median(fullRaw));
    std::printf("journal_first_rows_ratio: %.3f\n", median(firstRatio));
    std::printf("journal_items_ms: %.2f\n", median(items));
    std::printf("journal_raw_items_ms: %.2f\n", median(itemsRaw));
    std::printf("journal_items_ratio: %.3f\n", median(itemsRatio));
    std::printf("journal_items_paint_ms: %.2f\n", median(paints));
    std::printf("journal_totals_ms: %.1f\n", median(totals));

    // Showing the header editor on the entry with many items: it reads the items again and its
    // grid shows every cell, then it is left. Compared with raw libpq on the same item statement.
    form->TervokDateTimeEdit1->setDate(QDate(2024, 4, 15));
    form->cxDateEdit1->setDate(QDate(2024, 4, 15));
    form->B_Localiza->performClick();
    TF_LancamentoDetalhe* editor = form->F_LancamentoDetalhe;
    std::vector<double> editorOpen, editorRaw, editorRatio;
    for (int round = 0; round < kEditorRounds + 1; ++round) {
        form->MainTable->first();
        std::chrono::steady_clock::time_point t0;
        double shown = 0;
        QTimer::singleShot(0, [&] {
            QAbstractItemModel* m = editor->DBGrid1->model();
            std::size_t chars = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    chars += m->index(r, c).data().toString().size();
            editor->DBGrid1->viewport()->repaint();
            shown =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            if (m->rowCount() != kEditorItems || chars == 0)
                std::fprintf(stderr, "the editor shows %d items\n", m->rowCount());
            editor->B_Sair->performClick();
        });
        t0 = std::chrono::steady_clock::now();
        editor->AlteraRegistro(*form->MainTable);
        const double raw = rawFetch(conn, *form->Q_Lancamento);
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

    std::printf("journal_totals_plan:\n");
    explain(conn, *form->Q_Diferenca);
    std::printf("journal_header_plan:\n");
    explain(conn, *form->MainTable);

    form->release();
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete application;
    PQfinish(conn);
    return 0;
}
