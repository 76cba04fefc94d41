#include "platform/data/Param.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform::data {

namespace {

constexpr unsigned int kByteaOid = 17;

QByteArray doubleText(double v, int scale) {
    if (scale >= 0)
        return QByteArray::number(v, 'f', scale);
    // Shortest text that reads back as the same double, never in exponent form for ordinary
    // amounts, so the server reads it as an exact numeric.
    return QByteArray::number(v, 'f', QLocale::FloatingPointShortest);
}

QByteArray dateTimeText(const QDateTime& dt) {
    const QTime t = dt.time();
    const char* format = t.msec() ? "yyyy-MM-dd hh:mm:ss.zzz" : "yyyy-MM-dd hh:mm:ss";
    return dt.toString(QLatin1String(format)).toLatin1();
}

} // namespace

void Param::setValue(const QVariant& value) {
    m_value = value;
    m_scale = -1;
    m_bound = true;
}

void Param::setNumeric(double value, int scale) {
    m_value = value;
    m_scale = scale;
    m_bound = true;
}

bool Param::isNull() const {
    if (m_value.isNull())
        return true;
    return m_value.typeId() == QMetaType::QString && m_value.toString().isEmpty();
}

QByteArray Param::wireValue() const {
    return wireValue(m_value, m_scale);
}

bool Param::isBinary() const {
    return m_value.typeId() == QMetaType::QByteArray;
}

unsigned int Param::wireType() const {
    return isBinary() ? kByteaOid : 0;
}

QByteArray Param::wireValue(const QVariant& value, int scale) {
    if (!value.isValid() || value.isNull())
        return QByteArray();
    switch (value.typeId()) {
    case QMetaType::QString: {
        // libpq takes a text value up to its first NUL, and the server's text cannot hold one:
        // the NUL is dropped so that nothing behind it is lost.
        QString s = value.toString();
        s.remove(QChar(0));
        return s.isEmpty() ? QByteArray() : s.toUtf8();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(value.toDouble(), scale);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (scale > 0)
            return doubleText(value.toDouble(), scale);
        return QByteArray::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::QDate:
        return value.toDate().toString(QLatin1String("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QLatin1String("hh:mm:ss")).toLatin1();
    case QMetaType::QByteArray: {
        QByteArray b = value.toByteArray();
        if (b.isNull())
            b = QByteArray("", 0); // an empty blob is a value, not NULL
        return b;
    }
    default:
        return value.toString().toUtf8();
    }
}

} // namespace platform::data
