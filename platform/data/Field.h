#pragma once

#include "platform/data/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform::data {

class DataSet;
struct NumberPattern;

// A column of a data set and, through it, the value of that column in the current record.
// Owned by its data set; valid while the data set keeps its field list (until it is reopened
// with another statement or its fields are redefined).
//
// Value types: String/Memo/Unknown -> QString, Integer -> qint64, Float/Numeric -> double,
// Boolean -> bool, Date -> QDate, DateTime -> QDateTime, Time -> QTime, Blob -> QByteArray.
class Field {
public:
    Field(DataSet* dataSet, int index, const QString& name, FieldType type, int size = 0,
          int scale = -1, unsigned int serverType = 0);
    ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return *m_dataSet; }
    // As the server names the column: lower case when unquoted, the quoted alias as written.
    QString fieldName() const { return m_name; }
    FieldType type() const { return m_type; }
    bool isBlob() const { return m_type == FieldType::Blob || m_type == FieldType::Memo; }
    bool isNumeric() const;
    // Declared length of text columns (varchar(n), char(n)), precision of numeric; 0 unknown.
    int size() const { return m_size; }
    // Decimals of a numeric(p,s) column; -1 when not declared.
    int scale() const { return m_scale; }
    // Server type OID (0 for memory data sets).
    unsigned int serverType() const { return m_serverType; }
    int index() const { return m_index; }

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label) { m_label = label; }
    // Number pattern (",0.00", "##,###,##0.00", "#,##0", "0.000": a ',' anywhere groups the
    // thousands; the digits after '.' give the decimals, '0' always shown, '#' only when not
    // zero) or, for dates, a date pattern with d, m, yy, yyyy, h, n (minutes), s.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Not read from the server's catalog: set by the code that knows the rule.
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    // --- value of the current record -----------------------------------------------------
    // New value while editing or inserting, otherwise the value as held; null when the data
    // set has no current record.
    QVariant value() const;
    // Value as read from the database (or as last written); null for an inserted record.
    QVariant oldValue() const;
    // Only in Edit or Insert state (DataError otherwise, and for a read-only field). The value
    // is converted to the field's type (see coerce); empty text becomes null. Marks the field
    // and the record modified.
    void setValue(const QVariant& value);
    // Set by setValue since the record went into Edit or Insert state (blobs are judged
    // modified by this mark alone).
    bool modified() const;
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    // Conversions; null reads as "", 0, false, an invalid date-time, empty bytes.
    // asString: text as is; numbers in the shortest exact form with '.' ("1500", "0.1");
    // dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm:ss", times "hh:mm:ss"; booleans
    // "True"/"False".
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    // Text form for display: displayFormat for numbers and dates, with the separators of the
    // default QLocale; dates dd/MM/yyyy and date-times dd/MM/yyyy hh:mm:ss (dd/MM/yyyy at
    // midnight) when no format is set; numbers rounded half-up on their decimal value; numbers
    // without a format in the shortest exact form with the locale's decimal separator; other types
    // as asString.
    QString displayText() const;
    // Same rules for any value of this field's type (used by grids for rows not current).
    QString displayText(const QVariant& value) const;

    // Converts a value to this field's type. Text is read as a user types it: numbers by
    // readTypedNumber (NumberText.h), dates as dd/mm/yyyy. A number for a column with a scale
    // is rounded to it, half away from zero, so the value held is the value written; a column
    // of scale 0 takes whole numbers only as text. Throws DataError, with a Portuguese text
    // that names the value and the field, when the text does not read as the type, a number is
    // not finite or does not fit the column's precision.
    QVariant coerce(const QVariant& value) const;

private:
    friend class DataSet;
    // displayText of a value held as the server's text (nullptr: null), for a grid's cells:
    // numbers and dates are formatted from the text, without making a value first.
    QString displayTextOfStored(const char* text) const;
    const NumberPattern& numberPattern() const;

    DataSet* m_dataSet;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    int m_scale;
    unsigned int m_serverType;
    QString m_label;
    QString m_displayFormat;
    // The display format read as a number pattern, when it is asked for the first time.
    mutable std::unique_ptr<const NumberPattern> m_numberPattern;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
};

// Formats a number by a display pattern (see Field::displayFormat) with the given locale's
// separators; an empty pattern gives the shortest exact form with the locale's decimal sign.
// Rounds half-up (away from zero) on the decimal the double stands for: 2.675 with two
// decimals gives 2.68.
QString formatNumber(double value, const QString& pattern, const QLocale& locale);

} // namespace platform::data
