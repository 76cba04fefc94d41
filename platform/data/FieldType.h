#pragma once

// The kind of a column, on its own so that the layer's internals that map server types and
// server text to values need nothing of the field class.

namespace platform::data {

// Kind of a column. Server types map as: text, varchar, bpchar, name -> String; int2, int4,
// int8 -> Integer; float4, float8, numeric -> Float (numbers are read as floating point; the
// numeric scale is kept in scale() so amounts are written back with it); bool -> Boolean;
// date -> Date; timestamp, timestamptz -> DateTime; time -> Time; bytea -> Blob; anything else
// -> Unknown (read as text). Memo and Numeric are only declared by memory data sets.
enum class FieldType {
    String,
    Integer,
    Float,
    Numeric,
    Boolean,
    Date,
    DateTime,
    Time,
    Memo,
    Blob,
    Unknown
};

} // namespace platform::data
