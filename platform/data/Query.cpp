#include "platform/data/Query.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/UpdateSql.h"
#include "platform/data/detail/BindParser.h"
#include "platform/data/detail/PgExec.h"
#include "platform/data/detail/ResultStore.h"
#include "platform/data/detail/ServerTypes.h"
#include "platform/data/detail/TextValue.h"

#include <QRandomGenerator>
#include <libpq-fe.h>

namespace platform::data {

Query::Query(QObject* parent)
    : DataSet(parent) {}

Query::~Query() {
    // No events here: the handlers' owners may already be gone.
    abandonStream();
    dropPrepared();
    setTextStore(nullptr);
    m_store.reset();
    if (m_registeredWith)
        m_registeredWith->unregisterDataSet(this);
}

void Query::setDatabaseName(const QString& name) {
    m_databaseName = name;
}

void Query::setDatabase(Database* db) {
    m_database = db;
}

Database& Query::database() const {
    if (m_database)
        return *m_database;
    if (Database* db = Database::find(m_databaseName))
        return *db;
    throw DataError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
}

// --- statement ----------------------------------------------------------------------------

QStringList& Query::sql() {
    return m_sql;
}

void Query::sqlChanged() {
    close();
}

void Query::setSql(const QString& text) {
    setSql(text.split(QLatin1Char('\n')));
}

void Query::setSql(const QStringList& lines) {
    sqlChanged();
    m_sql = lines;
}

void Query::addLine(const QString& line) {
    sqlChanged();
    m_sql.append(line);
}

void Query::insertLine(int i, const QString& line) {
    sqlChanged();
    m_sql.insert(i, line);
}

void Query::removeLine(int i) {
    sqlChanged();
    m_sql.removeAt(i);
}

void Query::clearSql() {
    sqlChanged();
    m_sql.clear();
}

void Query::ensureParsed() {
    const QString text = sqlText();
    if (m_parsed && text == m_parsedFrom)
        return;
    ParsedStatement parsed = parseBinds(text);
    m_params.reset(parsed.names);
    m_parsedText = std::move(parsed.text);
    m_parsedFrom = text;
    m_parsed = true;
}

ParamList& Query::params() {
    ensureParsed();
    return m_params;
}

Param& Query::paramByName(const QString& name) {
    ensureParsed();
    return m_params.byName(name);
}

void Query::setParam(const QString& name, const QVariant& value) {
    paramByName(name).setValue(value);
}

void Query::prepare() {
    ensureParsed();
}

QString Query::positionalSql() {
    ensureParsed();
    return m_parsedText;
}

std::vector<WireParam> Query::wireParams() const {
    std::vector<WireParam> wire;
    wire.reserve(size_t(m_params.count()));
    for (const Param& p : m_params) {
        if (!p.isBound())
            throw BindError(QStringLiteral("Parameter '%1' has no value").arg(p.name()));
        WireParam w;
        w.value = p.wireValue();
        w.null = w.value.isNull();
        w.binary = p.isBinary();
        w.type = p.wireType();
        wire.push_back(std::move(w));
    }
    return wire;
}

// --- running ------------------------------------------------------------------------------

bool Query::streaming() const {
    return m_streamConn != nullptr;
}

namespace {

// SQLSTATE invalid_sql_statement_name: no prepared statement of that name on the session.
const QString kUnknownStatement = QStringLiteral("26000");

// Names of prepared statements are unique on the connection, which the host shares with every
// module that links this layer (each with a counter of its own) and which outlives a module
// unloaded and loaded again: a counter after a random part drawn once per module.
QByteArray nextStatementName() {
    static const QByteArray prefix =
        "rm_" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + '_';
    static quint64 counter = 0;
    return prefix + QByteArray::number(++counter);
}

} // namespace

void Query::setPreparedOnServer(bool prepared) {
    m_preparedOnServer = prepared;
    if (!prepared && !streaming())
        dropPrepared();
}

void Query::ensurePrepared(Database& db, PGconn* conn, const std::vector<WireParam>& wire) {
    std::vector<unsigned int> types;
    types.reserve(wire.size());
    for (const WireParam& w : wire)
        types.push_back(w.type);
    if (!m_statementName.isEmpty() && m_preparedOn == &db && m_preparedSession == db.session() &&
        m_preparedText == m_parsedText && m_preparedTypes == types)
        return;
    dropPrepared();
    const QByteArray name = nextStatementName();
    preparePgStatement(conn, name, m_parsedText, types);
    m_statementName = name;
    m_preparedText = m_parsedText;
    m_preparedTypes = std::move(types);
    m_preparedOn = &db;
    m_preparedSession = db.session();
}

void Query::dropPrepared() {
    if (m_statementName.isEmpty())
        return;
    if (m_preparedOn && m_preparedOn->session() == m_preparedSession && !m_preparedOn->streaming())
        deallocatePgStatement(m_preparedOn->handle(), m_statementName);
    m_statementName.clear();
    m_preparedText.clear();
    m_preparedTypes.clear();
}

void Query::startStatement(Database& db, PGconn* conn, const QString& text,
                           const std::vector<WireParam>& wire, bool prepared) {
    if (prepared) {
        ensurePrepared(db, conn, wire);
        sendPreparedSingleRow(conn, m_statementName, wire);
    } else {
        sendParamsSingleRow(conn, text, wire);
    }
    m_streamConn = conn;
    m_streamComplete = false;
    db.setStreaming(this);
}

void Query::openData() {
    Database& db = database();
    PGconn* conn = db.connectionForStatement();
    ensureParsed();
    if (m_master)
        takeMasterValues();
    const std::vector<WireParam> wire = wireParams();
    m_store = std::make_unique<ResultStore>();
    setTextStore(m_store.get());
    m_verifyFrom = m_verifyTo = 0;
    m_replacedFrom = -1;
    m_registeredWith = &db;
    db.registerDataSet(this);
    if (m_fetchBatch > 0 && m_firstBatchApart) {
        // The statement keeps its own lines; the LIMIT goes on a line of its own after them, so
        // a comment on the last line ends where it did.
        const QString first = QStringLiteral("SELECT * FROM (\n%1\n) first_batch LIMIT %2")
                                  .arg(m_parsedText)
                                  .arg(m_fetchBatch);
        startStatement(db, conn, first, wire, false);
        fetchBatchRows(-1);
        if (m_store->rowCount() == m_fetchBatch) {
            // The rest is sent now, so that the two runs see the database as nearly alike as
            // they can; it streams from here as any streaming result does.
            m_verifyTo = m_store->rowCount();
            startStatement(db, conn, m_parsedText, wire, m_preparedOnServer);
        }
    } else {
        startStatement(db, conn, m_parsedText, wire, m_preparedOnServer);
        try {
            fetchBatchRows(m_fetchBatch > 0 ? m_fetchBatch : -1);
        } catch (const DatabaseError& e) {
            // The session no longer knows the prepared statement (the host discarded what its
            // session held): prepared again and run again, unless the failure broke a
            // transaction, which only its owner can roll back.
            if (!m_preparedOnServer || e.sqlState() != kUnknownStatement ||
                PQtransactionStatus(conn) != PQTRANS_IDLE)
                throw;
            startStatement(db, conn, m_parsedText, wire, true);
            fetchBatchRows(m_fetchBatch > 0 ? m_fetchBatch : -1);
        }
    }
    buildFields();
}

void Query::endStream() {
    m_streamConn = nullptr;
    if (m_registeredWith && m_registeredWith->streaming() == this)
        m_registeredWith->setStreaming(nullptr);
}

void Query::fetchBatchRows(int n) {
    int added = 0;
    while (m_streamConn && (n < 0 || added < n)) {
        PgResult r(PQgetResult(m_streamConn));
        if (!r) {
            // End of the result: the connection is free again.
            endStream();
            if (!m_streamComplete)
                // libpq drops unread rows when a statement is sent past us on the connection;
                // a short result must not pass for the whole one.
                throw DataError(QStringLiteral("The rows of the query were lost: another "
                                               "statement ran on its connection while they "
                                               "were being read"));
            if (m_verifyFrom < m_verifyTo) {
                // The second run gave fewer rows than the first batch held.
                m_store->truncate(m_verifyFrom);
                m_replacedFrom = m_replacedFrom < 0 ? m_verifyFrom : m_replacedFrom;
                m_verifyTo = m_verifyFrom;
            }
            break;
        }
        switch (r.status()) {
        case PGRES_SINGLE_TUPLE:
            if (!m_store->described())
                m_store->describe(r.get());
            if (m_verifyFrom < m_verifyTo) {
                if (m_store->sameRow(m_verifyFrom, r.get())) {
                    ++m_verifyFrom;
                    break;
                }
                // Another session changed the rows in between: from here on the rows are the
                // second run's.
                m_store->truncate(m_verifyFrom);
                m_replacedFrom = m_replacedFrom < 0 ? m_verifyFrom : m_replacedFrom;
                m_verifyTo = m_verifyFrom;
            }
            m_store->appendRow(r.get());
            ++added;
            break;
        case PGRES_TUPLES_OK:
            if (!m_store->described())
                m_store->describe(r.get());
            m_streamComplete = true;
            break;
        case PGRES_COMMAND_OK:
            m_streamComplete = true;
            break;
        default: {
            PGconn* conn = m_streamConn;
            DatabaseError e = databaseError(conn, r.get());
            r.reset();
            discardPending(conn);
            endStream();
            if (e.sqlState() == kUnknownStatement)
                m_statementName.clear(); // prepared again at the next open
            throw e;
        }
        }
    }
}

void Query::buildFields() {
    clearFields();
    if (!m_store->described())
        throw DataError(QStringLiteral("The statement returns no rows: use execSql"));
    for (const ResultStore::Column& c : m_store->columns()) {
        const FieldType type = fieldTypeOf(c.type);
        int size = 0;
        int scale = -1;
        if ((c.type == kVarchar || c.type == kBpchar) && c.modifier >= 4)
            size = c.modifier - 4;
        if (c.type == kNumeric && c.modifier >= 4) {
            size = ((c.modifier - 4) >> 16) & 0xffff;
            scale = (c.modifier - 4) & 0xffff;
        }
        addField(c.name, type, size, scale, c.type);
    }
}

void Query::abandonStream() {
    if (!m_streamConn)
        return;
    // The rest of the result is read and dropped: cancelling instead would abort a
    // transaction in progress on the host's connection.
    discardPending(m_streamConn);
    endStream();
}

void Query::closeData() {
    abandonStream();
    setTextStore(nullptr);
    m_store.reset();
    m_verifyFrom = m_verifyTo = 0;
    m_replacedFrom = -1;
    if (m_registeredWith) {
        m_registeredWith->unregisterDataSet(this);
        m_registeredWith = nullptr;
    }
}

int Query::storeRowCount() const {
    return m_store ? m_store->rowCount() : 0;
}

bool Query::storeCanFetchMore() const {
    return m_streamConn != nullptr;
}

bool Query::storeRowsSettled() const {
    return m_verifyFrom >= m_verifyTo;
}

void Query::storeFetchMore(int n) {
    try {
        fetchBatchRows(n);
    } catch (const DataError&) {
        close();
        throw;
    }
    if (m_replacedFrom >= 0) {
        const int from = m_replacedFrom;
        m_replacedFrom = -1;
        storeRowsReplaced(from);
    }
}

void Query::drain() {
    fetchAll();
}

QVariant Query::storeValue(int source, int column) const {
    const char* text = m_store->text(source, column);
    const FieldType type = field(column).type();
    if (text && (type == FieldType::Float || type == FieldType::Numeric) &&
        m_store->hasNumber(column))
        return QVariant(m_store->number(source, column));
    return valueFromText(text, type);
}

void Query::execSql() {
    close();
    Database& db = database();
    PGconn* conn = db.connectionForStatement();
    ensureParsed();
    if (m_master)
        takeMasterValues();
    const PgResult r = execParams(conn, m_parsedText, wireParams());
    m_rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
}

bool Query::writeRecord(UpdateKind kind, RowData& row) {
    if (!m_update)
        throw DataError(QStringLiteral("Query '%1' has no update object").arg(objectName()));
    auto fieldValue = [&](const QString& name, bool old) -> std::optional<UpdateSql::Value> {
        const Field* f = findField(name);
        if (!f)
            return std::nullopt;
        const auto& values = old ? row.oldValues : row.values;
        UpdateSql::Value v;
        if (size_t(f->index()) < values.size())
            v.value = values[size_t(f->index())];
        v.scale = f->type() == FieldType::Float ? f->scale() : -1;
        return v;
    };
    const UpdateSql::Lookup lookup = [&](const QString& name) -> std::optional<UpdateSql::Value> {
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            if (auto v = fieldValue(name.mid(4), true))
                return v;
        }
        return fieldValue(name, false);
    };
    const UpdateSql::Returned returned = m_update->apply(kind, database(), lookup);
    if (returned.empty() || kind == UpdateKind::Delete)
        return false;
    // What the server gave back is read like a value of the row: a returned name that is no
    // field of the record is a mistake in the statement, told before anything is taken.
    std::vector<const Field*> fields;
    fields.reserve(returned.size());
    for (const UpdateSql::ReturnedValue& v : returned)
        fields.push_back(&fieldByName(v.name));
    if (row.values.size() < size_t(fieldCount()))
        row.values.resize(size_t(fieldCount()));
    for (size_t i = 0; i < returned.size(); ++i) {
        const std::optional<QByteArray>& text = returned[i].text;
        row.values[size_t(fields[i]->index())] =
            valueFromText(text ? text->constData() : nullptr, fields[i]->type());
    }
    return true;
}

// --- master-detail ------------------------------------------------------------------------

void Query::setMasterSource(DataSource* master) {
    disconnect(m_masterConn1);
    disconnect(m_masterConn2);
    m_master = master;
    if (!master)
        return;
    m_masterConn1 = connect(master, &DataSource::currentChanged, this, &Query::masterChanged);
    m_masterConn2 = connect(master, &DataSource::dataChanged, this, &Query::masterChanged);
}

bool Query::takeMasterValues() {
    DataSet* master = m_master ? m_master->dataSet() : nullptr;
    if (!master)
        return false;
    bool changed = false;
    for (Param& p : m_params) {
        const Field* f = master->findField(p.name());
        if (!f)
            continue;
        const QVariant v = master->active() ? f->value() : QVariant();
        if (!p.isBound() || p.value() != v || p.value().isNull() != v.isNull()) {
            p.setValue(v);
            changed = true;
        }
    }
    return changed;
}

void Query::masterChanged() {
    ensureParsed();
    if (takeMasterValues() && active()) {
        close();
        // With the connection lost no rows can be read again: the detail stays closed instead
        // of failing once more at every move of its master, the closing of its window included,
        // after the failure has been told.
        if (!database().connectionLost())
            open();
    }
}

} // namespace platform::data
