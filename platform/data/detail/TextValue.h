#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

namespace platform::data {

// Conversions of the server's text form (DateStyle ISO) to values, kept apart so the hot
// paths of a grid or a listing read a value without building a QVariant.

// Value of a field type from server text; nullptr reads as null.
QVariant valueFromText(const char* text, FieldType type);
// Number from server text (0 for null or text that is no number).
double doubleFromText(const char* text);
qint64 integerFromText(const char* text);
// Field::asString of server text, without the detour through QVariant. `ascii`: the text is
// known to be plain ASCII (no need to look).
QString stringFromText(const char* text, FieldType type, bool ascii = false);
// Field::asString of a value.
QString stringFromValue(const QVariant& value, FieldType type);
// Shortest text that reads back as the same double, '.' as decimal sign.
QString shortestNumber(double value);

} // namespace platform::data
