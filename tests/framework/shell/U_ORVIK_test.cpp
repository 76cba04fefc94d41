#include "framework/shell/TDataModule_Library.h"
#include "framework/shell/U_ORVIK.h"
#include "framework/shell/U_ORVIK_accounting.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "tests/framework/shell/FrameworkSuite.h"

#include <QBuffer>
#include <QImage>

using platform::data::Query;

namespace {

class UOrvik : public FrameworkSuite {
protected:
    void SetUp() override {
        FrameworkSuite::SetUp();
        run("INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES "
            "(7, 'Comércio São joão ltda'), (8, 'Beta Indústria')");
    }
};

TEST_F(UOrvik, GetNomeEmpresaCapitalisesOnlyPlainLetters) {
    const struct {
        double empresa;
        QString expected;
    } cases[] = {
        {0, "<Todas>"},        {-3, "<Todas>"}, {7, "COMéRCIO SãO JOãO LTDA"},
        {8, "BETA INDúSTRIA"}, {99, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNomeEmpresa(c.empresa), c.expected) << c.empresa;
}

TEST_F(UOrvik, GetSequencialTrimsTheNameAndDrawsTheNextValue) {
    const double first = GetSequencial(" \torvik_fis.sq_lancamento_contabil  \r\n");
    EXPECT_EQ(value("SELECT last_value FROM orvik_fis.sq_lancamento_contabil").toDouble(), first);
    EXPECT_GT(GetSequencial("orvik_fis.sq_lancamento_contabil"), first);
}

TEST_F(UOrvik, GetSequencialReportsEveryFailureAsAMissingSequence) {
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"  orvik_fis.sq_nao_existe ", "Sequence orvik_fis.sq_nao_existe não existe!"},
        // A table is no sequence.
        {"orvik_fis.empresa", "Sequence orvik_fis.empresa não existe!"},
        // The name is bound, so text that looks like SQL stays a (wrong) name.
        {"orvik_fis.sq_lancamento_contabil; DROP TABLE orvik.config_orvik",
         "Sequence orvik_fis.sq_lancamento_contabil; DROP TABLE orvik.config_orvik não existe!"},
    };
    // Work of the transaction the failures happen in (the host's): it survives them, and the
    // transaction takes the next statement.
    run("INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES (9, 'Antes')");
    for (const auto& c : cases) {
        try {
            GetSequencial(c.name);
            ADD_FAILURE() << "no failure for " << c.name.toStdString();
        } catch (const platform::data::DataError& e) {
            EXPECT_EQ(e.text(), c.expected);
        }
        EXPECT_EQ(value("SELECT razao_social FROM orvik_fis.empresa WHERE codigo_empresa = 9"),
                  "Antes");
    }
    EXPECT_EQ(value("SELECT to_regclass('orvik.config_orvik') IS NOT NULL"), "t");
}

