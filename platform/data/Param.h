#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform::data {

// One named bind of a statement and its value.
//
// How values reach the server (text format, type left for the server to infer from the
// statement, as an untyped literal would be, so that "numeric_column = :x" keeps its index):
// - null QVariant and empty QString: NULL (empty text is NULL, as the system's SQL expects);
// - double: shortest text that reads back as the same double ("0.1", "1500"), or with a fixed
//   number of decimals when given a scale (setNumeric);
// - integers: decimal text; bool: "true"/"false";
// - QDate: "yyyy-MM-dd"; QDateTime: "yyyy-MM-dd hh:mm:ss" (timestamp(0); milliseconds added
//   only when present); QTime: "hh:mm:ss";
// - QByteArray: bytea in binary format;
// - anything else: QVariant::toString().
// Write a cast in the statement (":x::float8") where nothing around the bind types it.
class Param {
public:
    Param() = default;
    explicit Param(const QString& name)
        : m_name(name) {}

    QString name() const { return m_name; }
    QVariant value() const { return m_value; }
    // Any value, null included, marks the parameter as bound.
    void setValue(const QVariant& value);
    // An amount written with a fixed number of decimals ("1500.00" for scale 2).
    void setNumeric(double value, int scale);
    // Binds NULL.
    void clear() { setValue(QVariant()); }
    bool isBound() const { return m_bound; }
    bool isNull() const;
    // Decimals used when the value is written; -1 for the shortest exact form.
    int scale() const { return m_scale; }

    // The text libpq sends; null when the value is NULL. Binary for a QByteArray (isBinary).
    QByteArray wireValue() const;
    bool isBinary() const;
    // Server type to declare (bytea for binary values, 0 to let the server infer it).
    unsigned int wireType() const;

    // The same conversion without a Param object (used for field values of cached writes).
    static QByteArray wireValue(const QVariant& value, int scale);

private:
    QString m_name;
    QVariant m_value;
    int m_scale = -1;
    bool m_bound = false;
};

} // namespace platform::data
