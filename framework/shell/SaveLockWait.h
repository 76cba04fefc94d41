#pragma once

// How long a save waits for a row that another session holds.
//
// A row that another host is saving (or holds in a transaction it left open) is locked until
// that session ends. A save of the same row would wait for it with no end, the screen frozen;
// instead it waits a few seconds and then gives up with the server's lock timeout (SQLSTATE
// 55P03), which the error road reads as "O registro está em uso por outro usuário e não foi
// liberado a tempo. Tente novamente em instantes.": the save is rolled back and its editor stays
// open for the user to try again. The limit holds for the save's own statements: it is set once
// the save's transaction (or savepoint) is open, and the host's own setting is back when the save
// ends.

#include "platform/data/ScopedSetting.h"

namespace platform::data {
class Database;
}

inline constexpr char kSaveLockWait[] = "5s";

// Call right after the save's TransactionGuard, keep the result for the save's statements.
platform::data::ScopedSetting limitSaveLockWait(platform::data::Database& db);
