#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TF_Erro.h"
#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <libpq-fe.h>
#include <stdexcept>

using platform::ui::Application;

namespace {

// What the user saw while the error dialog or the inconsistency list was up.
struct Seen {
    bool dialog = false;
    QString memo;
    bool list = false;
    int listRows = -1;
};

} // namespace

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
        std::function<void()> watch = [&] {
            // Looks again shortly, for the next window that comes up.
            QTimer::singleShot(5, &guard, watch);
            if (TF_ProcessarContabilizacaoInconsistencia* list =
                    F_ProcessarContabilizacaoInconsistencia;
                list != nullptr && list->isModalShowing()) {
                seen.list = true;
                seen.listRows = list->Q_Inconsistencia->recordCount();
                seen.dialog = seen.dialog || F_Erro->isVisible();
                activate(list);
                QWidget* focus = QApplication::focusWidget();
                pressKey(focus != nullptr && focus->window() == list ? focus : list,
                         Qt::Key_Escape);
            } else if (F_Erro->isModalShowing()) {
                seen.dialog = true;
                seen.memo = F_Erro->Memo1->toPlainText();
                if (whileShown)
                    whileShown();
                F_Erro->SpeedButton1->click();
            }
        };
        QTimer::singleShot(0, &guard, watch);
        Application::dispatch(failing);
        return seen;
    }

    static void execOnDataBase(const QString& statement) {
        platform::data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(statement);
        query.execSql();
    }

    static QString translated(const QString& raw) {
        PGconn* conn = s_conn;
        const QByteArray text = raw.toUtf8();
        const char* values[] = {text.constData()};
        PGresult* r = PQexecParams(conn, "SELECT pkg_erro.mensagem_erro($1)", 1, nullptr, values,
                                   nullptr, nullptr, 0);
        const QString result = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return result;
    }
};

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
    EXPECT_EQ(value("SELECT pkg_inconsistencia_contabil.qtde_pendente()"), "1");
}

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

TEST_F(TF_ErroTest, PostingFailureWithNothingRecordedShowsTheMessage) {
    QString raw;
    const Seen seen = runFailing([&] {
        try {
            execOnDataBase(
                QStringLiteral("SELECT pkg_inconsistencia_contabil.simula_ctb_online(901, 0)"));
        } catch (const std::exception& e) {
            raw = QString::fromUtf8(e.what());
            throw;
        }
    });
    ASSERT_TRUE(raw.contains("CTB_ONLINE"));
    EXPECT_FALSE(seen.list);
    EXPECT_TRUE(seen.dialog);
    EXPECT_EQ(seen.memo, translated(raw).trimmed());
    EXPECT_TRUE(seen.memo.contains("encontrou 0 inconsistência(s)"));
    EXPECT_EQ(value("SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao"), "0");
}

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
    EXPECT_EQ(QApplication::clipboard()->text().toUtf8().toStdString(),
              expected.toUtf8().toStdString());
}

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
                F_Erro->setModalResult(platform::ui::ModalResult::Ok);
            }
        });
        F_Erro->Translate(nullptr, std::runtime_error("Falha de teste"));
        EXPECT_TRUE(open);
        EXPECT_TRUE(focused);
        EXPECT_FALSE(F_Erro->isVisible());
        EXPECT_EQ(F_Erro->modalResult(), platform::ui::ModalResult::Ok);
    }
}

TEST_F(TF_ErroTest, LostConnectionShowsTheRawMessage) {
    platform::data::Database& db = *DataModule_Library->Database1;
    PGconn* doomed = testsupport::connect(s_conninfo);
    db.detach();
    db.attach(doomed);
    const QString pid = QString::number(PQbackendPID(doomed));
    run(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));

    const Seen normal =
        runFailing([] { throw std::runtime_error("Falha ao gravar o lançamento"); });
    const Seen posting = runFailing([] { throw std::runtime_error("ERRO CTB_ONLINE: falhou"); });

    db.detach();
    PQfinish(doomed);
    db.attach(s_conn);
    EXPECT_TRUE(normal.dialog);
    EXPECT_EQ(normal.memo, "Falha ao gravar o lançamento");
    EXPECT_TRUE(posting.dialog);
    EXPECT_FALSE(posting.list);
    EXPECT_EQ(posting.memo, "ERRO CTB_ONLINE: falhou");
}

TEST_F(TF_ErroTest, Screenshot) {
    QString path;
    whenShown([&] {
        path = screenshot(F_Erro, QStringLiteral("F_Erro"));
        F_Erro->SpeedButton1->click();
    });
    F_Erro->Translate(
        nullptr,
        std::runtime_error(
            "ERROR:  insert or update on table \"lancamento\" violates foreign key constraint "
            "\"lancamento_historico_fk\""));
    EXPECT_FALSE(QImage(path).isNull());
}
