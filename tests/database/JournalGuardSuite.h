#pragma once

#include "tests/support/TestDatabase.h"

#include <QString>
#include <memory>

// Base of the suites on what the database guards in the journal, run over the logins' own
// connections. Company 1 heads the plain branch 2 and the affiliate 10; company 20 stands
// alone. contador may see 1, 2 and 10, auditor only 1, contador_joinville only the branch 2;
// integracao_ws, the login of the web-service integration, has no company rows and so sees
// every company, like the owner.
// Each company's chart holds the accounts 1 (a parent), 1001 and 1002, with the keys 100, 101,
// 102 under company 1 and 200, 201, 202 under company 20; the affiliate posts to company 1's.
class JournalGuardSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite();

    // A connection of the login; `enableRole` does what a library's own connection does after
    // connecting (the host's connection stays the login itself).
    static std::unique_ptr<testsupport::ScopedConnection> login(const QString& user,
                                                                bool enableRole = true);

    // A header of company `empresa` on 2026-03-02 written by the owner, with a debit and a credit
    // item of 10.00 on the accounts 1001 and 1002 of the company's chart; returns its key.
    static QString entry(int empresa, const QString& documento);

    // Every header and item as the owner reads them, for "nothing was written" checks.
    static QStringList journal();

    // The text the error dialog shows for a server's message.
    static QString shown(const QString& raw);
};