TEST_F(UOrvik, GetValorWithAndWithoutFilter) {
    const struct {
        QString filter;
        QVariant key;
        QVariant expected;
    } cases[] = {
        {"", 7.0, "Comércio São joão ltda"},
        {"RAZAO_SOCIAL LIKE 'Beta%' OR CODIGO_EMPRESA = 7", 7.0, "Comércio São joão ltda"},
        {"RAZAO_SOCIAL LIKE 'Beta%'", 7.0, QVariant()},
        {"", 99.0, QVariant()},
        {"", QVariant(), QVariant()},
        {"", "8", "Beta Indústria"},
    };
    for (const auto& c : cases) {
        const QVariant value =
            GetValor("ORVIK_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", c.filter, c.key);
        EXPECT_EQ(value, c.expected)
            << c.filter.toStdString() << " / " << c.key.toString().toStdString();
    }
    EXPECT_EQ(GetValor("ORVIK_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "", "Beta Indústria")
                  .toDouble(),
              8.0);
}

TEST_F(UOrvik, GetConfigReadsTheOneRowAndIsNullWithoutIt) {
    run("DELETE FROM orvik.config_orvik");
    EXPECT_TRUE(GetConfig("TELA_ITEM_LANCAMENTO_CONTABIL").isNull());
    run("INSERT INTO orvik.config_orvik (tela_item_lancamento_contabil, plano_contas_unificado) "
        "VALUES ('2', 1)");
    EXPECT_EQ(GetConfig("TELA_ITEM_LANCAMENTO_CONTABIL").toString(), "2");
    EXPECT_EQ(GetConfig("Plano_Contas_Unificado").toDouble(), 1.0);
}

TEST_F(UOrvik, GetEmpresaFollowsTheSessionCompany) {
    run("SELECT pkg_orvik.set_empresa(8)");
    EXPECT_EQ(GetEmpresa().toLongLong(), 8);
    DataModule_Library->SetEmpresa(7);
    EXPECT_EQ(value("SELECT pkg_orvik.get_empresa()"), "7");
    EXPECT_EQ(GetEmpresa().toLongLong(), 7);
    run("SELECT pkg_orvik.set_empresa(NULL)");
    const QVariant none = GetEmpresa();
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(none.toLongLong(), 0);
}

TEST_F(UOrvik, GetUsuarioIsTheSessionUser) {
    const QString login = value("SELECT session_user");
    EXPECT_EQ(GetUsuario(), login);
    // Under the application role the user is still the login.
    testsupport::exec(s_conn, "SET ROLE orvik_user");
    const QString underRole = GetUsuario();
    testsupport::exec(s_conn, "RESET ROLE");
    EXPECT_EQ(underRole, login);
}

TEST_F(UOrvik, GetDataServidorIsTheServersInstantInItsZone) {
    const struct {
        const char* zone;
        int offset;
    } cases[] = {{"UTC", 0}, {"Asia/Tokyo", 9 * 3600}, {"America/Sao_Paulo", -3 * 3600}};
    for (const auto& c : cases) {
        run(QString("SET LOCAL TIME ZONE '%1'").arg(c.zone));
        const QDateTime server = GetDataServidor();
        EXPECT_EQ(server.offsetFromUtc(), c.offset) << c.zone;
        EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 120) << c.zone;
        // The wall clock is the server's, as a user there reads it (read again a moment later,
        // so compared within a few seconds).
        const QDateTime wall = QDateTime::fromString(
            value("SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS')"),
            "yyyy-MM-dd hh:mm:ss");
        const QDateTime serverWall(server.date(), server.time());
        EXPECT_LE(qAbs(serverWall.secsTo(wall)), 5)
            << c.zone << " " << serverWall.toString().toStdString() << " vs "
            << wall.toString().toStdString();
    }
}

TEST_F(UOrvik, GetDataServidorIsNotTheStartOfTheHostsTransaction) {
    const qint64 start = value("SELECT floor(extract(epoch FROM now()))").toLongLong();
    run("SELECT pg_sleep(1.2)");
    EXPECT_GE(GetDataServidor().toSecsSinceEpoch() - start, 1);
}

TEST_F(UOrvik, RegistroModificadoByStateAndFieldKind) {
    EXPECT_FALSE(RegistroModificado(nullptr));
    Query q;
    q.setDatabaseName("data_base");
    q.setSql("select codigo_empresa, razao_social, logotipo from orvik_fis.empresa "
             "where codigo_empresa = :empresa");
    q.setParam("empresa", 7.0);
    EXPECT_FALSE(RegistroModificado(&q)) << "closed";
    q.open();
    EXPECT_FALSE(RegistroModificado(&q)) << "browse";

    q.edit();
    EXPECT_FALSE(RegistroModificado(&q)) << "edit, nothing changed";
    q.fieldByName("razao_social").setValue("Outra");
    EXPECT_TRUE(RegistroModificado(&q)) << "edit, text changed";
    q.fieldByName("razao_social").setValue("Comércio São joão ltda");
    EXPECT_FALSE(RegistroModificado(&q)) << "edit, set back to the old value";
    q.fieldByName("razao_social").setValue("comércio são joão ltda");
    EXPECT_TRUE(RegistroModificado(&q)) << "edit, case differs";
    q.cancel();

    q.edit();
    q.fieldByName("logotipo").setValue(QByteArray());
    EXPECT_TRUE(RegistroModificado(&q)) << "a blob counts by its mark alone";
    q.cancel();

    q.append();
    EXPECT_FALSE(RegistroModificado(&q)) << "insert, all fields null";
    q.fieldByName("codigo_empresa").setValue(9);
    EXPECT_TRUE(RegistroModificado(&q)) << "insert, a field filled";
    q.cancel();

    q.close();
    q.setParam("empresa", 99.0);
    q.open();
    EXPECT_FALSE(RegistroModificado(&q)) << "no current record";
}

