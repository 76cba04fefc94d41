/*
 * Resets and inspects the demo database around the posting run's tests: the reset statements put
 * back the rows and flags the tests change, and the validation log wraps the chart's structure
 * validation so tests can see, and make fail, each call. The installer runs once per database,
 * before any reset touches its two tables. The two readers fold a table into one comma-separated
 * text through testsupport::scalar.
 */
#include "tests/accounting/processing/DemoData.h"

#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>

namespace posting_test {

void resetDemoState(PGconn* conn) {
    // Run in array order. The UPDATE recomputes the demo's validation flag (0 for company 1's
    // group 4.4.01 and every account classified under "4.4.01.", 1 for every other account) and
    // writes only rows whose flag differs, NULL included. Closings and year settings with ids of
    // 1000 and up are deleted; lower ids are kept.
    const char* statements[] = {
        "DELETE FROM orvik_fis.lancamento_contabil WHERE origem = 20",
        "UPDATE orvik_fis.conta_contabil SET estrutura_valida = CASE WHEN codigo_empresa = 1 "
        "AND (classificacao = '4.4.01' OR classificacao LIKE '4.4.01.%') THEN 0 ELSE 1 END "
        "WHERE estrutura_valida IS DISTINCT FROM CASE WHEN codigo_empresa = 1 AND "
        "(classificacao = '4.4.01' OR classificacao LIKE '4.4.01.%') THEN 0 ELSE 1 END",
        "DELETE FROM orvik_fis.encerramento_exercicio WHERE id_encerramento_exercicio >= 1000",
        "DELETE FROM orvik_fis.configuracao_exercicio WHERE id_configuracao_exercicio >= 1000",
        "DELETE FROM orvik_fis.inconsistencia_contabilizacao",
        "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()",
        "DELETE FROM orvik.usuario_empresa WHERE lower(usuario) = lower(session_user)",
        "UPDATE orvik.config_orvik SET utiliza_ctb_custo = 0",
        "DELETE FROM public.validacao_log",
        "DELETE FROM public.validacao_falha",
    };
    // Each statement goes through testsupport::exec on its own, so on an autocommit connection
    // each one commits separately.
    for (const char* sql : statements)
        testsupport::exec(conn, sql);
}

void installValidationLog(PGconn* conn) {
    // The CREATE TABLE statements and the rename succeed only once per database, so this belongs
    // in suite setup; afterwards calls to the routine reach the wrapper, and the original is
    // reached under its new name.
    const char* statements[] = {
        "CREATE TABLE public.validacao_log (n serial, classificacao text)",
        "CREATE TABLE public.validacao_falha (raiz text, cancela boolean NOT NULL DEFAULT "
        "false)",
        "ALTER FUNCTION pkg_conta_contabil.atualizaestruturavalida(numeric, text) "
        "RENAME TO atualizaestruturavalida_original",
        "CREATE FUNCTION pkg_conta_contabil.atualizaestruturavalida(p_codigo_empresa numeric, "
        "p_classificacao_raiz text) RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO public.validacao_log (classificacao) VALUES (p_classificacao_raiz); "
        "IF EXISTS (SELECT 1 FROM public.validacao_falha WHERE raiz = p_classificacao_raiz "
        "AND cancela) THEN PERFORM pg_cancel_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
        "END IF; "
        "IF EXISTS (SELECT 1 FROM public.validacao_falha WHERE raiz = p_classificacao_raiz) "
        "THEN RAISE EXCEPTION 'raiz % bloqueada', p_classificacao_raiz; END IF; "
        "PERFORM pkg_conta_contabil.atualizaestruturavalida_original(p_codigo_empresa, "
        "p_classificacao_raiz); END $$",
    };
    // Order matters: the original must be renamed before the wrapper takes its name and signature.
    // Inside the wrapper, the log insert runs first, so a failing call's line is rolled back with
    // it. A root marked "cancela" cancels its own backend and then sleeps 5 seconds, so the cancel
    // arrives during the sleep; any other matching root raises "raiz % bloqueada".
    for (const char* sql : statements)
        testsupport::exec(conn, sql);
}

// With no logged roots string_agg gives NULL, so both an empty text and "<null>" count as no
// roots. Otherwise the roots come back in serial order: "4.4.01.,4.4." splits into two items.
QStringList validationLog(PGconn* conn) {
    const QString all = testsupport::scalar(
        conn, "SELECT string_agg(classificacao, ',' ORDER BY n) FROM public.validacao_log");
    return all.isEmpty() || all == "<null>" ? QStringList() : all.split(',');
}

// Gives one "origem:count" pair per origin, in ascending origin order, such as "20:6".
QString entriesByOrigin(PGconn* conn) {
    return testsupport::scalar(
        conn, "SELECT string_agg(origem || ':' || n, ',' ORDER BY origem) FROM (SELECT origem, "
              "count(*) n FROM orvik_fis.lancamento_contabil GROUP BY origem) t");
}

} // namespace posting_test
