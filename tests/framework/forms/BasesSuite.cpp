#include "tests/framework/forms/BasesSuite.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/ui/TranslationDispatcher.h"

void BasesSuite::SetUpTestSuite() {
    setUpLibrary({});
    run(QStringLiteral("CREATE TABLE orvik.sample_ref (codigo integer PRIMARY KEY)"));
    run(QStringLiteral(
        "CREATE TABLE orvik.sample_rows (codigo integer PRIMARY KEY, nome varchar(40) NOT NULL,"
        " valor numeric(12,2) CHECK (valor >= 0), ref integer REFERENCES orvik.sample_ref"
        " DEFERRABLE INITIALLY DEFERRED)"));
    run(QStringLiteral("CREATE SEQUENCE orvik.sample_rows_seq START 100"));
    run(QStringLiteral("INSERT INTO orvik.sample_ref VALUES (1), (2)"));
}

void BasesSuite::SetUp() {
    LibrarySuite::SetUp();
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    run(QStringLiteral("DELETE FROM orvik.sample_rows"));
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    run(QStringLiteral("INSERT INTO orvik.sample_rows (codigo, nome, valor, ref) VALUES "
                       "(1, 'Caneta azul', 2.50, 1), (2, 'Bloco de notas', 12.90, NULL), "
                       "(3, 'Régua 30 cm', 4.75, 2)"));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
}

void BasesSuite::TearDown() {
    if (DataModule_Library->Database1->inTransaction())
        run(QStringLiteral("ROLLBACK"));
    LibrarySuite::TearDown();
}

void BasesSuite::setRights(const QString& noInsert, const QString& noUpdate,
                           const QString& noDelete) {
    run(QStringLiteral("DELETE FROM orvik.direito_usuario"));
    if (noInsert.isEmpty())
        return;
    run(QStringLiteral("INSERT INTO orvik.direito_usuario VALUES (upper(session_user), %1, %2, "
                       "%3)")
            .arg(noInsert, noUpdate, noDelete));
}