QString hexOf(const QByteArray& bytes) {
    return "'\\x" + QString::fromLatin1(bytes.toHex()) + "'::bytea";
}

TEST_F(UOrvik, GetLogotipoGivesNoImageWithoutAGoodOne) {
    run("SELECT pkg_orvik.set_empresa(7)");
    EXPECT_TRUE(GetLogotipo().isNull()) << "no logo";

    run("UPDATE orvik_fis.empresa SET logotipo = " + hexOf("not an image at all") +
        " WHERE codigo_empresa = 7");
    EXPECT_TRUE(GetLogotipo().isNull()) << "bytes that are no image";

    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    run("UPDATE orvik_fis.empresa SET logotipo = " + hexOf(bmp) + " WHERE codigo_empresa = 7");
    const QImage logo = GetLogotipo();
    EXPECT_EQ(logo.size(), QSize(3, 2));
    EXPECT_EQ(logo.pixelColor(1, 1), QColor(Qt::red));

    // Only a registered company can be chosen; this one is removed after it was.
    run("INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social) VALUES (99, 'Nove')");
    run("SELECT pkg_orvik.set_empresa(99)");
    run("DELETE FROM orvik_fis.empresa WHERE codigo_empresa = 99");
    EXPECT_TRUE(GetLogotipo().isNull()) << "no row for the current company";
}

TEST_F(UOrvik, GetParametrosSessaoConsumesThePrefixedRowsInOrder) {
    struct Row {
        QString name;
        int order;
        QString value; // "<null>" for NULL
    };
    const struct {
        const char* what;
        std::vector<Row> rows;
        QString expected;
        QString remaining;
    } cases[] = {
        {"ordered by n_value",
         {{"*BDE*LANGUAGE", 2, "2"}, {"*BDE*DEFAULT COMPANY", 1, "7"}},
         "DEFAULT COMPANY=7\r\nLANGUAGE=2\r\n",
         ""},
        {"prefix removed everywhere", {{"*BDE*X*BDE*Y", 1, "v"}}, "XY=v\r\n", ""},
        {"removal is case-sensitive", {{"*BDE*A*bde*B", 1, "w"}}, "A*bde*B=w\r\n", ""},
        {"rows without asterisks untouched",
         {{"BDE_LANGUAGE", 1, "3"}, {"*BDE*LANGUAGE", 2, "2"}, {"X*BDE*Y", 3, "1"}},
         "LANGUAGE=2\r\n",
         "BDE_LANGUAGE,X*BDE*Y"},
        {"null value", {{"*BDE*PASSWORD", 1, "<null>"}}, "PASSWORD=\r\n", ""},
        {"no rows", {}, "", ""},
    };
    for (const auto& c : cases) {
        run("DELETE FROM orvik.orvik_session");
        for (const Row& r : c.rows)
            run(QString("INSERT INTO orvik.orvik_session (name, n_value, c_value) "
                        "VALUES ('%1', %2, %3)")
                    .arg(r.name)
                    .arg(r.order)
                    .arg(r.value == "<null>" ? "NULL" : "'" + r.value + "'"));
        EXPECT_EQ(GetParametrosSessao(), c.expected) << c.what;
        EXPECT_EQ(value("SELECT coalesce(string_agg(name, ',' ORDER BY name), '') "
                        "FROM orvik.orvik_session"),
                  c.remaining)
            << c.what;
    }
}

} // namespace
