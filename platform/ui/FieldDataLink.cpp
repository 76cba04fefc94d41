/*
 * Ties a control to one named field of a DataSource's data set. It turns the source's data, state,
 * current-record and field signals into one reload signal, whose force flag says whether the
 * control must drop typed text. field() looks the field up by name on every call, and edit() puts
 * the record into Edit when the source allows it. emitReload remembers the last row and data set,
 * so a move to another record or another set always forces the reload.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QLocale>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldType;

FieldDataLink::FieldDataLink(QObject* parent)
    : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource* source) {
    // Setting the same source again keeps the connections and emits nothing.
    if (source == m_source)
        return;
    // Only this link's own connections are dropped, so the old source no longer reaches the link.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        // The destroyed connection makes a source deleted under the link force a reload as well.
        m_connections
            << connect(source, &DataSource::dataChanged, this, &FieldDataLink::onDataChanged)
            << connect(source, &DataSource::stateChanged, this, &FieldDataLink::onStateChanged)
            << connect(source, &DataSource::currentChanged, this, &FieldDataLink::onCurrentChanged)
            << connect(source, &DataSource::fieldChanged, this, &FieldDataLink::onFieldChanged)
            << connect(source, &QObject::destroyed, this, [this] { emitReload(true); });
    }
    // Always forced: a new source means another record to show, even when typed text is held.
    emitReload(true);
}

void FieldDataLink::setFieldName(const QString& name) {
    // Any name, even the same one, forces a reload.
    m_fieldName = name;
    emitReload(true);
}

DataSet* FieldDataLink::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

Field* FieldDataLink::field() const {
    DataSet* ds = dataSet();
    // A source switched off shows nothing: the control reads as unbound until it is back.
    if (!ds || !ds->active() || m_fieldName.isEmpty() || !m_source->enabled())
        return nullptr;
    return ds->findField(m_fieldName);
}

bool FieldDataLink::editing() const {
    DataSet* ds = dataSet();
    return ds && (ds->state() == DataSet::State::Edit || ds->state() == DataSet::State::Insert);
}

bool FieldDataLink::edit() {
    Field* f = field();
    if (!f || f->readOnly() || !m_source->enabled())
        return false;
    // Already in Edit or Insert: edit() is not called, so an Insert is not turned into an Edit.
    if (editing())
        return true;
    // Without autoEdit the control may not start editing, and a record that is not in Edit stays
    // as it is.
    if (!m_source->autoEdit())
        return false;
    dataSet()->edit();
    // Returns the state actually reached rather than assuming that edit() succeeded.
    return editing();
}

QString FieldDataLink::editText() const {
    Field* f = field();
    if (!f || f->isNull())
        return QString();
    switch (f->type()) {
    case FieldType::Integer:
        return QString::number(f->asInteger());
    case FieldType::Float:
    case FieldType::Numeric:
        return platform::data::formatNumber(f->asFloat(), QString(), QLocale());
    case FieldType::Date:
        return f->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime:
        return f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return f->asString();
    }
}

QString FieldDataLink::displayText() const {
    Field* f = field();
    return f ? f->displayText() : QString();
}

void FieldDataLink::emitReload(bool force) {
    DataSet* ds = dataSet();
    // -1 stands for no active data set, so closing the data set counts as a change of row.
    const int row = ds && ds->active() ? ds->recNo() : -1;
    // Example: a move from row 3 to row 4 makes force true even when the caller passed false.
    if (row != m_lastRow || ds != m_lastDataSet)
        force = true;
    m_lastRow = row;
    m_lastDataSet = ds;
    // Outside Edit nothing typed can be held against the record, so the reload is always forced
    // then.
    emit reload(force || !editing());
}

void FieldDataLink::onDataChanged() {
    emitReload(false);
}

void FieldDataLink::onStateChanged() {
    // Into Edit: the control keeps what it shows (the user is typing); out of it (post,
    // cancel, close): the record's value is what counts.
    emitReload(!editing());
}

void FieldDataLink::onCurrentChanged() {
    emitReload(true);
}

void FieldDataLink::onFieldChanged(Field* changed) {
    // A value set by code on this control's field shows at once; other fields do not disturb
    // what the user is typing here.
    Field* mine = field();
    // A null field or another field gives an unforced reload, which a control holding typed text
    // ignores.
    emitReload(changed && changed == mine);
}

} // namespace platform::ui
