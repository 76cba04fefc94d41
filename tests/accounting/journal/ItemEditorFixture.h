#pragma once

// What the item editor needs besides the journal fixture (JournalFixture.h), for the in-process
// suites and the tests through the module. Accounts of company 1:
//   1005 Clientes a receber   analytic origin C (clients)
//   1006 Fornecedor exterior  takes foreign-currency amounts
//   1007 Custos comerciais    needs a cost object, apportioned to 102 and the inactive 103
//   1008 Energia              needs a cost object, no apportionment and no commitment row
// Commitment rows for 1003 and 1007. Cost object 103 is inactive. The session user's employee
// row has cost object 101 and is linked to 101 and 102. Client 501, supplier 601, bank account
// 7001. The foreign currency (index 2) has the rate 5.1234 today, and the configuration names it
// and asks for the single-item editor ("S").

struct pg_conn;
typedef struct pg_conn PGconn;

// Once per database, after loadJournalMasterData.
void loadItemEditorData(PGconn* conn);
// The session user's employee row (the journal suites delete employees before each test).
void loadItemEditorEmployee(PGconn* conn);
