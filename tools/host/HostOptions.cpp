#include "tools/host/HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTranslator>
#include <libpq-fe.h>

namespace {

int positiveNumber(const QCommandLineParser& parser, const QString& name) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 1)
        throw UsageError(QStringLiteral("--%1 espera um número inteiro positivo, não \"%2\"")
                             .arg(name, parser.value(name))
                             .toStdString());
    return value;
}

// The session languages the modules know: 1 Portuguese, 2 Spanish, 3 English. Any other number
// would reach DBSync, which takes it for Portuguese, while the user asked for something else.
int sessionLanguage(const QCommandLineParser& parser) {
    bool ok = false;
    const int value = parser.value("language").toInt(&ok);
    if (!ok || value < 1 || value > 3)
        throw UsageError(QStringLiteral("--language espera 1 (português), 2 (espanhol) ou 3 "
                                        "(inglês), não \"%1\"")
                             .arg(parser.value("language"))
                             .toStdString());
    return value;
}

// The process list shows every argument to every user of the machine, so a password may reach
// the host only through PGPASSWORD, ~/.pgpass or the environment's connection string.
void refusePassword(const QString& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        // What is wrong in Portuguese; libpq's own reason, when it gives one, on the line below.
        std::string text = "--conninfo não é uma conexão libpq válida.";
        if (error) {
            const QString reason = QString::fromUtf8(error).trimmed();
            if (!reason.isEmpty())
                text += "\n" + reason.toStdString();
        }
        PQfreemem(error);
        throw UsageError(text);
    }
    bool hasPassword = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            hasPassword = true;
    PQconninfoFree(options);
    if (hasPassword)
        throw UsageError("a senha não pode ser dada na linha de comando; use PGPASSWORD ou "
                         "~/.pgpass");
}

QStringList defaultModules() {
    return QString::fromUtf8(ORVIK_HOST_DEFAULT_MODULES).split(':', Qt::SkipEmptyParts);
}

} // namespace

HostOptions HostOptions::parse(const QStringList& arguments) {
    // The host speaks Portuguese on its command line, Qt's own words of the parser ("Usage:",
    // "Options:", its errors) included, which come from Qt's catalogue. Only while the options
    // are read: the modules choose the language of Qt's texts for their session.
    QTranslator portuguese;
    const bool translated =
        portuguese.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(&portuguese);
    const auto untranslate = qScopeGuard([&] {
        if (translated)
            QCoreApplication::removeTranslator(&portuguese);
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Host de demonstração: carrega os módulos, sincroniza a sessão e abre as telas.");
    parser.addHelpOption();
    parser.addOptions({
        {"conninfo", "Conexão libpq (padrão: variável ORVIK_CONNINFO); sem senha.", "conexão"},
        {"module", "Módulo a carregar (repetível).", "caminho"},
        {"language", "Idioma da sessão: 1 português, 2 espanhol, 3 inglês (padrão 1).", "n", "1"},
        {"company", "Empresa padrão da sessão (padrão 1).", "n", "1"},
        {"open", "Abre a tela após o início (repetível); \":modeless\" abre não modal.",
         "nome[:modeless]"},
        {"open-all", "Abre, modal, cada tela que os módulos carregados oferecem."},
        {"screenshots", "Grava PNGs das janelas visíveis após cada abertura.", "pasta"},
        {"quit-after-open", "Encerra após as aberturas programadas."},
        {"demo", "Percorre as telas com os dados de demonstração, fotografando cada uma em "
                 "--screenshots, e encerra."},
    });
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText().toStdString());
    // The parser's help option comes with "--help-all"; the host has no options of Qt's own to
    // add to the list, so both print the same help.
    if (parser.isSet("help") || parser.isSet("help-all"))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError("argumento desconhecido: " +
                         parser.positionalArguments().first().toStdString());

    HostOptions o;
    o.language = sessionLanguage(parser);
    o.company = positiveNumber(parser, "company");
    if (parser.isSet("conninfo")) {
        o.conninfo = parser.value("conninfo");
        refusePassword(o.conninfo);
    } else {
        o.conninfo = qEnvironmentVariable("ORVIK_CONNINFO");
    }
    if (o.conninfo.trimmed().isEmpty())
        throw UsageError("sem conexão: use --conninfo ou a variável ORVIK_CONNINFO");
    o.modules = parser.isSet("module") ? parser.values("module") : defaultModules();
    for (const QString& value : parser.values("open")) {
        ScriptedOpen open;
        open.exportName = value;
        if (value.endsWith(":modeless")) {
            open.exportName.chop(int(qstrlen(":modeless")));
            open.modal = false;
        }
        if (open.exportName.isEmpty())
            throw UsageError("--open sem nome de tela");
        o.opens.push_back(open);
    }
    o.openAll = parser.isSet("open-all");
    o.screenshotDir = parser.value("screenshots");
    o.quitAfterOpen = parser.isSet("quit-after-open");
    o.demo = parser.isSet("demo");
    return o;
}
