#pragma once
// Tokens of an Oracle SQL or block text. Literals, quoted identifiers and
// comments come out whole, exactly as written ("/*PRG# 3362*/" survives).
#include <string>
#include <string_view>
#include <vector>

namespace korva::db::sql {

enum class TokenKind {
    Space,        // blanks, tabs, line breaks
    Comment,      // /* ... */ or -- ... (to the end of the line)
    String,       // '...' with '' inside
    QuotedIdent,  // "..." with "" inside
    Ident,        // name or keyword (letters, digits, _, $, #; non-ASCII letters too)
    Number,       // 12, 1.5, .5, 1e3
    Bind,         // :NAME, :1 or :"Field Name" (the text keeps the colon)
    Colon2,       // "::", an escaped literal colon
    Op,           // operators and punctuation: ( ) , ; . + - * / || = <> != ^= < <= > >= := @ %
};

struct Token {
    TokenKind kind;
    std::string_view text;  // a view into the tokenized source
    size_t offset = 0;

    bool is(TokenKind k) const { return kind == k; }
    bool isOp(std::string_view op) const { return kind == TokenKind::Op && text == op; }
    // Case-insensitive keyword test for identifiers.
    bool isWord(std::string_view word) const;
};

// Splits the whole text. Never fails: an unterminated literal or comment runs
// to the end of the text (the translator then reports it), an unknown
// character becomes a one-character Op.
std::vector<Token> tokenize(std::string_view text);

// A bind token's name without the colon (and without the quotes of :"x").
std::string bindName(const Token& t);

// Upper-cases ASCII letters.
std::string upper(std::string_view s);
// The content of a quoted literal or identifier, doubled quotes undone.
std::string unquote(std::string_view quoted);
// 'text' with every ' doubled.
std::string quoteLiteral(std::string_view text);

}  // namespace korva::db::sql
