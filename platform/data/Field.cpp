/*
 * Gives one column of a DataSet typed access to the current row's value and turns user input and
 * display text into one another. Reads go through the data set's current row, and use the raw
 * server text when the row is still stored as text, so a number or a string can be produced
 * without building a QVariant. Writes go through coerce, which checks and converts a value to the
 * column type, with refusal messages naming the field, before DataSet::setFieldValue stores it.
 * Display goes through the field's display format: it is parsed once into a cached NumberPattern
 * for numbers, or converted into a Qt date pattern for dates.
 */
#include "platform/data/Field.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumberText.h"
#include "platform/data/detail/CurrentText.h"
#include "platform/data/detail/NumberFormat.h"
#include "platform/data/detail/ResultStore.h"
#include "platform/data/detail/TextValue.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <cstring>

namespace platform::data {

namespace {

// Display patterns of dates use d, m, yy, yyyy, h, n (minutes) and s, with m after h meaning
// minutes, as the system's screens write them.
QString qtDatePattern(const QString& pattern) {
    // Letters are handled in runs, compared without case. As an example, "dd/mm/yyyy hh:mm"
    // becomes "dd/MM/yyyy hh:mm": the first "mm" is a month, but the second follows "hh" and gives
    // minutes.
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c.toLower())
            ++run;
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('m')) {
            // An "m" run right after an hour is minutes only when one or two letters long; longer
            // runs such as "mmm" stay month names.
            out += QString(run, afterHour && run <= 2 ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
        } else if (lc == QLatin1Char('n')) {
            // "n" always means minutes, whatever comes before it.
            out += QString(run, QLatin1Char('m'));
        } else if (lc == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('h'));
            afterHour = true;
        } else if (lc == QLatin1Char('d') || lc == QLatin1Char('y') || lc == QLatin1Char('s')) {
            out += QString(run, lc);
            // A day or year ends the hour context, but seconds do not, so "hh:ss:mm"-style orders
            // are still not affected by it.
            if (lc != QLatin1Char('s'))
                afterHour = false;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is copied as a Qt literal in single quotes; an unclosed quote takes the
            // rest of the pattern.
            const int end = pattern.indexOf(c, i + 1);
            const QString lit = pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        } else {
            // Separators and other characters pass through unchanged and do not reset the hour
            // context, so the ":" in "hh:mm" keeps "mm" as minutes.
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

QDate dateFromUserText(const QString& text) {
    // Formats are tried in order, and the first one that gives a valid date wins.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(text, QLatin1String(f));
        if (d.isValid()) {
            // A two-digit year read as before 1950 is moved forward a century, so a year read as
            // 1924 becomes 2024 while 1960 stays.
            if (QLatin1String(f) == QLatin1String("dd/MM/yy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return QDate();
}

double numberFromUserText(const QString& text, bool* ok) {
    const std::optional<double> v = readTypedNumber(text);
    *ok = v.has_value();
    return v.value_or(0.0);
}

} // namespace

QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    return formatNumber(value, NumberPattern::parse(pattern), locale);
}

Field::Field(DataSet* dataSet, int index, const QString& name, FieldType type, int size, int scale,
             unsigned int serverType)
    : m_dataSet(dataSet)
    , m_index(index)
    , m_name(name)
    , m_type(type)
    , m_size(size)
    , m_scale(scale)
    , m_serverType(serverType) {}

Field::~Field() = default;

bool Field::isNumeric() const {
    return m_type == FieldType::Integer || m_type == FieldType::Float ||
           m_type == FieldType::Numeric;
}

QVariant Field::value() const {
    // The value always comes from the data set's current row, so a Field holds no value of its
    // own.
    return m_dataSet->currentValue(m_index);
}

QVariant Field::oldValue() const {
    return m_dataSet->currentOldValue(m_index);
}

void Field::setValue(const QVariant& value) {
    const DataSet::State st = m_dataSet->state();
    // The state check runs before the read-only check, so a browsing data set gives the state
    // error even for a read-only field.
    if (st != DataSet::State::Edit && st != DataSet::State::Insert)
        throw DataError(QStringLiteral("Data set '%1' is not in edit or insert mode")
                            .arg(m_dataSet->objectName()));
    if (m_readOnly)
        throw DataError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
    // The value is converted before it is stored, so the row only ever holds values of the
    // column's type.
    m_dataSet->setFieldValue(m_index, coerce(value));
}

bool Field::modified() const {
    return m_dataSet->fieldModified(m_index);
}

bool Field::isNull() const {
    return m_dataSet->currentIsNull(m_index);
}

QString Field::asString() const {
    // A row still held as server text is read from that text, and only an ASCII row lets the
    // string be built without UTF-8 decoding.
    if (const DataSet::StoredText t = m_dataSet->currentText(m_index); t.stored)
        return stringFromText(t.text, m_type,
                              t.text && m_dataSet->m_textStore->rowIsAscii(t.source));
    return stringFromValue(value(), m_type);
}

double Field::asFloat() const {
    if (const DataSet::StoredText t = m_dataSet->currentText(m_index); t.stored) {
        // A number kept alongside the text store is used as it is; otherwise the text is parsed.
        if (t.text && m_dataSet->m_textStore->hasNumber(m_index))
            return m_dataSet->m_textStore->number(t.source, m_index);
        return doubleFromText(t.text);
    }
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = numberFromUserText(v.toString(), &ok);
        // Text that cannot be read as a number gives 0 instead of an error.
        return ok ? d : 0.0;
    }
    return v.toDouble();
}

qint64 Field::asInteger() const {
    if (const DataSet::StoredText t = m_dataSet->currentText(m_index); t.stored)
        return integerFromText(t.text);
    const QVariant v = value();
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // Only "true", "t" (in any case) and "1" are true; any other text, "yes" included, is
        // false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               s == QLatin1String("1") || s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void Field::setDisplayFormat(const QString& format) {
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    // The cached pattern is dropped, so the next numberPattern() call parses the new format.
    m_numberPattern.reset();
}

const NumberPattern& Field::numberPattern() const {
    // The pattern is parsed on first use and kept until the format changes, so display does not
    // parse it for every row.
    if (!m_numberPattern)
        m_numberPattern =
            std::make_unique<const NumberPattern>(NumberPattern::parse(m_displayFormat));
    return *m_numberPattern;
}

QString Field::displayText() const {
    if (const DataSet::StoredText t = m_dataSet->currentText(m_index); t.stored)
        return displayTextOfStored(t.text);
    return displayText(value());
}

QString Field::displayTextOfStored(const char* text) const {
    if (!text)
        return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Numeric: {
        QString out;
        // Stored decimal text is formatted directly; if that fails, the text goes through the
        // QVariant path below.
        if (formatDecimalText(text, numberPattern(), QLocale(), &out))
            return out;
        break;
    }
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        return stringFromText(text, m_type);
    case FieldType::Date:
    case FieldType::DateTime:
        if (m_displayFormat.isEmpty()) {
            // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" (a day at midnight shows as the day alone)
            const size_t len = std::strlen(text);
            // Without a display format, a 10-character date or a 19-character date-time at "
            // 00:00:00" shows as the day alone.
            const bool day = len == 10 || (len == 19 && std::strcmp(text + 10, " 00:00:00") == 0);
            if (len == 10 || len == 19)
                return stringFromText(day ? QByteArray(text, 10).constData() : text,
                                      day ? FieldType::Date : FieldType::DateTime);
        }
        break;
    default:
        break;
    }
    // Every other case parses the text into a value and formats that value, so both paths give the
    // same display.
    return displayText(valueFromText(text, m_type));
}

QString Field::displayText(const QVariant& value) const {
    if (value.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Numeric:
        // Numbers always go through the display pattern, the empty one included.
        return formatNumber(value.toDouble(), numberPattern(), QLocale());
    case FieldType::Date:
        if (!m_displayFormat.isEmpty())
            return value.toDate().toString(qtDatePattern(m_displayFormat));
        // With no display format a date shows as day/month/year.
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime:
        if (!m_displayFormat.isEmpty())
            return value.toDateTime().toString(qtDatePattern(m_displayFormat));
        {
            // A day kept in a date column reads back as a date-time at midnight and shows as the
            // day alone.
            const QDateTime dt = value.toDateTime();
            return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                        : QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
    default:
        return stringFromValue(value, m_type);
    }
}

QVariant Field::coerce(const QVariant& value) const {
    // An invalid or null value stays null in every column type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    if (isText && text.isEmpty())
        return QVariant(); // empty text is null
    // The text a user reads when the value is refused: what was given and the field it was
    // given for, so that a typed value the field cannot hold is never stored as another one.
    auto refuse = [&](const char* what) {
        // The message quotes the value as given, so the user sees what was refused and for which
        // field.
        return DataError(QStringLiteral("'%1' %2 '%3'.")
                             .arg(value.toString(), QString::fromUtf8(what), m_name));
    };
    const char* const notANumber = "não é um número válido para o campo";
    const char* const notAWholeNumber = "não é um número inteiro válido para o campo";
    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        if (value.typeId() == QMetaType::Double)
            return shortestNumber(value.toDouble());
        return value.toString();
    case FieldType::Integer: {
        if (isText) {
            bool ok = false;
            const double d = numberFromUserText(text, &ok);
            // Text read as 3.5 is refused rather than cut to 3; a double 3.5, in contrast, is
            // rounded to 4 below.
            if (!ok || d != std::floor(d))
                throw refuse(notAWholeNumber);
            return QVariant(qint64(d));
        }
        if (value.typeId() == QMetaType::Double) {
            if (!std::isfinite(value.toDouble()))
                throw refuse(notAWholeNumber);
            return QVariant(qint64(std::llround(value.toDouble())));
        }
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            throw refuse(notAWholeNumber);
        return QVariant(v);
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        bool ok = false;
        double d = isText ? numberFromUserText(text, &ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw refuse(notANumber);
        // A negative scale means no rounding and no size check.
        if (m_scale < 0)
            return QVariant(d);
        // A column with a scale keeps the value rounded to it, so the value held is the one
        // every check sees and the one written. A key (scale 0) takes whole numbers only: a
        // typed "1,4" is refused rather than looked up as 1,4 and written as 1.
        if (isText && m_scale == 0 && d != std::floor(d))
            throw refuse(notAWholeNumber);
        d = roundedToDecimals(d, m_scale);
        // The size bounds the integer digits: with size 5 and scale 2, 999.999 rounds to 1000.00,
        // which reaches the limit 10^3 and is refused.
        if (m_size > m_scale && std::fabs(d) >= std::pow(10.0, m_size - m_scale))
            throw refuse("é grande demais para o campo");
        return QVariant(d);
    }
    case FieldType::Boolean:
        if (isText)
            return QVariant(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                            text == QLatin1String("1") ||
                            text.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0);
        return QVariant(value.toBool());
    case FieldType::Date: {
        QDate d;
        if (isText)
            d = dateFromUserText(text.trimmed());
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = value.toDate();
        if (!d.isValid())
            throw refuse("não é uma data válida para o campo");
        return QVariant(d);
    }
    case FieldType::DateTime: {
        QDateTime dt;
        if (isText) {
            const QString t = text.trimmed();
            // Text formats are tried from most to least specific: seconds, minutes, the day-only
            // formats (at midnight), then ISO.
            dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm"));
            if (!dt.isValid()) {
                const QDate d = dateFromUserText(t);
                if (d.isValid())
                    dt = d.startOfDay();
            }
            if (!dt.isValid())
                dt = QDateTime::fromString(t, Qt::ISODate);
        } else if (value.typeId() == QMetaType::QDate) {
            dt = value.toDate().startOfDay();
        } else {
            dt = value.toDateTime();
        }
        if (!dt.isValid())
            throw refuse("não é uma data e hora válida para o campo");
        return QVariant(dt);
    }
    case FieldType::Time: {
        QTime t =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        if (isText)
            t = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            throw refuse("não é uma hora válida para o campo");
        return QVariant(t);
    }
    case FieldType::Blob:
        if (isText)
            return QVariant(text.toUtf8());
        return QVariant(value.toByteArray());
    }
    // Reached only for a type not listed above, whose value is kept as given.
    return value;
}

} // namespace platform::data
