/*
 * Tests for the error dialog F_Erro and the inconsistency list it can open instead. A failure
 * raised inside a dispatched handler reaches the exception handler installed in SetUp, which
 * passes it to F_Erro->Translate. runFailing drives each case: it polls with a timer while the
 * modal window is up, records what the user would see in a Seen, and closes the window.
 * Server-failure cases run against tables created once for the parameterized suite, and several
 * cases swap or wrap the shared connection, so they restore it before checking.
 */
#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TF_Erro.h"
#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "framework/shell/TDataModule_Library.h"
#include "framework/shell/U_ORVIK.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <cctype>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

using platform::ui::Application;

namespace {

// What the user saw while the error dialog or the inconsistency list was up.
struct Seen {
    bool dialog = false;
    QString memo;
    bool list = false;
    // Stays -1 unless the list was seen; otherwise it holds the query's record count at the moment
    // the list was found modal.
    int listRows = -1;
};

} // namespace

// For each test, every exception that escapes a dispatched handler goes to F_Erro->Translate, and
// the handler is cleared before the base teardown so no later suite inherits it.
class TF_ErroTest : public FormsSuite {
protected:
    void SetUp() override {
        FormsSuite::SetUp();
        // As DBSync installs it.
        s_application->setExceptionHandler(
            [](const std::exception& e) { F_Erro->Translate(nullptr, e); });
    }
    void TearDown() override {
        s_application->clearExceptionHandler();
        FormsSuite::TearDown();
    }

    // Runs `failing` as a handler of a library form would run, with whatever was shown
    // recorded and then closed: the error dialog with OK (after `whileShown`), the list with
    // Esc.
    static Seen runFailing(const std::function<void()>& failing,
                           const std::function<void()>& whileShown = {}) {
        Seen seen;
        QObject guard; // ends the watching when this returns
        // The lambda captures itself by reference and re-arms a 5 ms timer before acting, so
        // polling keeps going through nested modal loops until guard is destroyed.
        std::function<void()> watch = [&] {
            // Looks again shortly, for the next window that comes up.
            QTimer::singleShot(5, &guard, watch);
            // The list is checked before the dialog, so a list shown above the dialog is closed
            // first, and whether F_Erro was also visible at that moment is recorded.
            if (TF_ProcessarContabilizacaoInconsistencia* list =
                    F_ProcessarContabilizacaoInconsistencia;
                list != nullptr && list->isModalShowing()) {
                seen.list = true;
                seen.listRows = list->Q_Inconsistencia->recordCount();
                seen.dialog = seen.dialog || F_Erro->isVisible();
                activate(list);
                // Esc goes to the focused widget only when it belongs to the list, and otherwise
                // to the list window itself, so the key reaches the list whichever child has
                // focus.
                QWidget* focus = QApplication::focusWidget();
                pressKey(focus != nullptr && focus->window() == list ? focus : list,
                         Qt::Key_Escape);
            } else if (F_Erro->isModalShowing()) {
                seen.dialog = true;
                seen.memo = F_Erro->Memo1->toPlainText();
                if (whileShown)
                    whileShown();
                // whileShown runs before this click, so it can still act on the open dialog; the
                // click ends the dialog's modal loop.
                F_Erro->SpeedButton1->click();
            }
        };
        // Zero delay: the first look happens as soon as an event loop processes timers during the
        // dispatch.
        QTimer::singleShot(0, &guard, watch);
        // The tests throw from `failing` and then read the returned Seen, so dispatch is relied on
        // to hand the exception to the handler from SetUp rather than let it out here.
        Application::dispatch(failing);
        return seen;
    }

    // Binds a Query by name to Data_Base; any server error surfaces as the exception execSql
    // throws.
    static void execOnDataBase(const QString& statement) {
        platform::data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(statement);
        query.execSql();
    }

