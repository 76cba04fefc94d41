#pragma once

#include <functional>

namespace platform::data {

class Database;

// Runs work that may fail on the server (opening a typed statement, a trial run) without
// costing the caller's open transaction. Inside a transaction (usually the host's) the work
// runs under a savepoint: when it fails, the transaction is rolled back to that savepoint, so
// it is usable again and keeps its earlier work, and the failure propagates; when it succeeds,
// the savepoint is released and the work stays part of the transaction. Outside a transaction,
// or unconnected, the work simply runs.
void runUnderSavepoint(Database& db, const std::function<void()>& work);

} // namespace platform::data
