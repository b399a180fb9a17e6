/*
 * Turns the text of a declared column type into a kind with precision and scale, and maps that to
 * the value type a reader gets. parse() upper-cases the text, splits it at the first parenthesis,
 * reads up to two numbers and picks the kind from the base name. valueType() then needs nothing
 * but those three fields.
 */
#include "db/OracleType.h"

#include <cctype>
#include <cstdlib>

namespace korva::db {

OracleType OracleType::parse(std::string_view declared) {
    OracleType t;
    for (char c : declared) t.declared += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A view into t.declared, which must not change from here on, or d and base would dangle.
    std::string_view d = t.declared;
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    size_t paren = d.find('(');
    std::string_view base = d.substr(0, paren);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (paren != std::string_view::npos) {
        std::string args(d.substr(paren + 1));
        char* end = nullptr;
        // For "NUMBER(10,2)" strtol reads 10 and leaves end at the comma, so 2 becomes the scale.
        // For "VARCHAR2(20)" end stops at ")" and the scale stays -1.
        t.precision = static_cast<int>(std::strtol(args.c_str(), &end, 10));
        while (*end == ' ') ++end;
        if (*end == ',') t.scale = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    }
    if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") {
        t.kind = Kind::Number;
    } else if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
        t.kind = Kind::Number;
        t.precision = 38;
        t.scale = 0;
    } else if (base == "FLOAT" || base == "BINARY_DOUBLE" || base == "BINARY_FLOAT" || base == "REAL" ||
               base == "DOUBLE PRECISION") {
        t.kind = Kind::Float;
    } else if (base == "VARCHAR2" || base == "VARCHAR" || base == "NVARCHAR2" || base == "LONG" || base == "TEXT") {
        t.kind = Kind::Varchar;
    } else if (base == "CHAR" || base == "NCHAR") {
        t.kind = Kind::Char;
        // CHAR without a length holds one character.
        if (t.precision < 0) t.precision = 1;
    } else if (base == "DATE") {
        t.kind = Kind::Date;
    } else if (base.rfind("TIMESTAMP", 0) == 0) {
        t.kind = Kind::Timestamp;
    } else if (base == "CLOB" || base == "NCLOB") {
        t.kind = Kind::Clob;
    } else if (base == "BLOB" || base == "RAW" || base == "LONG RAW") {
        t.kind = Kind::Blob;
    }
    return t;
}

ValueType OracleType::valueType() const {
    switch (kind) {
        case Kind::Number:
            // NUMBER(10) has scale -1 and reads as an integer; NUMBER(10,2) falls to money; a bare
            // NUMBER has precision -1 and scale -1 and reads as a float.
            if (precision > 0 && scale <= 0) return ValueType::Integer;
            if (scale >= 1 && scale <= 4) return ValueType::Money;
            return ValueType::Float;
        case Kind::Float:
            return ValueType::Float;
        case Kind::Varchar:
        case Kind::Char:
        case Kind::Clob:
            return ValueType::Text;
        case Kind::Date:
        case Kind::Timestamp:
            return ValueType::DateTime;
        case Kind::Blob:
            return ValueType::Blob;
        case Kind::Unknown:
            break;
    }
    return ValueType::Null;
}

}  // namespace korva::db
