// The demo's scripted walk as scripts/demo runs it: the real host on the real modules of this
// build tree, over the demo data, working as the demo's accountant login.
#include "tests/support/TestDatabase.h"
#include "tests/tools/host/HostProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DemoWalk : public ::testing::Test {
protected:
    HostRun walk(const QString& conninfo, int language = 1) const {
        return runHost({"--conninfo", testsupport::asUser(conninfo, "contador"), "--demo",
                        "--screenshots", m_dir.filePath("shots"), "--language",
                        QString::number(language)});
    }

    QTemporaryDir m_dir;
};

// The walk in each session language, the base forms asking their questions in it. Each walk
// gets demo data of its own, as scripts/demo gives it a copy: the structure validation it shows
// commits, and a second walk on the same data would find the chart already validated.
class DemoWalkInLanguage : public DemoWalk, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        m_demo = testsupport::createDatabase("demo");
        testsupport::loadDemoData(m_demo);
    }
    void TearDown() override { testsupport::dropDatabase(m_demo); }

    // What the walk must leave as it found it: the entries, their items, the ICMS histories and
    // the work table of the posting run.
    QString writtenData() const {
        const testsupport::ScopedConnection conn(m_demo);
        return testsupport::scalar(
            conn, "SELECT (SELECT md5(string_agg(l::text, ',' ORDER BY id_lancamento_contabil)) "
                  "FROM orvik_fis.lancamento_contabil l) || "
                  "(SELECT md5(string_agg(i::text, ',' ORDER BY id_item_lancamento)) "
                  "FROM orvik_fis.item_lancamento_contabil i) || "
                  "(SELECT md5(string_agg(h::text, ',' ORDER BY id_historico_icms)) "
                  "FROM orvik_fis.historico_icms h) || "
                  "(SELECT count(*) FROM orvik_fis.inconsistencia_contabilizacao)");
    }

    QString m_demo;
};

TEST_P(DemoWalkInLanguage, PhotographsEveryScreenOnceUnderItsOwnNameAndWritesNothing) {
    const QString before = writtenData();
    const HostRun r = walk(m_demo, GetParam());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList names;
    for (const QString& file : r.screenshots) {
        names << QFileInfo(file).fileName();
        const QImage picture(file);
        EXPECT_GT(picture.width(), 100) << file.toStdString();
        EXPECT_GT(picture.height(), 50) << file.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"01-host.png", "02-lancamentos.png", "03-filtro.png",
                                  "04-lancamento-detalhe.png", "05-pesquisa-historico.png",
                                  "06-item-lancamento.png", "07-partida-dobrada.png",
                                  "08-pergunta-exclusao.png", "09-processar-contabilizacao.png",
                                  "10-inconsistencias.png", "11-validacao-estrutura.png",
                                  "12-historico-icms.png", "13-historico-icms-detalhe.png",
                                  "14-historico-icms-listagem.png", "15-erro.png"}))
        << r.out.toStdString();
    EXPECT_EQ(QDir(m_dir.filePath("shots")).entryList(QDir::Files).size(), names.size());
    EXPECT_EQ(writtenData(), before);
}

std::string languageName(const ::testing::TestParamInfo<int>& p) {
    return p.param == 2 ? "Spanish" : p.param == 3 ? "English" : "Portuguese";
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoWalkInLanguage, ::testing::Values(1, 2, 3), languageName);

// A walk that cannot go on names its step and what stood in its way, closes the screens it
// opened and ends with a failure code: without the demo data the session has no company, and
// the journal's search stops at the company message.
TEST_F(DemoWalk, AWalkThatCannotGoOnNamesTheStepAndWhatStoodInItsWay) {
    const QString empty = testsupport::createDatabase("walk");
    const HostRun r = walk(empty);
    testsupport::dropDatabase(empty);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("a demonstração falhou no passo \"abrir o filtro\": F_Lancamento "
                               "não apareceu; à frente está a mensagem \"Atenção campo empresa é "
                               "obrigatório! \""))
        << r.err.toStdString();
    EXPECT_EQ(r.out.count("módulo descarregado"), 2) << r.out.toStdString();
}

} // namespace
