#pragma once

#include "framework/shell/MessagePatterns.h"

#include <QList>
#include <QObject>
#include <QString>

namespace platform::data {
class Database;
}
namespace platform::ui {
class TranslationDispatcher;
}
class ToolkitTranslator;

// The one data module of a library: the database through which every statement of the library
// runs, the translation dispatcher of the translated base forms and the translation of the
// toolkit's own texts: Qt's catalogue of the dispatcher's language (the print, file and preview
// dialogs that the screens open), with the library's own translation file before it.
//
// When Database1 has to open a connection of its own (no DBSync yet), it takes its connection
// from settings, never from code: the environment variables RAVENMOOR_DB_CONNINFO (libpq
// keyword=value string naming host, port and database), RAVENMOOR_DB_USER and
// RAVENMOOR_DB_PASSWORD, or, for each one not set there, the keys Database/ServerName,
// Database/UserName and Database/Password of ~/.config/ravenmoor/ravenmoor.conf. The password is
// handed to the connection only; it is in no parameter list and never logged or shown.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    // Named "Data_Base"; detached and not connected until DBSync attaches the host's handle.
    platform::data::Database* Database1 = nullptr;
    // Active language 1 (Portuguese), 2 (Spanish) or 3 (English); DBSync sets it.
    platform::ui::TranslationDispatcher* siLangDispatcher_Main = nullptr;
    // Empty until DataModuleCreate finds the translation file.
    ToolkitTranslator* cxLocalizer = nullptr;

    // Makes the given company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // Runs only when Database1 opens a connection of its own: the role, the session's
    // national-language settings and the company of "DEFAULT COMPANY" (1 when absent or not a
    // number).
    void Database1AfterConnect(platform::data::Database& sender);
    // Loads the toolkit translation "traducaodevexpress.ini" from the host program's folder
    // when that file exists.
    void DataModuleCreate(QObject* sender);

    // Reads the rows of pkg_erro.padrao_mensagem on Database1 (DBSync does, on the host's
    // connection), so that the error dialog can still give a failure's text when the host's
    // transaction is aborted and the server answers no statement.
    void readMessagePatterns();
    // The rows as last read, in the table's order; none before the first read.
    const QList<message_patterns::MessagePattern>& messagePatterns() const {
        return m_messagePatterns;
    }

    // Parameter list of Database1 before the first DBSync (driver settings whose meaning
    // carries over, and the connection names from the settings).
    static QString designTimeParams();

private:
    // Installs Qt's catalogue of the language (1 Portuguese, 2 Spanish, 3 English) from the Qt
    // installation; a missing catalogue leaves Qt's built-in English texts.
    void selectToolkitLanguage(int language);

    bool m_localizerInstalled = false;
    QList<message_patterns::MessagePattern> m_messagePatterns;
};

// The library's data module, from LibInit to LibExit.
extern TDataModule_Library* DataModule_Library;
