/*
 * Cuts SQL text into tokens in one pass from left to right, choosing the token kind from the
 * current character and at most one more. The tokens are views that lie end to end, so joining
 * their texts gives back the input, blanks and comments included. The helpers below it undo or
 * apply quoting and fold ASCII case for the code that works on the tokens.
 */
#include "db/SqlTokenizer.h"

namespace korva::db::sql {

namespace {
// Bytes from 0x80 up count as letters, which keeps a multi-byte UTF-8 character inside one
// identifier.
bool isIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isIdentChar(unsigned char c) { return isIdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Folds ASCII letters on both sides. A quoted identifier is of another kind, so "SELECT" in double
// quotes is not the keyword.
bool Token::isWord(std::string_view word) const {
    if (kind != TokenKind::Ident || text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char a = text[i], b = word[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    // A guess of one token per three characters, to save reallocations; a wrong guess costs just
    // time or memory.
    out.reserve(s.size() / 3 + 4);
    size_t i = 0;
    const size_t n = s.size();
    auto push = [&](TokenKind k, size_t start, size_t end) {
        out.push_back(Token{k, s.substr(start, end - start), start});
    };
    while (i < n) {
        const size_t start = i;
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            while (i < n &&
                   (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '\f' || s[i] == '\v'))
                ++i;
            push(TokenKind::Space, start, i);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
            push(TokenKind::Comment, start, i);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // The line break stays out of the comment and starts the next Space token, so text
            // that follows in the output remains on its own line.
            size_t e = s.find('\n', i);
            i = e == std::string_view::npos ? n : e;
            push(TokenKind::Comment, start, i);
        } else if (c == '\'' || c == '"') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote is content, not the end: 'O''Neil' is one token. Without a
                    // closing quote the loop stops at the end of the text.
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == '\'' ? TokenKind::String : TokenKind::QuotedIdent, start, i);
        } else if (c == ':') {
            // The two-character forms are tested before a bind, so "::" and ":=" are not read as a
            // colon with a name.
            if (i + 1 < n && s[i + 1] == ':') {
                i += 2;
                push(TokenKind::Colon2, start, i);
            } else if (i + 1 < n && s[i + 1] == '=') {
                i += 2;
                push(TokenKind::Op, start, i);
            } else if (i + 1 < n && s[i + 1] == '"') {
                // :"Data Abate": a field name with blanks or accents as a bind.
                i += 2;
                while (i < n && !(s[i] == '"' && !(i + 1 < n && s[i + 1] == '"'))) i += s[i] == '"' ? 2 : 1;
                // Steps over the closing quote, if there is one.
                if (i < n) ++i;
                push(TokenKind::Bind, start, i);
            } else if (i + 1 < n && (isIdentChar(static_cast<unsigned char>(s[i + 1])))) {
                ++i;
                while (i < n && isIdentChar(static_cast<unsigned char>(s[i]))) ++i;
                push(TokenKind::Bind, start, i);
            } else {
                ++i;
                push(TokenKind::Op, start, i);
            }
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i])) ++i;
            // A dot followed by another dot is a range, not a decimal point: "1..N" gives 1, two
            // dots and N.
            if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            // The exponent is taken when a digit follows it: "2E+3" is one number, while "2E"
            // gives the number 2 and the identifier E.
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i])) ++i;
                }
            }
            push(TokenKind::Number, start, i);
        } else if (isIdentStart(static_cast<unsigned char>(c))) {
            while (i < n && isIdentChar(static_cast<unsigned char>(s[i]))) ++i;
            push(TokenKind::Ident, start, i);
        } else {
            // Two-character operators go first, or "<=" would split into "<" and "=". The colon
            // branch has already dealt with ":=".
            static const char* two[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>"};
            bool matched = false;
            if (i + 1 < n) {
                for (const char* t : two) {
                    if (s[i] == t[0] && s[i + 1] == t[1]) {
                        i += 2;
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched) ++i;
            push(TokenKind::Op, start, i);
        }
    }
    return out;
}

std::string bindName(const Token& t) {
    const std::string_view name = t.text.substr(1);
    return !name.empty() && name[0] == '"' ? unquote(name) : std::string(name);
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string unquote(std::string_view q) {
    // A lone quote or an empty text has no content and gives an empty string.
    if (q.size() < 2) return std::string(q.empty() ? q : q.substr(1));
    const char qc = q.front();
    std::string r;
    r.reserve(q.size());
    // When the last character is not the opening quote, it is content and is kept.
    size_t end = q.back() == qc ? q.size() - 1 : q.size();
    for (size_t i = 1; i < end; ++i) {
        r += q[i];
        // Skips the second quote of a pair after the first was copied, so 'O''Neil' becomes
        // O'Neil.
        if (q[i] == qc && i + 1 < end && q[i + 1] == qc) ++i;
    }
    return r;
}

std::string quoteLiteral(std::string_view text) {
    std::string r = "'";
    for (char c : text) {
        r += c;
        if (c == '\'') r += '\'';
    }
    r += '\'';
    return r;
}

}  // namespace korva::db::sql
