#include "platform/data/detail/ServerTypes.h"

namespace platform::data {

FieldType fieldTypeOf(unsigned int oid) {
    switch (oid) {
    case kText:
    case kVarchar:
    case kBpchar:
    case kName:
    case kChar:
    case kUnknown:
        return FieldType::String;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldType::Float;
    case kBool:
        return FieldType::Boolean;
    case kDate:
        return FieldType::Date;
    case kTimestamp:
    case kTimestamptz:
        return FieldType::DateTime;
    case kTime:
        return FieldType::Time;
    case kBytea:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

} // namespace platform::data
