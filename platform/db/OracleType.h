#pragma once
// A column's declared Oracle type ("NUMBER(10,2)", "DATE", "VARCHAR2(20)"),
// kept verbatim in the SQLite schema so result columns and binds can be typed.
#include <string>
#include <string_view>

#include "db/Value.h"

namespace korva::db {

struct OracleType {
    enum class Kind { Unknown, Number, Float, Varchar, Char, Date, Timestamp, Clob, Blob };

    Kind kind = Kind::Unknown;
    int precision = -1;    // NUMBER(p,s): p; VARCHAR2(n)/CHAR(n): n
    int scale = -1;        // NUMBER(p,s): s; -1 when not given
    std::string declared;  // as written, upper case

    // Parses a declared type; an empty or unknown text gives Kind::Unknown.
    static OracleType parse(std::string_view declared);
    static OracleType date() { return parse("DATE"); }
    static OracleType number() { return parse("NUMBER"); }
    static OracleType varchar() { return parse("VARCHAR2(4000)"); }

    bool isKnown() const { return kind != Kind::Unknown; }
    bool isText() const { return kind == Kind::Varchar || kind == Kind::Char || kind == Kind::Clob; }
    bool isDate() const { return kind == Kind::Date || kind == Kind::Timestamp; }
    bool isNumber() const { return kind == Kind::Number || kind == Kind::Float; }

    // The value type a column of this type reads as: NUMBER(p) / NUMBER(p,0) /
    // INTEGER integer, NUMBER(p,s) with s 1..4 money, other numbers float
    // (integer when the stored value is whole), DATE date-time, text, blob.
    ValueType valueType() const;

    bool operator==(const OracleType& o) const { return declared == o.declared; }
};

}  // namespace korva::db
