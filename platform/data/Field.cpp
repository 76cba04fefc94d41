#include "platform/data/Field.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumberText.h"
#include "platform/data/detail/TextValue.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace platform::data {

namespace {

// Display patterns of dates use d, m, yy, yyyy, h, n (minutes) and s, with m after h meaning
// minutes, as the system's screens write them.
QString qtDatePattern(const QString& pattern) {
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c.toLower())
            ++run;
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('m')) {
            out += QString(run, afterHour && run <= 2 ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
        } else if (lc == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
        } else if (lc == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('h'));
            afterHour = true;
        } else if (lc == QLatin1Char('d') || lc == QLatin1Char('y') || lc == QLatin1Char('s')) {
            out += QString(run, lc);
            if (lc != QLatin1Char('s'))
                afterHour = false;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(c, i + 1);
            const QString lit = pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

QDate dateFromUserText(const QString& text) {
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(text, QLatin1String(f));
        if (d.isValid()) {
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

// |value| in fixed notation with exactly `decimals` decimals, rounded half-up on its decimal
// form. The binary double of 2.675 lies just below it, so rounding the double itself would give
// 2.67; amounts read from numeric columns must round as the decimal they were stored as. Fifteen
// significant digits are all a double holds exactly, so that text is the stored decimal.
QString roundedDecimal(double value, int decimals) {
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const int ePos = int(sci.indexOf(QLatin1Char('e')));
    const QString mantissa = sci.left(1) + sci.mid(2, ePos - 2);
    const int intDigits = sci.mid(ePos + 1).toInt() + 1;
    QString whole;
    QString frac;
    if (intDigits <= 0) {
        whole = QStringLiteral("0");
        frac = QString(-intDigits, QLatin1Char('0')) + mantissa;
    } else if (intDigits >= mantissa.size()) {
        whole = mantissa + QString(intDigits - mantissa.size(), QLatin1Char('0'));
    } else {
        whole = mantissa.left(intDigits);
        frac = mantissa.mid(intDigits);
    }
    const bool up = frac.size() > decimals && frac[decimals] >= QLatin1Char('5');
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = QLatin1Char('0') + whole + frac; // a leading 0 takes the last carry
    if (up) {
        int i = int(digits.size()) - 1;
        while (digits[i] == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        digits[i] = QChar(digits[i].unicode() + 1);
    }
    QString intText = digits.left(digits.size() - decimals);
    while (intText.size() > 1 && intText[0] == QLatin1Char('0'))
        intText.remove(0, 1);
    return decimals > 0 ? intText + QLatin1Char('.') + digits.right(decimals) : intText;
}

} // namespace

QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (std::isnan(value) || std::isinf(value))
        return locale.toString(value);
    QString p = pattern;
    const int section = p.indexOf(QLatin1Char(';'));
    if (section >= 0)
        p = p.left(section);
    if (p.isEmpty()) {
        QString s = shortestNumber(value);
        s.replace(QLatin1Char('.'), locale.decimalPoint());
        if (s.startsWith(QLatin1Char('-')))
            s.replace(0, 1, locale.negativeSign());
        return s;
    }
    // Split into literal prefix, digit pattern and literal suffix.
    auto isPatternChar = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    int start = 0;
    while (start < p.size() && !isPatternChar(p[start]))
        ++start;
    int end = p.size();
    while (end > start && !isPatternChar(p[end - 1]))
        --end;
    auto literal = [](QString s) {
        s.remove(QLatin1Char('"'));
        s.remove(QLatin1Char('\''));
        return s;
    };
    const QString prefix = literal(p.left(start));
    const QString suffix = literal(p.mid(end));
    const QString digits = p.mid(start, end - start);
    const int dot = digits.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString decPart = dot < 0 ? QString() : digits.mid(dot + 1);
    const bool group = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPart.count(QLatin1Char('#')));

    QString fixed = roundedDecimal(value, maxDec);
    if (maxDec > minDec) {
        int cut = int(fixed.size());
        const int dotAt = int(fixed.indexOf(QLatin1Char('.')));
        while (cut > dotAt + 1 + minDec && fixed[cut - 1] == QLatin1Char('0'))
            --cut;
        if (cut == dotAt + 1)
            cut = dotAt;
        fixed.truncate(cut);
    }
    const int dotAt = int(fixed.indexOf(QLatin1Char('.')));
    QString whole = dotAt < 0 ? fixed : fixed.left(dotAt);
    const QString frac = dotAt < 0 ? QString() : fixed.mid(dotAt + 1);
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (group) {
        const QString sep = locale.groupSeparator();
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, sep);
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += locale.decimalPoint() + frac;
    bool zero = true;
    for (QChar c : fixed)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    if (value < 0 && !zero)
        out.prepend(locale.negativeSign());
    return prefix + out + suffix;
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

bool Field::isNumeric() const {
    return m_type == FieldType::Integer || m_type == FieldType::Float ||
           m_type == FieldType::Numeric;
}

QVariant Field::value() const {
    return m_dataSet->currentValue(m_index);
}

QVariant Field::oldValue() const {
    return m_dataSet->currentOldValue(m_index);
}

void Field::setValue(const QVariant& value) {
    const DataSet::State st = m_dataSet->state();
    if (st != DataSet::State::Edit && st != DataSet::State::Insert)
        throw DataError(QStringLiteral("Data set '%1' is not in edit or insert mode")
                            .arg(m_dataSet->objectName()));
    if (m_readOnly)
        throw DataError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
    m_dataSet->setFieldValue(m_index, coerce(value));
}

bool Field::modified() const {
    return m_dataSet->fieldModified(m_index);
}

bool Field::isNull() const {
    return m_dataSet->currentIsNull(m_index);
}

QString Field::asString() const {
    if (const DataSet::StoredText t = m_dataSet->currentText(m_index); t.stored)
        return stringFromText(t.text, m_type);
    return stringFromValue(value(), m_type);
}

double Field::asFloat() const {
    if (const DataSet::StoredText t = m_dataSet->currentText(m_index); t.stored)
        return doubleFromText(t.text);
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = numberFromUserText(v.toString(), &ok);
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

QString Field::displayText() const {
    if (isNumeric() && m_dataSet->currentText(m_index).text)
        return formatNumber(asFloat(), m_displayFormat, QLocale());
    return displayText(value());
}

QString Field::displayText(const QVariant& value) const {
    if (value.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Numeric:
        return formatNumber(value.toDouble(), m_displayFormat, QLocale());
    case FieldType::Date:
        if (!m_displayFormat.isEmpty())
            return value.toDate().toString(qtDatePattern(m_displayFormat));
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
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    if (isText && text.isEmpty())
        return QVariant(); // empty text is null
    // The text a user reads when the value is refused: what was given and the field it was
    // given for, so that a typed value the field cannot hold is never stored as another one.
    auto refuse = [&](const char* what) {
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
        if (m_scale < 0)
            return QVariant(d);
        // A column with a scale keeps the value rounded to it, so the value held is the one
        // every check sees and the one written. A key (scale 0) takes whole numbers only: a
        // typed "1,4" is refused rather than looked up as 1,4 and written as 1.
        if (isText && m_scale == 0 && d != std::floor(d))
            throw refuse(notAWholeNumber);
        d = roundedToDecimals(d, m_scale);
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
    return value;
}

} // namespace platform::data
