#pragma once
// The types a field or a grid column holds. One enumeration for the dataset,
// the item model, the grid and the listings, so a type never needs mapping.
namespace korva {

enum class FieldType {
    Unknown,
    String,
    SmallInt,
    Integer,
    Word,
    Float,
    Currency,
    BCD,
    LargeInt,
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    Blob
};

// The number types: a listing right-aligns them. Boolean is not one of them.
inline constexpr bool isNumeric(FieldType t) {
    switch (t) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
        case FieldType::LargeInt:
            return true;
        default:
            return false;
    }
}

}  // namespace korva
