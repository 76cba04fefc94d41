#pragma once

#include "platform/data/FieldType.h"

namespace platform::data {

// Server type OIDs (pg_type.dat); fixed across releases.
enum : unsigned int {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kUnknown = 705,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
};

// The field type of a column of that server type (see FieldType).
FieldType fieldTypeOf(unsigned int oid);

} // namespace platform::data