    // The technical part of what "Copiar informações técnicas" puts on the clipboard.
    static QString copiedTechnicalText() {
        // Triggers the copy action, then keeps what follows the technical heading and drops the
        // final CRLF; for a clipboard ending in the heading, then raw, then CRLF, the result is
        // raw.
        F_Erro->Copiarinformaestcnicas1->performClick();
        const QString heading = QStringLiteral("****** Mensagem Técnica ******\r\n");
        QString text = QApplication::clipboard()->text();
        text = text.mid(text.indexOf(heading) + heading.size());
        text.chop(2);
        return text;
    }
};

// Checks the fixed layout without showing the dialog: size, frameless window, read-only memo, menu
// texts and shortcut, the memo's popup menu and both images.
TEST_F(TF_ErroTest, DialogComponents) {
    EXPECT_EQ(F_Erro->windowTitle(), "Mensagem");
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(F_Erro->Memo1->isReadOnly());
    EXPECT_EQ(F_Erro->SpeedButton1->text(), "&OK");
    EXPECT_EQ(F_Erro->Copiarinformaestcnicas1->text(), "Copiar informações técnicas");
    EXPECT_EQ(F_Erro->Fechar1->text(), "Fechar");
    EXPECT_EQ(F_Erro->Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(F_Erro->popupMenu(F_Erro->Memo1), F_Erro->PopupMenu1);
    EXPECT_FALSE(F_Erro->Image1->pixmap().isNull());
    EXPECT_FALSE(F_Erro->Image2->pixmap().isNull());
}

// The raised text contains the lowercase ctb_online, yet the not-null translation is shown and no
// list opens, so that word alone does not select the posting path.
TEST_F(TF_ErroTest, LowerCaseWordTakesTheNormalRoadWithTheDatabaseText) {
    // Something is pending, so taking the posting road by mistake would show the list.
    const QString statement = QStringLiteral(
        "DO $$ BEGIN"
        " PERFORM pkg_inconsistencia_contabil.adiciona_pendente(901, 'Conta inexistente');"
        " RAISE EXCEPTION 'null value in column \"descricao\" (ctb_online)'; END $$");
    const Seen seen = runFailing([&] { execOnDataBase(statement); });
    EXPECT_TRUE(seen.dialog);
    EXPECT_FALSE(seen.list);
    EXPECT_EQ(seen.memo, "O campo descricao é obrigatório.");
    // The pending entry is still counted afterwards, so the normal path did not consume it.
    EXPECT_EQ(value("SELECT pkg_inconsistencia_contabil.qtde_pendente()"), "1");
}

// simula_ctb_online(901, 3) fails after recording three rows; the list replaces the dialog, is
// released after Esc, and both the table and the pending count end at zero.
TEST_F(TF_ErroTest, PostingFailureShowsTheRecordedInconsistenciesAndEmptiesTheTable) {
    const Seen seen = runFailing([] {
        execOnDataBase(
            QStringLiteral("SELECT pkg_inconsistencia_contabil.simula_ctb_online(901, 3)"));
    });
    EXPECT_TRUE(seen.list);
    EXPECT_EQ(seen.listRows, 3);
    EXPECT_FALSE(seen.dialog);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(value("SELECT pkg_inconsistencia_contabil.qtde_pendente()"), "0");
}

// With no rows recorded, the posting failure falls back to the dialog, which shows only the
// message line, while raw shows the exception also carried a CONTEXT section.
TEST_F(TF_ErroTest, PostingFailureWithNothingRecordedShowsTheMessage) {
    QString raw;
    const Seen seen = runFailing([&] {
        try {
            execOnDataBase(
                QStringLiteral("SELECT pkg_inconsistencia_contabil.simula_ctb_online(901, 0)"));
        } catch (const std::exception& e) {
            raw = QString::fromUtf8(e.what());
            // Rethrown so the failure still reaches the dialog through the handler.
            throw;
        }
    });
    ASSERT_TRUE(raw.contains("CTB_ONLINE"));
    ASSERT_TRUE(raw.contains("CONTEXT:"));
    EXPECT_FALSE(seen.list);
    EXPECT_TRUE(seen.dialog);
    EXPECT_EQ(seen.memo, "CTB_ONLINE: a contabilização on-line encontrou 0 inconsistência(s).");
    EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao"), "0");
}

// The copy has two sections: the shown message with its constraint line, then the raw text
// unchanged, with CRLF line ends and two empty lines between them.
TEST_F(TF_ErroTest, CopiedTechnicalInformation) {
    const QString raw =
        QStringLiteral("ERROR:  duplicate key value violates unique constraint \"empresa_pk\"\n"
                       "DETAIL:  Key (codigo_empresa)=(901) already exists.\n");
    // The copy is asked for while the dialog is up, as the user would.
    const Seen seen = runFailing([&] { throw std::runtime_error(raw.toStdString()); },
                                 [] { F_Erro->Copiarinformaestcnicas1->performClick(); });
    ASSERT_TRUE(seen.dialog);
    const QString expected =
        QStringLiteral("****** Mensagem Exibida ******\r\n"
                       "Já existe um registro com esta chave; o registro não foi gravado.\r\n"
                       "Restrição: empresa_pk\r\n"
                       "\r\n"
                       "\r\n"
                       "****** Mensagem Técnica ******\r\n") +
        raw + QStringLiteral("\r\n");
    // Compared as std::string so a mismatch prints readable UTF-8.
    EXPECT_EQ(QApplication::clipboard()->text().toUtf8().toStdString(),
              expected.toUtf8().toStdString());
}

// Each way of closing must end the modal loop with Ok and hide the dialog; focus is expected in
// the memo while it is shown.
TEST_F(TF_ErroTest, EnterOkAndFecharCloseTheDialog) {
    const struct {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"Enter in the text", [] { pressKey(F_Erro->Memo1, Qt::Key_Return); }},
        {"OK button", [] { F_Erro->SpeedButton1->click(); }},
        {"Fechar item", [] { F_Erro->Fechar1->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool focused = false;
        bool open = false;
        whenShown([&] {
            activate(F_Erro);
            focused = QApplication::focusWidget() == F_Erro->Memo1;
            open = F_Erro->isModalShowing();
            c.close();
            if (F_Erro->modalResult() == 0) { // would hang the test otherwise
                ADD_FAILURE() << "still open";
                F_Erro->setModalResult(platform::ui::modal_result::Ok);
            }
        });
        // Called directly, Translate blocks in the dialog's modal loop until the whenShown
        // callback closes it.
        F_Erro->Translate(nullptr, std::runtime_error("Falha de teste"));
        EXPECT_TRUE(open);
        EXPECT_TRUE(focused);
        EXPECT_FALSE(F_Erro->isVisible());
        EXPECT_EQ(F_Erro->modalResult(), platform::ui::modal_result::Ok);
    }
}

// A private connection is put under Database1 and then terminated from the test's own session, so
// the next statement meets a connection the server has already closed.
TEST_F(TF_ErroTest, LostConnectionShowsThatTheConnectionIsLost) {
    const QString lost = QStringLiteral(
        "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.");
    platform::data::Database& db = *DataModule_Library->Database1;
    PGconn* doomed = testsupport::connect(s_conninfo);
    db.detach();
    db.attach(doomed);
    // Ended from another session, as an administrator or a server restart ends it.
    run(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(PQbackendPID(doomed)));

    // Three failures on the dead connection: a statement, a plain exception and a message naming
    // CTB_ONLINE; each must read as the lost-connection text.
    const Seen statement = runFailing([] { execOnDataBase(QStringLiteral("SELECT 1")); });
    const QString technical = copiedTechnicalText();
    const Seen other = runFailing([] { throw std::runtime_error("Falha ao gravar"); });
    const Seen posting = runFailing([] { throw std::runtime_error("ERRO CTB_ONLINE: falhou"); });

    // The shared connection is restored before any check, and the private one is freed only after
    // it is detached.
    db.detach();
    PQfinish(doomed);
    db.attach(s_conn);
    EXPECT_TRUE(statement.dialog);
    EXPECT_EQ(statement.memo, lost);
    // The copy keeps what libpq said.
    EXPECT_TRUE(technical.contains("server closed the connection unexpectedly"))
        << technical.toStdString();
    // Even an exception with no database origin reads as the lost connection once the connection
    // is gone.
    EXPECT_EQ(other.memo, lost);
    EXPECT_TRUE(posting.dialog);
    EXPECT_FALSE(posting.list);
    EXPECT_EQ(posting.memo, lost);
}

// Shows the dialog for a foreign-key failure and inspects its rendering from inside the modal
// loop.
TEST_F(TF_ErroTest, WhatTheUserSees) {
    struct Look {
        QString memo;
        QSize size;
        QString button;
        bool memoScrolls = true;
        bool buttonInside = false;
        bool picturesPainted = false;
    } look;
    whenShown([&] {
        // Lets pending layout and paint events finish before geometry is read and the window is
        // grabbed.
        QApplication::processEvents();
        look.memo = F_Erro->Memo1->toPlainText();
        look.size = F_Erro->size();
        look.button = F_Erro->SpeedButton1->text();
        // The whole text is readable without scrolling, and the button sits inside the window.
        look.memoScrolls = F_Erro->Memo1->verticalScrollBar()->maximum() > 0;
        look.buttonInside = F_Erro->rect().contains(F_Erro->SpeedButton1->geometry()) &&
                            F_Erro->SpeedButton1->isVisible();
        const QImage picture = F_Erro->grab().toImage();
        // Samples 8 pixels left of the icon's centre for red, and 4 pixels inside the memo's
        // bottom-right corner for white.
        const QPoint icon = F_Erro->Image2->geometry().center();
        // The icon's red disc and the white page around the text.
        look.picturesPainted = qRed(picture.pixel(icon + QPoint(-8, 0))) > 150 &&
                               qGreen(picture.pixel(icon + QPoint(-8, 0))) < 120 &&
                               picture.pixel(F_Erro->Memo1->geometry().bottomRight() -
                                             QPoint(4, 4)) == qRgb(255, 255, 255);
        screenshot(F_Erro, QStringLiteral("F_Erro"));
        // Closing from inside the callback is what lets Translate return.
        F_Erro->SpeedButton1->click();
    });
    F_Erro->Translate(
        nullptr,
        std::runtime_error(
            "ERROR:  insert or update on table \"lancamento\" violates foreign key constraint "
            "\"lancamento_historico_fk\""));
    EXPECT_EQ(look.memo, "O registro se refere a um dado que não está cadastrado; o registro "
                         "não foi gravado.\nRestrição: lancamento_historico_fk");
    EXPECT_EQ(look.size, QSize(479, 208));
    EXPECT_EQ(look.button, "&OK");
    EXPECT_FALSE(look.memoScrolls);
    EXPECT_TRUE(look.buttonInside);
    EXPECT_TRUE(look.picturesPainted);
}

// Real failures of the server, each through the dialog as a handler's failure reaches it.
struct ServerFailure {
    const char* name;
    const char* statement;
    const char* shown;
    const char* before = nullptr; // run first, on the same connection
};

// Lets googletest print a case by its name instead of by its bytes.
void PrintTo(const ServerFailure& f, std::ostream* os) {
    *os << f.name;
}

// Each case names the statement, the memo expected and, when needed, a statement run first; the
// role and statement_timeout settings of those first statements are undone by the test before
// rethrowing.
const ServerFailure kServerFailures[] = {
    {"a routine's own RAISE",
     "DO $$ BEGIN RAISE EXCEPTION 'Conta contábil 1.1.01 não encontrada.'; END $$",
     "Conta contábil 1.1.01 não encontrada."},
    {"a routine's RAISE with detail and hint",
     "DO $$ BEGIN RAISE EXCEPTION 'Lançamento sem itens.' USING DETAIL = 'Nenhum débito.', "
     "HINT = 'Inclua os itens.'; END $$",
     "Lançamento sem itens.\nNenhum débito.\nInclua os itens."},
    {"division by zero", "SELECT 1 / 0", "division by zero"},
    {"a syntax error", "SELEC 1", "syntax error at or near \"SELEC\""},
    {"duplicate key", "INSERT INTO erro_pai VALUES (1, 'b')",
     "Já existe um registro com esta chave; o registro não foi gravado.\n"
     "Restrição: erro_pai_pkey"},
    {"delete of a row others refer to", "DELETE FROM erro_pai",
     "O registro não pode ser excluído nem ter sua chave alterada: existem registros ligados "
     "a ele (erro_filho)."},
    {"reference to a missing row", "INSERT INTO erro_filho VALUES (2, 9)",
     "O registro se refere a um dado que não está cadastrado; o registro não foi gravado.\n"
     "Restrição: erro_filho_pai_fkey"},
    {"missing value", "INSERT INTO erro_pai (id) VALUES (2)", "O campo nome é obrigatório."},
    {"check constraint", "INSERT INTO erro_pai VALUES (3, 'x')",
     "O valor informado não é aceito; o registro não foi gravado.\n"
     "Restrição: erro_pai_nome_check"},
    {"text too long", "INSERT INTO erro_pai VALUES (4, 'abcdefg')",
     "O texto informado é maior que o permitido (até 5 caracteres)."},
    {"number too large", "INSERT INTO erro_pai VALUES (5, 'a', 99999)",
     "O número informado é maior que o permitido para o campo."},
    {"no right", "INSERT INTO erro_pai VALUES (6, 'a')",
     "Você não tem permissão para esta operação (erro_pai).", "SET ROLE pg_read_all_data"},
    {"statement timeout", "SELECT pg_sleep(1)",
     "A operação demorou mais que o tempo permitido e foi cancelada. Tente novamente.",
     "SET statement_timeout = '20ms'"},
    {"text against a number column", "SELECT 1 FROM erro_pai WHERE n = 'abc'",
     "O valor informado não é um número válido."},
    {"deadlock", "DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'deadlock_detected'; END $$",
     "A operação esperava por dados que outro usuário também esperava e foi interrompida. "
     "Repita a operação."},
};

// Parameterized over kServerFailures; the two tables are created once for the whole suite.
class TF_ErroServerText : public TF_ErroTest, public ::testing::WithParamInterface<ServerFailure> {
protected:
    static void SetUpTestSuite() {
        TF_ErroTest::SetUpTestSuite();
        // erro_pai takes names of at most 5 characters, not 'x', and a smallint n; row 1 is
        // referenced by erro_filho row 1, which gives the duplicate-key, refused-delete and
        // missing-reference cases.
        run(QStringLiteral(
            "CREATE TABLE erro_pai (id integer PRIMARY KEY, "
            "nome varchar(5) NOT NULL CHECK (nome <> 'x'), n smallint);"
            "CREATE TABLE erro_filho (id integer PRIMARY KEY, pai integer REFERENCES erro_pai);"
            "INSERT INTO erro_pai VALUES (1, 'a'); INSERT INTO erro_filho VALUES (1, 1)"));
    }
};

TEST_P(TF_ErroServerText, ShowsTheDatabaseTextOrTheServersPrimaryMessage) {
    QString raw;
    const Seen seen = runFailing([&] {
        try {
            if (GetParam().before != nullptr)
                execOnDataBase(QString::fromUtf8(GetParam().before));
            execOnDataBase(QString::fromUtf8(GetParam().statement));
        } catch (const std::exception& e) {
            raw = QString::fromUtf8(e.what());
            // Both resets run for every case, undoing session changes from `before` on the same
            // connection so later cases start clean.
            execOnDataBase(QStringLiteral("RESET ROLE"));
            execOnDataBase(QStringLiteral("RESET statement_timeout"));
            throw;
        }
    });
    ASSERT_TRUE(seen.dialog);
    EXPECT_EQ(seen.memo.toStdString(), GetParam().shown);
    // The technical copy is the whole text the server gave.
    ASSERT_FALSE(raw.isEmpty());
    // The clipboard's technical part must equal e.what() exactly.
    EXPECT_EQ(copiedTechnicalText().toStdString(), raw.toStdString());
}

// Turns each case name into a test name googletest accepts by replacing every non-alphanumeric
// character with an underscore, so "a syntax error" becomes a_syntax_error.
INSTANTIATE_TEST_SUITE_P(Failures, TF_ErroServerText, ::testing::ValuesIn(kServerFailures),
                         [](const auto& p) {
                             std::string id;
                             for (const char ch : std::string(p.param.name))
                                 id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return id;
                         });

// Inside the host's transaction, the failure that aborts it is told in its own words, although
// the server answers nothing more until the host rolls back; only a statement sent after that
// reads as the earlier failure's consequence. A posting failure there cannot record its list.
// A sequence that cannot be read is asked for under a savepoint, so it leaves the host's
// transaction as it was, and is told in the same words.
TEST_F(TF_ErroTest, TheFailureThatAbortsTheHostsTransactionIsToldInItsOwnWords) {
    const QString aborted = QStringLiteral(
        "Um erro anterior interrompeu a transação em andamento; a operação não foi concluída. "
        "Repita a operação.");
    const struct {
        const char* name;
        std::function<void()> failing;
        QString shown;
        // Whether the transaction is expected to remain in the failed state after the dialog
        // closes.
        bool aborts = true;
    } cases[] = {
        {"a sequence that does not exist",
         [] { GetSequencial(QStringLiteral("orvik_fis.sq_nao_existe")); },
         QStringLiteral("Sequence orvik_fis.sq_nao_existe não existe!"), false},
        {"a check violation",
         [] {
             execOnDataBase(QStringLiteral("INSERT INTO orvik_fis.filial VALUES "
                                           "(901, 901, 1, 1, 2)"));
         },
         QStringLiteral("O valor informado não é aceito; o registro não foi gravado.\n"
                        "Restrição: filial_coligada_ck")},
        {"a statement after the transaction was aborted",
         [] {
             // The first failure is caught here, so only the second statement, sent on the aborted
             // transaction, reaches the dialog.
             EXPECT_THROW(execOnDataBase(QStringLiteral("SELECT 1 / 0")), std::exception);
             execOnDataBase(QStringLiteral("SELECT 1"));
         },
         aborted},
        {"a posting failure",
         [] {
             execOnDataBase(
                 QStringLiteral("SELECT pkg_inconsistencia_contabil.simula_ctb_online(901, 2)"));
         },
         QStringLiteral("CTB_ONLINE: a contabilização on-line encontrou 2 inconsistência(s).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the host transaction on s_conn, inside which the case's statements are expected to
        // run.
        run(QStringLiteral("BEGIN"));
        const Seen seen = runFailing(c.failing);
        // Read before ROLLBACK, which would return the status to idle.
        const bool stillAborted = PQtransactionStatus(s_conn) == PQTRANS_INERROR;
        run(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(stillAborted, c.aborts);
        EXPECT_TRUE(seen.dialog);
        EXPECT_FALSE(seen.list);
        EXPECT_EQ(seen.memo.toStdString(), c.shown.toStdString());
    }
    // Nothing recorded by the posting case survives the rollback.
    EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao"), "0");
}

// UpdateFailed carries no server text, so the dialog shows a fixed message.
TEST_F(TF_ErroTest, UpdateFailedReadsAsAChangedRecord) {
    const Seen seen = runFailing([] { throw platform::data::UpdateFailed(); });
    EXPECT_EQ(seen.memo, "O registro foi alterado ou excluído por outro usuário. Leia os dados "
                         "novamente e repita a operação.");
}
