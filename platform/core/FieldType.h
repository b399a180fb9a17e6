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

}  // namespace korva
