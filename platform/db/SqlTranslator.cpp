/*
 * Rewrites one Oracle statement as SQLite text and records its kind, bind names and result
 * columns. The text is tokenized, folded into a tree in which a pair of parentheses is one node,
 * and then walked by an Emitter whose methods work on index ranges [b, e) of a node list. While
 * text is emitted, a parallel walk derives Oracle types from the Catalog's columns, and these
 * decide where conversions are inserted. Constructs without an equivalent raise DbError instead of
 * being passed on. The placeholder for the execution id is replaced last, once the number of binds
 * is known.
 */
#include "db/SqlTranslator.h"

#include <algorithm>
#include <functional>

#include "db/Error.h"
#include "db/Routines.h"
#include "db/SqlTokenizer.h"

namespace korva::db {

using sql::Token;
using sql::TokenKind;
using sql::upper;

// ---- Catalog ----

const ColumnInfo* TableInfo::find(std::string_view column) const {
    // The comparison is exact. Names reach this point in upper case unless they were quoted in the
    // statement, so a column stored in lower case is found just by a quoted name.
    for (const auto& c : columns)
        if (c.name == column) return &c;
    return nullptr;
}

Catalog::Catalog() {
    for (const char* s : {"KORVA", "KORVA_PEC", "KORVA_FIN", "KORVA_MAT", "KORVA_VEN", "KORVA_FIS", "KORVA_RH",
                          "KORVA_GER", "KORVA_NFE", "KORVA_PCP", "KORVA_ACAD", "ZEDI"})
        schemas_.insert(s);
}

void Catalog::addSchema(std::string_view name) {
    schemas_.insert(upper(name));
    touch();
}

// SQLite has no Oracle schemas, so schema and table become one name: korva_pec.animal gives
// KORVA_PEC$ANIMAL. KORVA.DUAL drops its schema, so that both spellings of DUAL meet in one name.
std::string Catalog::flatten(std::string_view schema, std::string_view name) {
    std::string s = upper(schema), n = upper(name);
    if (s == "KORVA" && n == "DUAL") return "DUAL";
    return s + "$" + n;
}

void Catalog::setTable(TableInfo table) {
    // The key is copied first because the next line moves the table away together with its name.
    // table() looks the key up exactly, so table.name must already be in the form flatten()
    // returns.
    std::string key = table.name;
    tables_[key] = std::move(table);
    touch();
}

const TableInfo* Catalog::table(std::string_view flatUpperName) const {
    auto it = tables_.find(std::string(flatUpperName));
    return it == tables_.end() ? nullptr : &it->second;
}

void Catalog::addSideTable(std::string_view qualifiedName) {
    std::string q = upper(qualifiedName);
    size_t dot = q.find('.');
    // A name with a dot is flattened, so KORVA.LOG is kept as KORVA$LOG. One without a dot is
    // taken to be flat already.
    sideTables_.insert(dot == std::string::npos ? q : flatten(q.substr(0, dot), q.substr(dot + 1)));
    touch();
}

bool Catalog::isSideTable(std::string_view flatUpperName) const {
    return sideTables_.count(std::string(flatUpperName)) != 0;
}

// ---- translator ----

namespace {

// Stands for the execution id's parameter until the binds are numbered.
constexpr char kExecutionMark[] = "\x01";

[[noreturn]] void unsupported(const std::string& what) {
    throw DbError(ora::kInvalidSql, "invalid SQL statement: " + what + " is not supported");
}

// Either a single token or, when group is set, a parenthesised list: tok is then the opening
// parenthesis and kids hold what lies inside. The closing parenthesis is not stored, so whoever
// emits a group writes both of them. Commas, keywords and operators found in a list therefore
// belong to that level and not to a sub-query or call within it.
struct Node {
    Token tok{TokenKind::Space, {}, 0};
    bool group = false;
    std::vector<Node> kids;
};

bool isTrivia(const Node& n) {
    return !n.group && (n.tok.kind == TokenKind::Space || n.tok.kind == TokenKind::Comment);
}
bool isWord(const Node& n, std::string_view w) { return !n.group && n.tok.isWord(w); }
bool isOp(const Node& n, std::string_view o) { return !n.group && n.tok.isOp(o); }

// Parentheses (sub-queries and calls included) and CASE nested deeper than
// this are refused: far above any real statement, far below what would
// exhaust the stack of the recursive translation.
constexpr int kMaxNesting = 200;

// Reads nodes until the parenthesis that closes this list, or to the end of the tokens at depth 0.
// The index i is shared with the recursive calls, so the outer list resumes right after the inner
// one. "F(A, (B))" becomes the node F and a group whose kids are A, the comma, a blank and a group
// holding B.
std::vector<Node> buildTree(const std::vector<Token>& toks, size_t& i, int depth) {
    std::vector<Node> out;
    int cases = 0;  // CASE still open in this list
    auto deeper = [&] {
        // An open CASE counts like a parenthesis although it makes no group: the later walks
        // recurse into CASE branches too, and the stack they use depends on both. A group opened
        // inside a CASE starts from depth + cases + 1 for the same reason.
        if (depth + cases > kMaxNesting)
            unsupported("nesting deeper than " + std::to_string(kMaxNesting) + " levels of parentheses or CASE");
    };
    while (i < toks.size()) {
        const Token& t = toks[i];
        if (t.isOp("(")) {
            Node g;
            g.tok = t;
            g.group = true;
            ++i;
            deeper();
            g.kids = buildTree(toks, i, depth + cases + 1);
            out.push_back(std::move(g));
            continue;
        }
        if (t.isOp(")")) {
            // Inside a group this closes the list and is consumed here. At depth 0 there is
            // nothing to close.
            if (depth > 0) {
                ++i;
                return out;
            }
            unsupported("an unbalanced ')'");
        }
        if (t.isWord("CASE")) {
            ++cases;
            deeper();
        } else if (t.isWord("END") && cases > 0) {
            --cases;
        }
        if (t.kind == TokenKind::String && (t.text.size() < 2 || t.text.back() != '\'' || (t.text.size() > 2 && false)))
            throw DbError(1756, "quoted string not properly terminated");
        if (t.kind == TokenKind::Comment && t.text.rfind("/*", 0) == 0 &&
            (t.text.size() < 4 || t.text.substr(t.text.size() - 2) != "*/"))
            throw DbError(1742, "comment not terminated properly");
        if (t.kind == TokenKind::QuotedIdent && (t.text.size() < 2 || t.text.back() != '"'))
            throw DbError(1740, "missing double quote in identifier");
        out.push_back(Node{t, false, {}});
        ++i;
    }
    // The tokens ran out inside a group.
    if (depth > 0) throw DbError(907, "missing right parenthesis");
    return out;
}

// Significant node indices of [b, e).
std::vector<size_t> sigIdx(const std::vector<Node>& s, size_t b, size_t e) {
    std::vector<size_t> r;
    for (size_t i = b; i < e; ++i)
        if (!isTrivia(s[i])) r.push_back(i);
    return r;
}

// Returns e when nothing but blanks and comments is left, so callers compare the result with e
// before they use it as an index.
size_t nextSig(const std::vector<Node>& s, size_t i, size_t e) {
    while (i < e && isTrivia(s[i])) ++i;
    return i;
}

// Words that must not be taken for an alias or for the name of a called function. Without IN here,
// "X IN (1, 2)" would be looked up as a function called IN, and without SET, "UPDATE T SET" would
// give the table the alias SET. Quoted identifiers are not keywords, whatever they spell.
bool isKeyword(const Node& n) {
    static const char* kw[] = {"SELECT",    "FROM",  "WHERE",   "AND",   "OR",       "NOT",    "ON",        "WHEN",
                               "THEN",      "ELSE",  "END",     "BY",    "SET",      "VALUES", "HAVING",    "RETURN",
                               "LIKE",      "IN",    "BETWEEN", "IS",    "DISTINCT", "ALL",    "CASE",      "UNIQUE",
                               "ESCAPE",    "AS",    "GROUP",   "ORDER", "UNION",    "MINUS",  "INTERSECT", "EXCEPT",
                               "JOIN",      "LEFT",  "RIGHT",   "INNER", "OUTER",    "FULL",   "CROSS",     "NATURAL",
                               "USING",     "INTO",  "NULL",    "ASC",   "DESC",     "NULLS",  "EXISTS",    "OVER",
                               "PARTITION", "WITH",  "CONNECT", "START", "PRIOR",    "FOR",    "UPDATE",    "DELETE",
                               "INSERT",    "LIMIT", "ANY",     "SOME",  "TABLE",    "OFFSET", "FETCH"};
    if (n.group || n.tok.kind != TokenKind::Ident) return false;
    for (const char* k : kw)
        if (n.tok.isWord(k)) return true;
    return false;
}

// Operators and keywords after which an operand starts.
bool startsOperandAfter(const Node& prev) {
    if (prev.group) return false;
    if (prev.tok.kind == TokenKind::Op) {
        static const char* ops[] = {
            ",", "=", "<>", "!=", "^=", "<", ">", "<=", ">=", "+", "-", "*", "/", "||", ":=", "=>"};
        for (const char* o : ops)
            if (prev.tok.text == o) return true;
        return false;
    }
    if (prev.tok.kind != TokenKind::Ident) return false;
    static const char* kw[] = {"SELECT",  "WHERE",    "AND", "OR",     "NOT",    "ON",     "WHEN",     "THEN",
                               "ELSE",    "BY",       "SET", "VALUES", "HAVING", "RETURN", "LIKE",     "IN",
                               "BETWEEN", "DISTINCT", "ALL", "CASE",   "UNIQUE", "ESCAPE", "RETURNING"};
    for (const char* k : kw)
        if (prev.tok.isWord(k)) return true;
    return false;
}

// Oracle's heading of an unnamed expression: its text upper-cased, blanks
// removed (literals keep their case).
std::string headingOf(const std::vector<Node>& s, size_t b, size_t e) {
    std::string r;
    bool prevWord = false;
    std::function<void(const std::vector<Node>&, size_t, size_t)> walk = [&](const std::vector<Node>& v, size_t x,
                                                                             size_t y) {
        for (size_t i = x; i < y; ++i) {
            const Node& n = v[i];
            if (isTrivia(n)) continue;
            if (n.group) {
                r += '(';
                prevWord = false;
                walk(n.kids, 0, n.kids.size());
                r += ')';
                prevWord = false;
            } else if (n.tok.kind == TokenKind::String || n.tok.kind == TokenKind::QuotedIdent) {
                r += n.tok.kind == TokenKind::QuotedIdent ? sql::unquote(n.tok.text) : std::string(n.tok.text);
            } else {
                bool word = n.tok.kind == TokenKind::Ident || n.tok.kind == TokenKind::Number;
                if (word && prevWord) r += ' ';
                r += upper(n.tok.text);
                prevWord = word;
                continue;
            }
            prevWord = false;
        }
    };
    walk(s, b, e);
    if (r.size() > 30) r.resize(30);  // Oracle cuts headings at 30 characters
    return r;
}

// The FROM items of one query block, linked to the block around it. It is used to find types and
// never to decide whether a column exists, so an item whose columns are unknown is no error.
// Parents live on the stack of the enclosing block() call, which outlasts the inner one.
struct Scope {
    struct Item {
        std::string alias;  // upper
        std::string table;  // flattened
        std::vector<ColumnInfo> cols;
        bool known = false;
    };
    std::vector<Item> items;
    const Scope* parent = nullptr;

    // Searches the innermost block first and then outwards, as a correlated sub-query resolves its
    // names. The qualifier may be the alias or the flattened table name; an empty one matches each
    // item, and the first column found wins. When nothing matches the type is Unknown, which makes
    // callers leave the value unconverted.
    OracleType column(const std::string& qualifier, const std::string& name) const {
        for (const Scope* sc = this; sc; sc = sc->parent) {
            for (const auto& it : sc->items) {
                if (!qualifier.empty() && it.alias != qualifier && it.table != qualifier) continue;
                for (const auto& c : it.cols)
                    if (c.name == name) return c.type;
            }
        }
        return {};
    }
};

// The return rule says how typeOf() types a call: a fixed type, the type of the first argument
// (MAX over a date is a date), or that of the third, which in DECODE is the first result.
struct FnInfo {
    const char* oracle;
    const char* sqlite;  // nullptr: special handling
    enum Ret { Same, Num, Text, Date, Arg1, Arg3, Unknown } ret;
};

// The unqualified functions that may be called. One with nullptr is written out by function() in a
// form of its own. A single-word call that is neither listed here nor registered as a routine is
// refused with an invalid identifier error, so a new function needs an entry here before
// statements can use it.
const FnInfo kFunctions[] = {
    {"COUNT", "COUNT", FnInfo::Num},
    {"SUM", "korva_sum", FnInfo::Num},
    {"AVG", "korva_avg", FnInfo::Num},
    {"MIN", "MIN", FnInfo::Arg1},
    {"MAX", "MAX", FnInfo::Arg1},
    {"COALESCE", "COALESCE", FnInfo::Arg1},
    {"NVL", "COALESCE", FnInfo::Arg1},
    {"NULLIF", "NULLIF", FnInfo::Arg1},
    {"ABS", "ABS", FnInfo::Num},
    {"ROW_NUMBER", "ROW_NUMBER", FnInfo::Num},
    {"RANK", "RANK", FnInfo::Num},
    {"DENSE_RANK", "DENSE_RANK", FnInfo::Num},
    {"LAG", "LAG", FnInfo::Arg1},
    {"LEAD", "LEAD", FnInfo::Arg1},
    {"FIRST_VALUE", "FIRST_VALUE", FnInfo::Arg1},
    {"LAST_VALUE", "LAST_VALUE", FnInfo::Arg1},
    {"WM_CONCAT", "korva_wm_concat", FnInfo::Text},
    {"TO_DATE", "korva_to_date", FnInfo::Date},
    {"TO_CHAR", "korva_to_char", FnInfo::Text},
    {"TO_NUMBER", "korva_to_number", FnInfo::Num},
    {"TRUNC", "korva_trunc", FnInfo::Arg1},
    {"ROUND", "korva_round", FnInfo::Arg1},
    {"ADD_MONTHS", "korva_add_months", FnInfo::Date},
    {"LAST_DAY", "korva_last_day", FnInfo::Date},
    {"MONTHS_BETWEEN", "korva_months_between", FnInfo::Num},
    {"RPAD", "korva_rpad", FnInfo::Text},
    {"LPAD", "korva_lpad", FnInfo::Text},
    {"SUBSTR", "korva_substr", FnInfo::Text},
    {"INSTR", "korva_instr", FnInfo::Num},
    {"UPPER", "korva_upper", FnInfo::Text},
    {"LOWER", "korva_lower", FnInfo::Text},
    {"INITCAP", "korva_initcap", FnInfo::Text},
    {"TRIM", "korva_trim", FnInfo::Text},
    {"LTRIM", "korva_ltrim", FnInfo::Text},
    {"RTRIM", "korva_rtrim", FnInfo::Text},
    {"REPLACE", "korva_replace", FnInfo::Text},
    {"LENGTH", "korva_length", FnInfo::Num},
    {"MOD", "korva_mod", FnInfo::Num},
    {"FLOOR", "korva_floor", FnInfo::Num},
    {"CEIL", "korva_ceil", FnInfo::Num},
    {"SIGN", "korva_sign", FnInfo::Num},
    {"POWER", "korva_power", FnInfo::Num},
    {"SQRT", "korva_sqrt", FnInfo::Num},
    {"GREATEST", "korva_greatest", FnInfo::Arg1},
    {"LEAST", "korva_least", FnInfo::Arg1},
    {"CHR", "korva_chr", FnInfo::Text},
    {"ASCII", "korva_ascii", FnInfo::Num},
    {"NVL2", nullptr, FnInfo::Unknown},
    {"DECODE", nullptr, FnInfo::Arg3},
    {"CAST", nullptr, FnInfo::Unknown},
    {"EXTRACT", nullptr, FnInfo::Num},
};

const FnInfo* findFunction(std::string_view upperName) {
    for (const auto& f : kFunctions)
        if (upperName == f.oracle) return &f;
    return nullptr;
}

// KORVA.PKG_KORVA.GET_EMPRESA becomes KORVA$PKG_KORVA$GET_EMPRESA, one name that SQLite can take
// as a function once it is quoted.
std::string flatRoutine(const std::string& qualifiedUpper) {
    std::string r = qualifiedUpper;
    std::replace(r.begin(), r.end(), '.', '$');
    return r;
}

// Holds the state of one statement: bind numbers, the NEXTVAL counter and two context flags. Use a
// new one for each statement, or numbers would carry over. The emitting methods return text or
// append it to out, and those that consume part of a list return the index of the next node. The
// const methods just measure or type a range, so calling them twice has no effect on the output.
class Emitter {
public:
    Emitter(const Catalog& cat, Translation& tr) : cat_(cat), tr_(tr) {}

    // ---- names ----

    struct Name {
        std::vector<std::string> parts;  // upper for plain identifiers, unquoted text for quoted ones
        std::vector<bool> quoted;
        size_t end = 0;  // node index after the chain
    };

    // Reads a chain such as KORVA.BOI.PESO. The dots must touch the names, as blanks are nodes of
    // their own and end the chain. For "T.*" it returns the part T with end at the dot. When no
    // name starts at i, parts is empty and end equals i, which callers test before they use parts.
    Name readName(const std::vector<Node>& s, size_t i, size_t e) const {
        Name n;
        while (i < e) {
            const Node& x = s[i];
            if (x.group || (x.tok.kind != TokenKind::Ident && x.tok.kind != TokenKind::QuotedIdent)) break;
            n.quoted.push_back(x.tok.kind == TokenKind::QuotedIdent);
            n.parts.push_back(n.quoted.back() ? sql::unquote(x.tok.text) : upper(x.tok.text));
            ++i;
            if (i + 1 < e && isOp(s[i], ".") && !s[i + 1].group &&
                (s[i + 1].tok.kind == TokenKind::Ident || s[i + 1].tok.kind == TokenKind::QuotedIdent)) {
                ++i;
                continue;
            }
            if (i + 1 < e && isOp(s[i], ".") && isOp(s[i + 1], "*")) break;  // t.* : leave ".*" to the caller
            break;
        }
        n.end = i;
        return n;
    }

    // Unquoted parts are returned as they are, in the upper case readName() gave them. Quoted ones
    // get their inner quotes doubled again, undoing what unquote() did.
    static std::string ident(const std::string& part, bool quoted) {
        if (!quoted) return part;
        std::string r = "\"";
        for (char c : part) {
            r += c;
            if (c == '"') r += '"';
        }
        return r + "\"";
    }

    // Joins the first count parts. A smaller count drops the tail: KORVA.SEQ_BOI.NEXTVAL with
    // count 2 gives the sequence name KORVA.SEQ_BOI.
    std::string qualified(const Name& n, size_t count) const {
        std::string r;
        for (size_t i = 0; i < count; ++i) r += (i ? "." : "") + n.parts[i];
        return r;
    }

    // A table reference: flattened and quoted. Returns the flat name.
    std::string tableName(const Name& n, std::string& out) const {
        if (n.parts.size() == 2 && !n.quoted[0] && cat_.isSchema(n.parts[0])) {
            std::string flat = Catalog::flatten(n.parts[0], n.parts[1]);
            out += flat == "DUAL" ? "DUAL" : ident(flat, true);
            return flat;
        }
        if (n.parts.size() == 1) {
            out += ident(n.parts[0], n.quoted[0]);
            return n.parts[0];
        }
        if (n.parts.size() == 2 && !n.quoted[0]) unsupported("the schema " + n.parts[0]);
        unsupported("the table name " + qualified(n, n.parts.size()));
    }

    // ---- binds ----

    std::string bind(const Token& t) {
        // Repeated names share one number whatever their case: ":ID" and ":id" both give ?1 and
        // leave a single entry in params. emplace leaves an existing entry alone, so the number
        // offered on that line counts just for a new name. Position n - 1 in params is therefore
        // the name behind ?n.
        std::string name = upper(bindName(t));
        auto [it, added] = bindNumbers_.emplace(name, tr_.params.size() + 1);
        if (added) tr_.params.push_back(std::move(name));
        return "?" + std::to_string(it->second);
    }

    // ---- operands ----

    // End of one primary starting at the significant node i (unary signs included).
    size_t primaryEnd(const std::vector<Node>& s, size_t i, size_t e) const {
        i = nextSig(s, i, e);
        while (i < e && (isOp(s[i], "-") || isOp(s[i], "+") || isWord(s[i], "PRIOR"))) i = nextSig(s, i + 1, e);
        if (i >= e) return e;
        const Node& n = s[i];
        if (n.group) return i + 1;
        if (isWord(n, "CASE")) {
            // Counts nested CASE words so that the END of an inner one does not close the outer
            // one. With "CASE WHEN A THEN CASE WHEN B THEN 1 END END" the depth goes 1, 2, 1, 0
            // and the range ends at the second END.
            int depth = 0;
            for (size_t j = i; j < e; ++j) {
                if (isWord(s[j], "CASE")) ++depth;
                if (isWord(s[j], "END") && --depth == 0) return j + 1;
            }
            throw DbError(905, "missing keyword: CASE without END");
        }
        // DATE '2020-01-31' is one value. DATE with no literal after it is treated as an ordinary
        // name below.
        if (isWord(n, "DATE")) {
            size_t j = nextSig(s, i + 1, e);
            if (j < e && !s[j].group && s[j].tok.kind == TokenKind::String) return j + 1;
        }
        if (!n.group && (n.tok.kind == TokenKind::Ident || n.tok.kind == TokenKind::QuotedIdent)) {
            // A name takes its argument list along, with or without blanks before it, and after
            // that an OVER with its window. "SUM(X) OVER (PARTITION BY Y)" must be one primary:
            // were it cut after the arguments, an operator behind the window would no longer be
            // seen as joining two values.
            Name nm = readName(s, i, e);
            size_t j = nm.end;
            if (j + 1 < e && isOp(s[j], ".") && isOp(s[j + 1], "*")) return j + 2;
            size_t k = nextSig(s, j, e);
            if (k < e && s[k].group) {
                j = k + 1;
                size_t o = nextSig(s, j, e);
                if (o < e && isWord(s[o], "OVER")) {
                    size_t g = nextSig(s, o + 1, e);
                    if (g < e && s[g].group) j = g + 1;
                }
            }
            return j;
        }
        return i + 1;
    }

    // An operand of || : primaries joined by * and /.
    size_t operandEnd(const std::vector<Node>& s, size_t i, size_t e) const {
        size_t j = primaryEnd(s, i, e);
        for (;;) {
            size_t k = nextSig(s, j, e);
            if (k < e && (isOp(s[k], "*") || isOp(s[k], "/"))) {
                j = primaryEnd(s, k + 1, e);
                continue;
            }
            return j;
        }
    }

    // ---- types ----

    std::vector<std::pair<size_t, size_t>> splitArgs(const std::vector<Node>& s, size_t b, size_t e) const {
        std::vector<std::pair<size_t, size_t>> r;
        size_t start = b;
        for (size_t i = b; i < e; ++i)
            if (isOp(s[i], ",")) {
                r.push_back({start, i});
                start = i + 1;
            }
        if (!sigIdx(s, start, e).empty() || !r.empty()) r.push_back({start, e});
        return r;
    }

    // Derives the Oracle type of an expression without emitting anything. Unknown is the answer
    // whenever the text does not settle it, such as for binds, sub-queries, comparisons and
    // unlisted calls, and callers then insert no conversion.
    OracleType typeOf(const std::vector<Node>& s, size_t b, size_t e, const Scope* scope) const {
        auto sig = sigIdx(s, b, e);
        if (sig.empty()) return {};
        // Top-level + and - decide before anything else.
        size_t pe = operandEnd(s, sig[0], e);
        size_t after = nextSig(s, pe, e);
        if (after < e) {
            if (isOp(s[after], "||")) return OracleType::varchar();
            if (isOp(s[after], "+") || isOp(s[after], "-")) {
                // For a date on the left, minus another date gives a number of days and other
                // arithmetic stays a date. With SYSDATE - 1 the right side is a number, so the
                // result is a date.
                OracleType left = typeOf(s, b, pe, scope);
                size_t re = operandEnd(s, after + 1, e);
                if (left.isDate()) {
                    OracleType right = typeOf(s, after + 1, re, scope);
                    return (isOp(s[after], "-") && right.isDate()) ? OracleType::number() : OracleType::date();
                }
                return OracleType::number();
            }
            return {};
        }
        // A product or quotient is a number of its own: typing it by its first
        // factor would read QTD * 1.5 over an integer column as an integer.
        if (nextSig(s, primaryEnd(s, sig[0], e), e) < pe) return OracleType::number();
        const Node& n = s[sig[0]];
        if (n.group) {
            auto inner = sigIdx(n.kids, 0, n.kids.size());
            // The type of a scalar sub-query is left unknown. Plain parentheses take the type of
            // what they enclose.
            if (!inner.empty() && isWord(n.kids[inner[0]], "SELECT")) return {};
            return typeOf(n.kids, 0, n.kids.size(), scope);
        }
        if (sig.size() > 1 && (isOp(n, "-") || isOp(n, "+"))) return OracleType::number();
        if (n.tok.kind == TokenKind::Number) return OracleType::number();
        if (n.tok.kind == TokenKind::String) return OracleType::varchar();
        if (isWord(n, "CASE")) {
            // A CASE has the type of its first THEN branch. A nested CASE inside that branch is
            // stepped over whole, so its own WHEN, ELSE or END does not cut the branch short.
            for (size_t i = sig[0]; i < e; ++i)
                if (isWord(s[i], "THEN")) {
                    size_t j = i + 1;
                    while (j < e && !isWord(s[j], "WHEN") && !isWord(s[j], "ELSE") && !isWord(s[j], "END")) {
                        if (isWord(s[j], "CASE"))
                            j = primaryEnd(s, j, e);
                        else
                            ++j;
                    }
                    return typeOf(s, i + 1, j, scope);
                }
            return {};
        }
        if (isWord(n, "DATE")) return OracleType::date();
        if (n.tok.kind != TokenKind::Ident && n.tok.kind != TokenKind::QuotedIdent) return {};
        Name nm = readName(s, sig[0], e);
        size_t k = nextSig(s, nm.end, e);
        bool call = k < e && s[k].group;
        // Quoted names are excluded, since "USER" in double quotes is a column and not the pseudo
        // column.
        if (nm.parts.size() == 1 && !nm.quoted[0]) {
            const std::string& w = nm.parts[0];
            if (w == "SYSDATE" || w == "SYSTIMESTAMP") return OracleType::date();
            if (w == "USER") return OracleType::varchar();
            if (w == "UID" || w == "ROWNUM") return OracleType::number();
            if (call) {
                const FnInfo* f = findFunction(w);
                if (!f) return {};
                const auto& kids = s[k].kids;
                auto args = splitArgs(kids, 0, kids.size());
                if (w == "CAST") {
                    // Rebuilds the target type from the nodes after AS, without blanks and
                    // comments: "NUMBER (10, 2)" is parsed as NUMBER(10,2). cast() does the same
                    // when it emits the call, so both see one type.
                    for (size_t i = 0; i < kids.size(); ++i)
                        if (isWord(kids[i], "AS")) {
                            std::string decl;
                            for (size_t j = i + 1; j < kids.size(); ++j)
                                if (!isTrivia(kids[j]))
                                    decl += kids[j].group ? "(" + headingOf(kids[j].kids, 0, kids[j].kids.size()) + ")"
                                                          : upper(kids[j].tok.text);
                            return OracleType::parse(decl);
                        }
                    return {};
                }
                if (w == "NVL2")
                    return args.size() > 1 ? typeOf(kids, args[1].first, args[1].second, scope) : OracleType{};
                switch (f->ret) {
                    case FnInfo::Num:
                        return OracleType::number();
                    case FnInfo::Text:
                        return OracleType::varchar();
                    case FnInfo::Date:
                        return OracleType::date();
                    case FnInfo::Arg1: {
                        if (args.empty()) return {};
                        OracleType t = typeOf(kids, args[0].first, args[0].second, scope);
                        // TRUNC and ROUND work on dates and on numbers. If the argument is not
                        // known to be a date, the result is a number, even for a text argument.
                        if ((w == "TRUNC" || w == "ROUND") && !t.isDate()) return OracleType::number();
                        return t;
                    }
                    case FnInfo::Arg3:
                        return args.size() > 2 ? typeOf(kids, args[2].first, args[2].second, scope) : OracleType{};
                    default:
                        return {};
                }
            }
        }
        if (call) return {};
        if (!scope) return {};
        if (nm.parts.size() == 1) return scope->column("", nm.parts[0]);
        if (nm.parts.size() == 2) return scope->column(nm.parts[0], nm.parts[1]);
        // The items of a Scope carry flattened table names, so schema and table are joined before
        // the lookup: KORVA.BOI.PESO looks for PESO in KORVA$BOI.
        if (nm.parts.size() == 3 && cat_.isSchema(nm.parts[0]))
            return scope->column(Catalog::flatten(nm.parts[0], nm.parts[1]), nm.parts[2]);
        return {};
    }

    // ---- expressions ----

    static bool isComparison(const Node& n) {
        for (const char* o : {"=", "<>", "!=", "^=", "<", ">", "<=", ">="})
            if (isOp(n, o)) return true;
        return false;
    }

    // The extent of one operand: a || chain, or primaries joined by + - * /.
    struct Operand {
        size_t end = 0;
        int terms = 1;  // primaries of an arithmetic chain
        bool concat = false;
        std::vector<std::pair<size_t, size_t>> parts;  // of a || chain
    };

    // "A + B * 2" gives three terms and an end after the 2; "A || '-' || B" gives three parts. The
    // run of * and / is measured first, to see whether a || follows it. If none does, counting
    // restarts at the first primary, so that products are counted as terms too.
    Operand operandAt(const std::vector<Node>& s, size_t i, size_t e, bool afterSign) const {
        Operand o;
        size_t oe = operandEnd(s, i, e);
        size_t k = nextSig(s, oe, e);
        if (k < e && isOp(s[k], "||")) {
            // Oracle gives || the same rank as + and -, working left to right, while SQLite binds
            // || tighter. The same text could thus mean two things, so it is refused and the
            // statement must say with parentheses which it wants.
            if (afterSign) unsupported("'||' mixed with '+' or '-' without parentheses");
            o.concat = true;
            o.parts.push_back({i, oe});
            o.end = oe;
            while (k < e && isOp(s[k], "||")) {
                size_t ob = nextSig(s, k + 1, e);
                size_t o2 = operandEnd(s, ob, e);
                o.parts.push_back({ob, o2});
                o.end = o2;
                k = nextSig(s, o2, e);
            }
            if (k < e && (isOp(s[k], "+") || isOp(s[k], "-")))
                unsupported("'||' mixed with '+' or '-' without parentheses");
            return o;
        }
        o.end = primaryEnd(s, i, e);
        for (;;) {
            k = nextSig(s, o.end, e);
            if (k < e && (isOp(s[k], "+") || isOp(s[k], "-") || isOp(s[k], "*") || isOp(s[k], "/"))) {
                o.end = primaryEnd(s, k + 1, e);
                ++o.terms;
                continue;
            }
            // Catches "A + B || C", where the || appears after the sum has begun. "A * B || C"
            // does not come here, since the product was taken as the first part of a || chain
            // above.
            if (k < e && isOp(s[k], "||") && o.terms > 1) unsupported("'||' mixed with '+' or '-' without parentheses");
            return o;
        }
    }

    // Emits an operand found by operandAt. Arithmetic runs through korva_add,
    // korva_sub, korva_mul and korva_div, whose results are the decimals they
    // stand for: sums and products of values with a few decimals compare,
    // floor and print as exact decimal arithmetic would.
    std::string value(const std::vector<Node>& s, size_t b, const Operand& o, const Scope* scope) {
        if (o.concat) {
            std::string out = "korva_cat(";
            for (size_t x = 0; x < o.parts.size(); ++x) {
                if (x) out += ", ";
                std::string v = expr(s, o.parts[x].first, o.parts[x].second, scope);
                // A date joined to text is first turned into text. This needs a known type, so a
                // date that comes from a bind or a sub-query is passed as it is.
                if (typeOf(s, o.parts[x].first, o.parts[x].second, scope).isDate()) v = "korva_date_text(" + v + ")";
                out += v;
            }
            return out + ")";
        }
        if (o.terms > 1) return arithmetic(s, b, o.end, scope);
        return expr(s, b, o.end, scope);
    }

    // Primaries joined by + - * / as calls: * and / bind first, left to right.
    std::string arithmetic(const std::vector<Node>& s, size_t b, size_t e, const Scope* scope) {
        std::vector<std::string> terms, ops;
        for (size_t p = b;;) {
            size_t pe = primaryEnd(s, p, e);
            // "A +" leaves an empty range after the sign. It must be caught here, or the call
            // would be written with an empty argument.
            if (nextSig(s, p, pe) >= pe) throw DbError(936, "missing expression");
            terms.push_back(expr(s, p, pe, scope));
            size_t k = nextSig(s, pe, e);
            if (k >= e) break;
            ops.emplace_back(s[k].tok.text);
            p = k + 1;
        }
        // f(f(a, b), c) written front to back: nesting by copying the text
        // made long chains quadratic.
        auto chain = [](std::vector<std::string>& xs, const std::vector<std::string>& fs) {
            std::string out;
            for (auto f = fs.rbegin(); f != fs.rend(); ++f) out += *f;
            out += xs[0];
            for (size_t x = 1; x < xs.size(); ++x) {
                out += ", ";
                out += xs[x];
                out += ')';
            }
            return out;
        };
        auto fn = [](const std::string& op) {
            return op == "+" ? "korva_add(" : op == "-" ? "korva_sub(" : op == "*" ? "korva_mul(" : "korva_div(";
        };
        // factors holds the product being read. A + or - closes it into sums and starts a new one,
        // which is what lets * and / bind first. A product of one factor has no function names,
        // and chain() returns it unchanged.
        std::vector<std::string> sums, sumFns, factors{std::move(terms[0])}, productFns;
        for (size_t x = 0; x < ops.size(); ++x) {
            if (ops[x] == "*" || ops[x] == "/") {
                productFns.emplace_back(fn(ops[x]));
                factors.push_back(std::move(terms[x + 1]));
                continue;
            }
            sums.push_back(chain(factors, productFns));
            sumFns.emplace_back(fn(ops[x]));
            factors.clear();
            productFns.clear();
            factors.push_back(std::move(terms[x + 1]));
        }
        sums.push_back(chain(factors, productFns));
        return chain(sums, sumFns);
    }

    // Walks a range and emits it. Blanks and comments are copied; at the start of an operand a
    // whole comparison or chain is taken at once, and other nodes go through token() one by one.
    // prevSig, the last node consumed that is not a blank or comment, is what tells where an
    // operand starts, so a branch that consumes nodes must set it.
    std::string expr(const std::vector<Node>& s, size_t b, size_t e, const Scope* scope) {
        std::string out;
        size_t i = b;
        const Node* prevSig = nullptr;
        while (i < e) {
            const Node& n = s[i];
            if (isTrivia(n)) {
                out += n.tok.text;
                ++i;
                continue;
            }
            // ORDER BY inside a window or at the end of a query block.
            if (isWord(n, "ORDER")) {
                size_t j = nextSig(s, i + 1, e);
                if (j < e && isWord(s[j], "BY")) {
                    // orderBy() consumes the rest of the range, the window frame included, so
                    // nothing remains for the loop.
                    out += "ORDER BY";
                    out += orderBy(s, j + 1, e, scope);
                    return out;
                }
            }
            // At an operand start: a comparison (number against text reads the
            // text as a number), a || chain, or an arithmetic chain.
            if (!prevSig || startsOperandAfter(*prevSig)) {
                const bool afterSign = prevSig && (isOp(*prevSig, "+") || isOp(*prevSig, "-"));
                Operand left = operandAt(s, i, e, afterSign);
                size_t k = nextSig(s, left.end, e);
                if (k < e && isComparison(s[k])) {
                    size_t rb = nextSig(s, k + 1, e);
                    // ANY, ALL and SOME after a comparison are not values. The left side is then
                    // emitted by the code below and the quantifier by token().
                    if (rb < e && !isWord(s[rb], "ANY") && !isWord(s[rb], "ALL") && !isWord(s[rb], "SOME")) {
                        Operand right = operandAt(s, rb, e, false);
                        // With CODE declared VARCHAR2(10), "CODE = 5" becomes korva_num(CODE) = 5.
                        // Left alone, SQLite would not take the text '05' as equal to the number
                        // 5, while Oracle converts the text. Both types must be known: a bind has
                        // none, so "CODE = :X" is emitted without a conversion.
                        OracleType lt = typeOf(s, i, left.end, scope), rt = typeOf(s, rb, right.end, scope);
                        std::string l = value(s, i, left, scope), r = value(s, rb, right, scope);
                        if (lt.isNumber() && rt.isText())
                            r = "korva_num(" + r + ")";
                        else if (lt.isText() && rt.isNumber())
                            l = "korva_num(" + l + ")";
                        out += l;
                        // The nodes between the operands and the operator are blanks and comments,
                        // which are copied so the layout survives.
                        for (size_t x = left.end; x < k; ++x) out += s[x].tok.text;
                        out += isOp(s[k], "^=") ? std::string("<>") : std::string(s[k].tok.text);
                        for (size_t x = k + 1; x < rb; ++x) out += s[x].tok.text;
                        out += r;
                        // Points at the end of the right operand, so that a following AND or OR is
                        // seen as a word and the operand after it is examined afresh.
                        prevSig = &s[right.end - 1];
                        i = right.end;
                        continue;
                    }
                }
                if (left.concat || left.terms > 1) {
                    out += value(s, i, left, scope);
                    prevSig = &s[left.end - 1];
                    i = left.end;
                    continue;
                }
            }
            i = token(s, i, e, scope, out);
            prevSig = &s[i - 1];
        }
        return out;
    }

    // Emits the node at i (a name chain, a call, a group, a literal...); returns the next index.
    size_t token(const std::vector<Node>& s, size_t i, size_t e, const Scope* scope, std::string& out) {
        const Node& n = s[i];
        if (n.group) {
            out += "(" + group(n, scope) + ")";
            return i + 1;
        }
        switch (n.tok.kind) {
            case TokenKind::String:
                // Oracle treats an empty string as NULL, and SQLite does not.
                out += n.tok.text == "''" ? std::string("NULL") : std::string(n.tok.text);
                return i + 1;
            case TokenKind::Bind:
                out += bind(n.tok);
                return i + 1;
            case TokenKind::Colon2:
                out += ":";
                return i + 1;
            case TokenKind::Number:
                out += n.tok.text;
                return i + 1;
            case TokenKind::Op:
                // Reached for a division that was not taken in as part of an arithmetic chain. The
                // factor 1.0 forces floating-point division, as SQLite would otherwise compute 7 /
                // 2 as 3.
                if (n.tok.text == "/") {
                    size_t rb = nextSig(s, i + 1, e);
                    size_t re = primaryEnd(s, rb, e);
                    out += "* 1.0 / korva_nz(" + expr(s, rb, re, scope) + ")";
                    return re;
                }
                if (n.tok.text == "^=") {
                    out += "<>";
                    return i + 1;
                }
                out += n.tok.text;
                return i + 1;
            case TokenKind::Ident:
            case TokenKind::QuotedIdent:
                return name(s, i, e, scope, out);
            default:
                out += n.tok.text;
                return i + 1;
        }
    }

    // A parenthesised SELECT is translated as a query with the current scope as its parent, which
    // is what makes correlated columns resolvable. Other contents are an expression or a list,
    // where commas pass through as operators.
    std::string group(const Node& g, const Scope* scope) {
        auto sig = sigIdx(g.kids, 0, g.kids.size());
        if (sig.size() == 1 && isOp(g.kids[sig[0]], "+")) unsupported("the outer-join marker (+)");
        if (!sig.empty() && (isWord(g.kids[sig[0]], "SELECT") || isWord(g.kids[sig[0]], "WITH")))
            return query(g.kids, 0, g.kids.size(), scope, nullptr);
        return expr(g.kids, 0, g.kids.size(), scope);
    }

    std::string args(const Node& g, const Scope* scope) { return "(" + expr(g.kids, 0, g.kids.size(), scope) + ")"; }

    // The order of the tests matters: sequences, registered routines, names with a schema,
    // built-in functions, pseudo columns, and last a plain name copied as it stands. A routine
    // must be tried before the schema test, since KORVA.SOMETHING could be either one, and a table
    // name followed by nothing looks just like a function called without parentheses.
    size_t name(const std::vector<Node>& s, size_t i, size_t e, const Scope* scope, std::string& out) {
        Name nm = readName(s, i, e);
        size_t k = nextSig(s, nm.end, e);
        const bool call = k < e && s[k].group;
        const std::string& last = nm.parts.back();
        // KORVA.SEQ_BOI.NEXTVAL becomes korva_nextval('KORVA.SEQ_BOI', 0, mark), where 0 numbers
        // the first such reference in the statement and the mark later becomes a parameter. The
        // name needs at least two parts, so a column called NEXTVAL on its own is left alone.
        if (nm.parts.size() >= 2 && !nm.quoted.back() && (last == "NEXTVAL" || last == "CURRVAL")) {
            const std::string seq = sql::quoteLiteral(qualified(nm, nm.parts.size() - 1));
            if (last == "CURRVAL") {
                out += "korva_currval(" + seq + ")";
                return nm.end;
            }
            // Numbered references and the execution's id: one value per row.
            out += "korva_nextval(" + seq + ", " + std::to_string(nextvalRefs_++) + ", " + kExecutionMark + ")";
            return nm.end;
        }
        if (nm.parts.size() >= 2 || (nm.parts.size() == 1 && !nm.quoted[0])) {
            std::string q = qualified(nm, nm.parts.size());
            // A built-in wins over a routine registered under the same single-word name. A
            // qualified name cannot be a built-in, so it goes straight to the registry.
            if (nm.parts.size() >= 2 || !findFunction(q)) {
                if (const Routine* r = Routines::find(q)) {
                    if (r->kind != Routine::Kind::Function) unsupported("calling the procedure " + q + " in SQL");
                    out += ident(flatRoutine(r->name), true);
                    if (call) {
                        out += args(s[k], scope);
                        return k + 1;
                    }
                    // Oracle lets a function without arguments be written bare, but SQLite would
                    // read that as a column.
                    out += "()";
                    return nm.end;
                }
            }
        }
        if (nm.parts.size() >= 2 && !nm.quoted[0] && cat_.isSchema(nm.parts[0])) {
            if (nm.parts.size() == 2) {
                // A call with a schema that reached this line is not registered, and treating its
                // name as a table would give a puzzling error from SQLite. In the column list of
                // an INSERT a following group is no argument list, so the test is off there.
                if (call && !tableContext_) unsupported("the function " + qualified(nm, 2) + " (not registered)");
                tableName(nm, out);
                return nm.end;
            }
            std::string flat = Catalog::flatten(nm.parts[0], nm.parts[1]);
            // A three-part name is a column when the catalog knows the table: KORVA.BOI.PESO
            // becomes "KORVA$BOI".PESO. If it does not, the name is most likely a package member,
            // hence the error about an undeclared identifier.
            if (nm.parts.size() == 3 && cat_.table(flat)) {
                out += ident(flat, true) + "." + ident(nm.parts[2], nm.quoted[2]);
                return nm.end;
            }
            throw DbError(ora::kUnknownRoutine, "identifier '" + qualified(nm, nm.parts.size()) + "' must be declared");
        }
        if (nm.parts.size() == 1 && !nm.quoted[0]) {
            const std::string& w = nm.parts[0];
            // Keywords are excluded so that IN (...), VALUES (...) or EXISTS (...) come through as
            // a word followed by a group.
            if (call && !isKeyword(s[i]) && !tableContext_) return function(w, s, k, scope, out);
            if (w == "SYSDATE" || w == "SYSTIMESTAMP") {
                out += "korva_sysdate()";
                return nm.end;
            }
            if (w == "USER") {
                out += "korva_user()";
                return nm.end;
            }
            if (w == "UID") {
                out += "korva_uid()";
                return nm.end;
            }
            if (w == "ROWNUM") {
                // SQLite allows no window function in WHERE, so ROW_NUMBER() cannot stand in for
                // ROWNUM there. block() takes the simple limits out before it translates the
                // conditions; what still arrives here has no translation.
                if (inWhere_) unsupported("ROWNUM in this condition");
                out += "(ROW_NUMBER() OVER ())";
                return nm.end;
            }
            if (w == "MINUS") {
                out += "EXCEPT";
                return nm.end;
            }
            if (w == "CONNECT" || w == "PRIOR" || w == "MERGE" || w == "FETCH") unsupported(w);
            if (w == "DATE") {
                size_t j = nextSig(s, i + 1, e);
                // Without a literal after it, DATE is a column or type name and falls through to
                // the plain copy below.
                if (j < e && !s[j].group && s[j].tok.kind == TokenKind::String) {
                    out += "korva_to_date(" + std::string(s[j].tok.text) + ", 'YYYY-MM-DD')";
                    return j + 1;
                }
            }
        }
        for (size_t p = 0; p < nm.parts.size(); ++p) out += (p ? "." : "") + ident(nm.parts[p], nm.quoted[p]);
        return nm.end;
    }

    // Emits a call of a built-in. k is the index of the argument group, and the result is the
    // index after the last node used: k + 1, or one past the window when OVER follows. arg(x)
    // translates an argument anew each time it is called, so it should run once per argument or
    // the work grows with the nesting.
    size_t function(const std::string& w, const std::vector<Node>& s, size_t k, const Scope* scope, std::string& out) {
        const FnInfo* f = findFunction(w);
        if (!f) throw DbError(ora::kInvalidIdentifier, "\"" + w + "\": invalid identifier (unknown function)");
        const Node& g = s[k];
        auto a = splitArgs(g.kids, 0, g.kids.size());
        auto arg = [&](size_t x) { return expr(g.kids, a[x].first, a[x].second, scope); };
        // COALESCE accepts more than two arguments, so the count has to be checked here for NVL to
        // behave like Oracle's.
        if (w == "NVL" && a.size() != 2) throw DbError(909, "invalid number of arguments");
        if (w == "DECODE") {
            if (a.size() < 3) throw DbError(938, "not enough arguments for function");
            // DECODE(X, 1, 'A', 'B') becomes (CASE WHEN (X) IS (1) THEN 'A' ELSE 'B' END). IS is
            // used because DECODE matches NULL with NULL, which = does not. After the pairs, one
            // argument left over is the default; without it the CASE yields NULL, as DECODE does.
            std::string subject = arg(0);
            out += "(CASE";
            size_t x = 1;
            for (; x + 1 < a.size(); x += 2) out += " WHEN (" + subject + ") IS (" + arg(x) + ") THEN " + arg(x + 1);
            if (x < a.size()) out += " ELSE " + arg(x);
            out += " END)";
            return k + 1;
        }
        if (w == "NVL2") {
            if (a.size() != 3) throw DbError(909, "invalid number of arguments");
            out += "(CASE WHEN (" + arg(0) + ") IS NOT NULL THEN " + arg(1) + " ELSE " + arg(2) + " END)";
            return k + 1;
        }
        if (w == "CAST") return cast(g, scope, out, k);
        if (w == "EXTRACT") {
            auto sg = sigIdx(g.kids, 0, g.kids.size());
            // EXTRACT(YEAR FROM D) has the field first and FROM second, and the remaining nodes
            // are the source. The field name is passed as text: korva_extract('YEAR', D).
            if (sg.size() < 3 || !isWord(g.kids[sg[1]], "FROM")) unsupported("this form of EXTRACT");
            out += "korva_extract('" + upper(g.kids[sg[0]].tok.text) + "', " +
                   expr(g.kids, sg[2], g.kids.size(), scope) + ")";
            return k + 1;
        }
        if (w == "TRIM") {
            // The forms with LEADING, TRAILING or a character before FROM have no comma-separated
            // arguments that korva_trim could take.
            for (const auto& kid : g.kids)
                if (isWord(kid, "FROM")) unsupported("TRIM(... FROM ...)");
        }
        if (w == "MAX" && a.size() == 1) {
            auto as = sigIdx(g.kids, 0, g.kids.size());
            size_t o = nextSig(s, k + 1, s.size());
            if (as.size() == 1 && isWord(g.kids[as[0]], "ROWNUM") && o < s.size() && isWord(s[o], "OVER")) {
                // MAX(ROWNUM) OVER (): the number of rows (windows do not nest here).
                size_t gg = nextSig(s, o + 1, s.size());
                if (gg < s.size() && s[gg].group && sigIdx(s[gg].kids, 0, s[gg].kids.size()).empty()) {
                    out += "COUNT(*) OVER ()";
                    return gg + 1;
                }
                unsupported("MAX(ROWNUM) over a window that is not empty");
            }
        }
        // A date without a format gets the same default text as a date in a || chain.
        if (w == "TO_CHAR" && a.size() == 1 && typeOf(g.kids, a[0].first, a[0].second, scope).isDate()) {
            out += "korva_date_text(" + arg(0) + ")";
            return k + 1;
        }
        if (w == "WM_CONCAT") {
            // DISTINCT passes through: group_concat(DISTINCT x) joins with ','.
            out += "GROUP_CONCAT" + args(g, scope);
        } else {
            out += f->sqlite;
            out += args(g, scope);
        }
        // The window is translated by expr(), so an ORDER BY inside it gets Oracle's placing of
        // NULLs. The search runs to the end of the list rather than to the caller's range.
        size_t o = nextSig(s, k + 1, s.size());
        if (o < s.size() && isWord(s[o], "OVER")) {
            size_t gg = nextSig(s, o + 1, s.size());
            if (gg < s.size() && s[gg].group) {
                out += " OVER (" + expr(s[gg].kids, 0, s[gg].kids.size(), scope) + ")";
                return gg + 1;
            }
        }
        return k + 1;
    }

    // Blanks aside, CAST(X AS NUMBER(10,2)) gives korva_as_number(X, 2), and CAST(X AS
    // VARCHAR2(20)) gives korva_as_text(X, 20). A text type without a length passes 4000, and a
    // number without a scale passes -1, the value OracleType uses for "not given". SQLite's own
    // CAST is avoided because it ignores length and scale.
    size_t cast(const Node& g, const Scope* scope, std::string& out, size_t k) {
        size_t as = g.kids.size();
        for (size_t i = 0; i < g.kids.size(); ++i)
            if (isWord(g.kids[i], "AS")) as = i;
        if (as == g.kids.size()) throw DbError(905, "missing keyword AS in CAST");
        std::string decl;
        for (size_t j = as + 1; j < g.kids.size(); ++j)
            if (!isTrivia(g.kids[j]))
                decl += g.kids[j].group ? "(" + headingOf(g.kids[j].kids, 0, g.kids[j].kids.size()) + ")"
                                        : upper(g.kids[j].tok.text);
        OracleType t = OracleType::parse(decl);
        std::string v = expr(g.kids, 0, as, scope);
        if (t.isText()) {
            if (typeOf(g.kids, 0, as, scope).isDate()) v = "korva_date_text(" + v + ")";
            out += "korva_as_text(" + v + ", " + std::to_string(t.precision > 0 ? t.precision : 4000) + ")";
        } else if (t.isNumber()) {
            out += "korva_as_number(" + v + ", " + std::to_string(t.scale) + ")";
        } else if (t.isDate()) {
            out += "korva_as_date(" + v + ")";
        } else {
            unsupported("CAST to " + decl);
        }
        return k + 1;
    }

    // Oracle puts NULLs last in ascending order and first in descending order, and SQLite does the
    // opposite, so the placing is written out: "A DESC, B" becomes A DESC NULLS FIRST, B NULLS
    // LAST. An item that already says NULLS FIRST or NULLS LAST is left as it is.
    std::string orderBy(const std::vector<Node>& s, size_t b, size_t e, const Scope* scope) {
        std::string out;
        size_t start = b;
        auto item = [&](size_t x, size_t y) {
            auto sig = sigIdx(s, x, y);
            if (sig.empty()) {
                for (size_t i = x; i < y; ++i) out += s[i].tok.text;
                return;
            }
            bool hasNulls = false, desc = false;
            for (size_t i : sig)
                if (isWord(s[i], "NULLS")) hasNulls = true;
            // DESC can be trusted as the direction just when it ends the item. One inside a
            // sub-query or window lies in a group and is not seen here.
            if (isWord(s[sig.back()], "DESC")) desc = true;
            size_t lastSig = sig.back() + 1;
            // The item is emitted up to its last significant node and the trailing blanks and
            // comments come after the NULLS clause. In the other order a trailing "--" comment
            // would swallow the clause.
            out += expr(s, x, lastSig, scope);
            if (!hasNulls) out += desc ? " NULLS FIRST" : " NULLS LAST";
            for (size_t i = lastSig; i < y; ++i) out += s[i].tok.text;
        };
        // A window's frame ("ROWS BETWEEN ...") follows the last item.
        size_t frame = b;
        while (frame < e && !isWord(s[frame], "ROWS") && !isWord(s[frame], "RANGE")) ++frame;
        for (size_t i = b; i < frame; ++i) {
            if (isOp(s[i], ",")) {
                item(start, i);
                out += ",";
                start = i + 1;
            }
        }
        item(start, frame);
        // The frame holds commas or sort directions of no item, so it goes through expr() and gets
        // no NULLS clause.
        if (frame < e) out += " " + expr(s, frame, e, scope);
        return out;
    }

    // ---- queries ----

    // An aggregate or analytic call in [b, e), nested calls included
    // (sub-queries have their own).
    static bool hasAggregate(const std::vector<Node>& s, size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            const Node& n = s[i];
            if (n.group) {
                auto sg = sigIdx(n.kids, 0, n.kids.size());
                if (!sg.empty() && isWord(n.kids[sg[0]], "SELECT")) continue;
                if (hasAggregate(n.kids, 0, n.kids.size())) return true;
                continue;
            }
            for (const char* w : {"COUNT", "SUM", "MAX", "MIN", "AVG", "WM_CONCAT", "ROW_NUMBER", "RANK", "DENSE_RANK"})
                if (isWord(n, w) && nextSig(s, i + 1, e) < e && s[nextSig(s, i + 1, e)].group) return true;
        }
        return false;
    }

    // Top-level keyword positions in [b, e).
    size_t findWord(const std::vector<Node>& s, size_t b, size_t e, std::string_view w) const {
        for (size_t i = b; i < e; ++i)
            if (isWord(s[i], w)) return i;
        return e;
    }

    // The loop runs to i == e inclusive, so that the last block is handled by the same code as
    // those before a set operator. cols is filled by the first block and passed as nullptr to
    // later ones, since the first names the result in Oracle and in SQLite.
    std::string query(const std::vector<Node>& s, size_t b, size_t e, const Scope* outer,
                      std::vector<ColumnInfo>* cols) {
        // Split at set operators; the first block names and types the columns.
        std::string out;
        size_t start = b;
        bool first = true;
        for (size_t i = b; i <= e; ++i) {
            bool setOp = i < e && (isWord(s[i], "UNION") || isWord(s[i], "MINUS") || isWord(s[i], "INTERSECT") ||
                                   isWord(s[i], "EXCEPT"));
            if (i == e || setOp) {
                auto sig = sigIdx(s, start, i);
                // SQLite does not accept a parenthesised SELECT as a branch of UNION and the like,
                // so "(SELECT ...)" is wrapped as SELECT * FROM (SELECT ...). The column types are
                // not collected in this form.
                if (!sig.empty() && s[sig[0]].group && sig.size() == 1) {
                    out += "SELECT * FROM (" + group(s[sig[0]], outer) + ")";
                } else {
                    out += block(s, start, i, outer, first ? cols : nullptr);
                }
                first = false;
                if (i < e) {
                    out += isWord(s[i], "MINUS") ? "EXCEPT" : upper(s[i].tok.text);
                    start = i + 1;
                    size_t j = nextSig(s, start, e);
                    if (j < e && isWord(s[j], "ALL")) {
                        // ALL is taken here because the next block must begin with SELECT, or
                        // block() would refuse it.
                        for (size_t x = start; x <= j; ++x) out += isTrivia(s[x]) ? std::string(s[x].tok.text) : "ALL";
                        start = j + 1;
                    }
                }
            }
        }
        return out;
    }

    // Translates one SELECT. The FROM clause comes first although it is written later, because the
    // scope it fills is needed to type the select list. Binds are numbered as they are met, so a
    // bind in a FROM sub-query gets a lower number than one in the select list before it.
    std::string block(const std::vector<Node>& s, size_t b, size_t e, const Scope* outer,
                      std::vector<ColumnInfo>* cols) {
        auto sig = sigIdx(s, b, e);
        if (sig.empty() || !isWord(s[sig[0]], "SELECT")) {
            if (!sig.empty() && isWord(s[sig[0]], "WITH")) unsupported("WITH");
            throw DbError(928, "missing SELECT keyword");
        }
        size_t sel = sig[0];
        // A FROM within EXTRACT or a sub-query is in a group, so this is the block's own. Without
        // a FROM clause from equals e, and the searches that start there come back empty as well.
        size_t from = findWord(s, sel, e, "FROM");
        size_t where = findWord(s, from, e, "WHERE");
        size_t groupBy = findWord(s, from, e, "GROUP");
        size_t having = findWord(s, from, e, "HAVING");
        size_t order = findWord(s, from, e, "ORDER");
        for (const char* w : {"CONNECT", "START", "FOR"}) {
            size_t p = findWord(s, from, e, w);
            if (p < e) unsupported(std::string(w) + (std::string(w) == "FOR" ? " UPDATE" : " BY"));
        }
        size_t fromEnd = std::min({where, groupBy, having, order, e});
        Scope scope;
        scope.parent = outer;
        std::string fromText;
        // Sub-queries in FROM are given outer rather than this scope: they cannot refer to their
        // sibling items.
        if (from < e) fromText = fromClause(s, from + 1, fromEnd, scope, outer);

        // Select list.
        std::string out;
        for (size_t i = b; i < sel; ++i) out += s[i].tok.text;
        out += "SELECT";
        size_t li = sel + 1;
        size_t q = nextSig(s, li, from);
        bool distinct = false;
        if (q < from && (isWord(s[q], "DISTINCT") || isWord(s[q], "UNIQUE") || isWord(s[q], "ALL"))) {
            // UNIQUE is Oracle's older word for DISTINCT, which SQLite does not know.
            distinct = !isWord(s[q], "ALL");
            for (size_t x = li; x < q; ++x) out += s[x].tok.text;
            out += distinct ? "DISTINCT" : "ALL";
            li = q + 1;
        }
        bool aggregate = false;
        std::vector<ColumnInfo> outCols;
        bool colsKnown = true;
        size_t start = li;
        // Emits one select item and adds its name and type to outCols. There are four shapes: a
        // star, a qualified star, an expression with an alias, and one without, which may need a
        // heading. An empty range means a stray comma or an empty select list.
        auto item = [&](size_t x, size_t y) {
            auto is = sigIdx(s, x, y);
            if (is.empty()) throw DbError(936, "missing expression");
            for (size_t i : is)
                if (isWord(s[i], "COUNT") || isWord(s[i], "SUM") || isWord(s[i], "MAX") || isWord(s[i], "MIN") ||
                    isWord(s[i], "AVG") || isWord(s[i], "WM_CONCAT"))
                    aggregate = true;
            // "*" and "t.*"
            if (is.size() == 1 && isOp(s[is[0]], "*")) {
                for (size_t i = x; i < y; ++i) out += s[i].tok.text;
                for (const auto& it : scope.items) {
                    // One item with unknown columns spoils the whole list, since the positions of
                    // the columns after it could not be told.
                    if (!it.known) colsKnown = false;
                    outCols.insert(outCols.end(), it.cols.begin(), it.cols.end());
                }
                return;
            }
            if (is.size() == 3 && isOp(s[is[1]], ".") && isOp(s[is[2]], "*")) {
                Name nm = readName(s, is[0], y);
                if (nm.parts.empty()) unsupported("'.*' after something that is not a table name");
                std::string alias = nm.parts[0];
                for (size_t i = x; i < is[0]; ++i) out += s[i].tok.text;
                bool found = false;
                // Looks the qualifier up by alias and by table name. If it matches no item, the
                // text is still emitted, and just the column information is given up.
                for (const auto& it : scope.items)
                    if (it.alias == alias || it.table == alias) {
                        found = true;
                        if (!it.known) colsKnown = false;
                        outCols.insert(outCols.end(), it.cols.begin(), it.cols.end());
                    }
                if (!found) colsKnown = false;
                out += ident(alias, nm.quoted[0]) + ".*";
                for (size_t i = is[2] + 1; i < y; ++i) out += s[i].tok.text;
                return;
            }
            // Alias: a trailing identifier after AS or after a complete operand.
            size_t exprEnd = y;
            std::string alias;
            bool aliasQuoted = false;
            // In "PESO * 2 TOTAL" the last word follows a number, so TOTAL is the alias. In "A +
            // B" the word before the last is an operator, so B is part of the expression, and in
            // "T.PESO" the dot rules PESO out.
            const Node& lastN = s[is.back()];
            if (is.size() >= 2 && !lastN.group &&
                (lastN.tok.kind == TokenKind::QuotedIdent ||
                 (lastN.tok.kind == TokenKind::Ident && !isKeyword(lastN))) &&
                !isOp(s[is[is.size() - 2]], ".")) {
                size_t prev = is[is.size() - 2];
                bool afterAs = isWord(s[prev], "AS");
                const Node& pn = s[prev];
                // END and NULL are keywords that complete a value, so "CASE ... END X" and "NULL
                // X" have the alias X. After other keywords the last word is still part of the
                // expression.
                bool prevEndsOperand = pn.group || pn.tok.kind == TokenKind::String ||
                                       pn.tok.kind == TokenKind::Number || pn.tok.kind == TokenKind::Bind ||
                                       pn.tok.kind == TokenKind::QuotedIdent ||
                                       (pn.tok.kind == TokenKind::Ident &&
                                        (!isKeyword(pn) || pn.tok.isWord("END") || pn.tok.isWord("NULL")));
                if (afterAs || prevEndsOperand) {
                    aliasQuoted = lastN.tok.kind == TokenKind::QuotedIdent;
                    alias = aliasQuoted ? sql::unquote(lastN.tok.text) : upper(lastN.tok.text);
                    // With AS the expression ends before that word; without it, right before the
                    // alias.
                    exprEnd = afterAs ? prev : is.back();
                }
            }
            OracleType t = typeOf(s, x, exprEnd, &scope);
            // Translated once: a second pass per level made nested subqueries
            // exponential. Without an alias, trailing trivia is copied as text.
            const size_t lastIdx = is.back() + 1;
            std::string e2 = expr(s, x, alias.empty() ? lastIdx : exprEnd, &scope);
            if (!alias.empty()) {
                out += e2;
                if (exprEnd < is.back() && isWord(s[exprEnd], "AS")) out += "AS";
                // keep what lay between the expression and the alias
                for (size_t i = exprEnd + (isWord(s[exprEnd], "AS") ? 1 : 0); i < is.back(); ++i) out += s[i].tok.text;
                // The alias is quoted even if the source did not quote it. That fixes the
                // upper-case heading Oracle would give and lets words that SQLite reserves serve
                // as aliases.
                out += ident(alias, true);
                for (size_t i = is.back() + 1; i < y; ++i) out += s[i].tok.text;
                outCols.push_back({alias, t});
                return;
            }
            Name nm = (s[is[0]].group ||
                       (s[is[0]].tok.kind != TokenKind::Ident && s[is[0]].tok.kind != TokenKind::QuotedIdent))
                          ? Name{}
                          : readName(s, is[0], y);
            // A bare column keeps its own name as heading. SYSDATE, ROWNUM and routines called
            // without parentheses look like columns but are emitted as calls, whose heading in
            // SQLite would be the translated text, so they are excluded and get a heading below.
            bool plainColumn = !nm.parts.empty() && nm.end == is.back() + 1 &&
                               !(nm.parts.size() == 1 && !nm.quoted[0] &&
                                 (nm.parts[0] == "SYSDATE" || nm.parts[0] == "USER" || nm.parts[0] == "UID" ||
                                  nm.parts[0] == "ROWNUM" || nm.parts[0] == "NULL" || Routines::find(nm.parts[0])));
            // With a schema in front, two parts name a function and three parts name a column, so
            // just the latter counts as a plain column.
            if (plainColumn && nm.parts.size() >= 2 && cat_.isSchema(nm.parts[0]) && nm.parts.size() != 3)
                plainColumn = false;
            if (plainColumn) {
                out += e2;
                for (size_t i = lastIdx; i < y; ++i) out += s[i].tok.text;
                outCols.push_back({nm.parts.back(), t});
                return;
            }
            // Unnamed expression: Oracle's heading.
            std::string heading = headingOf(s, x, exprEnd);
            // "sum(x)" is emitted as korva_sum(x) AS "SUM(X)", so code that reads the result by
            // Oracle's heading still finds it.
            out += e2 + " AS " + ident(heading, true);
            for (size_t i = lastIdx; i < y; ++i) out += s[i].tok.text;
            outCols.push_back({heading, t});
        };
        for (size_t i = li; i < from; ++i)
            if (isOp(s[i], ",")) {
                item(start, i);
                out += ",";
                start = i + 1;
            }
        item(start, from);
        // The list is handed over whole or left empty. A caller such as fromClause() takes an
        // empty list to mean unknown columns.
        if (cols) *cols = colsKnown ? outCols : std::vector<ColumnInfo>{};

        // WHERE, with ROWNUM limits turned into LIMIT.
        std::string limit, whereText;
        size_t whereEnd = std::min({groupBy, having, order, e});
        if (where < e) {
            std::string& out = whereText;
            out += "WHERE";
            // Splits the condition at its top-level ANDs, so that a ROWNUM limit can be taken out
            // on its own. An AND inside parentheses is part of a group and is not seen.
            std::vector<std::pair<size_t, size_t>> conj;
            size_t cs = where + 1;
            for (size_t i = where + 1; i < whereEnd; ++i)
                if (isWord(s[i], "AND")) {
                    // BETWEEN x AND y keeps its AND.
                    bool between = false;
                    for (size_t j = cs; j < i; ++j)
                        if (isWord(s[j], "BETWEEN")) between = true;
                    if (between) continue;
                    conj.push_back({cs, i});
                    cs = i + 1;
                }
            conj.push_back({cs, whereEnd});
            bool anyRownum = false;
            for (size_t i = where + 1; i < whereEnd; ++i)
                if (isWord(s[i], "ROWNUM")) anyRownum = true;
            // Without ROWNUM at this level the condition is translated as a whole. One inside
            // parentheses is not noticed by the scan above; inWhere_ makes name() refuse it.
            if (!anyRownum) {
                inWhere_ = true;
                out += expr(s, where + 1, whereEnd, &scope);
                inWhere_ = false;
            } else {
                std::vector<std::string> kept;
                for (auto [x, y] : conj) {
                    auto cs2 = sigIdx(s, x, y);
                    // "ROWNUM <= 10 AND SEXO = 'F'" keeps the second condition and sets the limit
                    // to 10. For "ROWNUM < 10" the limit is (10) - 1; the parentheses keep the
                    // subtraction right when the bound is itself an expression.
                    if (cs2.size() >= 3 && isWord(s[cs2[0]], "ROWNUM") &&
                        (isOp(s[cs2[1]], "<=") || isOp(s[cs2[1]], "<") || isOp(s[cs2[1]], "="))) {
                        if (!limit.empty()) unsupported("two ROWNUM conditions");
                        std::string v = expr(s, cs2[2], y, &scope);
                        if (isOp(s[cs2[1]], "=")) {
                            // Oracle numbers a row just when it is accepted, so ROWNUM = 1 gives
                            // one row and ROWNUM = 2 gives none. Just the first is a limit.
                            if (!(cs2.size() == 3 && s[cs2[2]].tok.text == "1")) unsupported("ROWNUM = n other than 1");
                            limit = "1";
                        } else {
                            limit = isOp(s[cs2[1]], "<") ? "(" + v + ") - 1" : v;
                        }
                        continue;
                    }
                    inWhere_ = true;
                    kept.push_back(expr(s, x, y, &scope));
                    inWhere_ = false;
                }
                // "SELECT MAX(PESO) FROM BOI WHERE ROWNUM <= 10" must take the maximum of ten
                // rows. A LIMIT at the end would instead cut the single result row. It becomes
                // MAX(PESO) over (SELECT * FROM BOI LIMIT 10 OFFSET 0) BOI, with the other
                // conditions inside the sub-query, where they apply before the limit.
                if (distinct || aggregate || groupBy < e || order < e || hasAggregate(s, sel + 1, from)) {
                    // Oracle numbers the rows before it aggregates, removes
                    // duplicates or sorts: the limit applies to the one FROM
                    // item, under its own name.
                    if (scope.items.size() != 1)
                        unsupported(
                            "ROWNUM in WHERE together with DISTINCT, GROUP BY, ORDER BY or an aggregate over "
                            "several FROM items");
                    const Scope::Item& it = scope.items[0];
                    // The sub-query takes over the alias or the table name, so that references
                    // such as B.PESO elsewhere in the block still resolve.
                    std::string name = !it.alias.empty()   ? ident(it.alias, true)
                                       : !it.table.empty() ? (it.table == "DUAL" ? "DUAL" : ident(it.table, true))
                                                           : std::string();
                    std::string inner = "SELECT * FROM" + fromText;
                    for (size_t x = 0; x < kept.size(); ++x) inner += (x ? " AND " : " WHERE ") + kept[x];
                    // OFFSET 0: without it SQLite may take the outer ORDER BY
                    // into the limited sub-query (rows sorted before numbering).
                    fromText = " (" + inner + " LIMIT " + limit + " OFFSET 0) " + name + " ";
                    // Both have moved into fromText. Left in place, they would be applied a second
                    // time outside.
                    limit.clear();
                    out.clear();
                } else if (kept.empty()) {
                    // WHERE has already been written and needs a condition, although the ROWNUM
                    // limit was the whole of it.
                    out += " 1 = 1 ";
                } else {
                    for (size_t x = 0; x < kept.size(); ++x) out += (x ? " AND " : " ") + kept[x];
                    out += " ";
                }
            }
        }
        // fromText begins with the blanks that followed FROM in the source, so no separator is
        // added here. The same holds for the other keywords written directly before translated
        // text.
        if (from < e) out += "FROM" + fromText;
        out += whereText;
        size_t rest = whereEnd;
        if (rest < e) {
            // GROUP BY / HAVING / ORDER BY
            if (order < e) {
                out += expr(s, rest, order, &scope);
                out += "ORDER";
                size_t by = nextSig(s, order + 1, e);
                for (size_t x = order + 1; x < by; ++x) out += s[x].tok.text;
                out += "BY" + orderBy(s, by + 1, e, &scope);
            } else {
                out += expr(s, rest, e, &scope);
            }
        }
        // Reached with a limit just when it was not moved into FROM. LIMIT has to be the last
        // clause in SQLite.
        if (!limit.empty()) out += " LIMIT " + limit + " OFFSET 0";
        return out;
    }

    // Reads the FROM list with a small state machine: an item is expected at the start and after a
    // comma or JOIN, and an alias may follow an item. The scope grows as items are read, so its
    // order is that of the source, which a "*" in the select list depends on. Words that fit no
    // state, USING among them, are refused.
    std::string fromClause(const std::vector<Node>& s, size_t b, size_t e, Scope& scope, const Scope* outer) {
        std::string out;
        enum { ExpectItem, AfterItem, AfterAlias, InCondition } state = ExpectItem;
        size_t i = b;
        while (i < e) {
            const Node& n = s[i];
            if (isTrivia(n)) {
                out += n.tok.text;
                ++i;
                continue;
            }
            if (state == ExpectItem) {
                if (n.group) {
                    Scope::Item it;
                    auto gs = sigIdx(n.kids, 0, n.kids.size());
                    if (gs.empty() || !isWord(n.kids[gs[0]], "SELECT")) unsupported("this FROM item");
                    // The sub-query's columns become the columns of this item, which is how types
                    // pass from an inner query to the outer one.
                    out += "(" + query(n.kids, 0, n.kids.size(), outer, &it.cols) + ")";
                    it.known = !it.cols.empty();
                    scope.items.push_back(std::move(it));
                    state = AfterItem;
                    ++i;
                    continue;
                }
                if (n.tok.kind == TokenKind::Ident || n.tok.kind == TokenKind::QuotedIdent) {
                    Name nm = readName(s, i, e);
                    Scope::Item it;
                    it.table = tableName(nm, out);
                    // A table missing from the catalog is no error here: it is emitted, its
                    // columns merely stay without types.
                    if (const TableInfo* t = cat_.table(it.table)) {
                        it.cols = t->columns;
                        it.known = true;
                    }
                    scope.items.push_back(std::move(it));
                    state = AfterItem;
                    i = nm.end;
                    continue;
                }
                unsupported("'" + std::string(n.tok.text) + "' in FROM");
            }
            // isKeyword() keeps words such as LEFT, ON and WHERE from being read as the alias of
            // the item before them.
            if (state == AfterItem && !n.group &&
                (n.tok.kind == TokenKind::QuotedIdent || (n.tok.kind == TokenKind::Ident && !isKeyword(n)))) {
                scope.items.back().alias =
                    n.tok.kind == TokenKind::QuotedIdent ? sql::unquote(n.tok.text) : upper(n.tok.text);
                out += ident(scope.items.back().alias, n.tok.kind == TokenKind::QuotedIdent);
                state = AfterAlias;
                ++i;
                continue;
            }
            if (isWord(n, "AS") && state == AfterItem) {
                out += "AS";
                ++i;
                continue;
            }
            if (isOp(n, ",")) {
                out += ",";
                state = ExpectItem;
                ++i;
                continue;
            }
            if (isWord(n, "JOIN")) {
                out += "JOIN";
                state = ExpectItem;
                ++i;
                continue;
            }
            // These words precede JOIN and do not change the state; JOIN itself makes the next
            // node an item.
            if (isWord(n, "LEFT") || isWord(n, "RIGHT") || isWord(n, "INNER") || isWord(n, "OUTER") ||
                isWord(n, "FULL") || isWord(n, "CROSS") || isWord(n, "NATURAL")) {
                out += upper(n.tok.text);
                ++i;
                continue;
            }
            if (isWord(n, "ON")) {
                // The condition runs to the next join keyword or comma.
                size_t j = i + 1;
                while (j < e && !isOp(s[j], ",") && !isWord(s[j], "JOIN") && !isWord(s[j], "LEFT") &&
                       !isWord(s[j], "RIGHT") && !isWord(s[j], "INNER") && !isWord(s[j], "FULL") &&
                       !isWord(s[j], "CROSS"))
                    ++j;
                // The scope already holds the item just joined, so columns on both sides of the
                // condition can be typed and a text key compared with a number key gets its
                // conversion.
                out += "ON" + expr(s, i + 1, j, &scope);
                state = InCondition;
                i = j;
                continue;
            }
            unsupported("'" + (n.group ? std::string("(") : std::string(n.tok.text)) + "' in FROM");
        }
        return out;
    }

    // ---- DML ----

    // Wraps a value stored into a column of a declared type so Oracle's
    // implicit conversions and the column's scale and length hold.
    static std::string coerce(const std::string& v, const OracleType& t) {
        if (t.isDate()) return "korva_as_date(" + v + ")";
        if (t.isNumber())
            return "korva_as_number(" + v + ", " + std::to_string(t.kind == OracleType::Kind::Float ? -1 : t.scale) +
                   ")";
        if (t.isText() && t.kind != OracleType::Kind::Clob)
            return "korva_as_text(" + v + ", " + std::to_string(t.precision > 0 ? t.precision : 4000) + ")";
        return v;
    }

    // The target table of an INSERT, UPDATE or DELETE: its name goes to out and
    // it becomes the statement's only scope item (with its columns when known).
    const TableInfo* targetTable(const Name& nm, std::string& out, Scope& scope) {
        Scope::Item it;
        it.table = tableName(nm, out);
        if (cat_.isSideTable(it.table)) tr_.sideTable = true;
        const TableInfo* t = cat_.table(it.table);
        if (t) it.cols = t->columns, it.known = true;
        scope.items.push_back(it);
        return t;
    }

    // An alias after the target table (s[j] is the next significant node) is
    // written as "AS ALIAS"; i moves past it. False when there is none.
    bool targetAlias(const std::vector<Node>& s, size_t& i, size_t j, size_t e, std::string& out, Scope& scope) {
        if (j >= e || s[j].group || s[j].tok.kind != TokenKind::Ident || isKeyword(s[j])) return false;
        for (; i < j; ++i) out += s[i].tok.text;
        scope.items.back().alias = upper(s[j].tok.text);
        out += "AS " + scope.items.back().alias;
        i = j + 1;
        return true;
    }

    // Works from left to right with i as the first node not yet emitted; j looks ahead to the next
    // significant one. Keeping i in step is what preserves blanks and comments without writing
    // them twice.
    std::string insert(const std::vector<Node>& s, size_t b, size_t e) {
        auto sig = sigIdx(s, b, e);
        // INSERT INTO name [alias] [(cols)] VALUES (...) | SELECT ...
        if (sig.size() < 3 || !isWord(s[sig[1]], "INTO")) unsupported("this form of INSERT");
        std::string out;
        for (size_t i = b; i < sig[1]; ++i) out += isTrivia(s[i]) ? std::string(s[i].tok.text) : "INSERT";
        out += "INTO";
        size_t i = sig[1] + 1;
        while (i < e && isTrivia(s[i])) out += s[i++].tok.text;
        Name nm = readName(s, i, e);
        if (nm.parts.empty()) unsupported("this form of INSERT");
        Scope scope;
        const TableInfo* t = targetTable(nm, out, scope);
        i = nm.end;
        std::vector<std::string> cols;
        size_t j = nextSig(s, i, e);
        if (targetAlias(s, i, j, e, out, scope)) j = nextSig(s, i, e);
        if (j < e && s[j].group) {
            for (; i < j; ++i) out += s[i].tok.text;
            // Collects the column names in the form the catalog uses, so that the values can be
            // matched to columns by position below.
            for (const auto& kid : s[j].kids)
                if (!isTrivia(kid) && !isOp(kid, ","))
                    cols.push_back(kid.tok.kind == TokenKind::QuotedIdent ? sql::unquote(kid.tok.text)
                                                                          : upper(kid.tok.text));
            // The names in this list are columns and not calls or values, so tableContext_ turns
            // off the function lookup in name(). There is no scope either, as nothing here needs a
            // type.
            tableContext_ = true;
            out += "(" + expr(s[j].kids, 0, s[j].kids.size(), nullptr) + ")";
            tableContext_ = false;
            i = j + 1;
        } else if (t) {
            // Without a column list the values follow the table's columns, in the order the
            // catalog holds them.
            for (const auto& c : t->columns) cols.push_back(c.name);
        }
        j = nextSig(s, i, e);
        if (j < e && isWord(s[j], "VALUES")) {
            for (; i < j; ++i) out += s[i].tok.text;
            out += "VALUES";
            size_t g = nextSig(s, j + 1, e);
            if (g >= e || !s[g].group) unsupported("VALUES without a list");
            for (i = j + 1; i < g; ++i) out += s[i].tok.text;
            const auto& kids = s[g].kids;
            auto a = splitArgs(kids, 0, kids.size());
            out += "(";
            for (size_t x = 0; x < a.size(); ++x) {
                if (x) out += ",";
                std::string v = expr(kids, a[x].first, a[x].second, &scope);
                // Value x belongs to column x of the list. A value without a known column is
                // emitted as it is; if there are too many or too few, SQLite rejects the
                // statement.
                const ColumnInfo* c = (t && x < cols.size()) ? t->find(cols[x]) : nullptr;
                out += c ? coerce(v, c->type) : v;
            }
            out += ")";
            for (i = g + 1; i < e; ++i) out += s[i].tok.text;
            return out;
        }
        if (j < e && (isWord(s[j], "SELECT") || s[j].group)) {
            for (; i < j; ++i) out += s[i].tok.text;
            out += query(s, j, e, nullptr, nullptr);
            return out;
        }
        unsupported("this form of INSERT");
    }

    // UPDATE and DELETE share the target table, its alias and the WHERE clause; the SET list lies
    // between them for an UPDATE. As in insert(), i is the first node not yet emitted.
    std::string updateOrDelete(const std::vector<Node>& s, size_t b, size_t e, bool isDelete) {
        auto sig = sigIdx(s, b, e);
        std::string out;
        for (size_t i = b; i < sig[0]; ++i) out += s[i].tok.text;
        out += isDelete ? "DELETE" : "UPDATE";
        size_t i = sig[0] + 1;
        size_t j = nextSig(s, i, e);
        for (; i < j; ++i) out += s[i].tok.text;
        if (isDelete) {
            if (j < e && isWord(s[j], "FROM")) {
                out += "FROM";
                i = j + 1;
            } else {
                // Oracle allows DELETE without FROM, and SQLite does not.
                out += "FROM ";
            }
            j = nextSig(s, i, e);
            for (; i < j; ++i) out += s[i].tok.text;
        }
        Name nm = readName(s, i, e);
        if (nm.parts.empty()) unsupported(isDelete ? "this form of DELETE" : "this form of UPDATE");
        Scope scope;
        const TableInfo* t = targetTable(nm, out, scope);
        i = nm.end;
        j = nextSig(s, i, e);
        targetAlias(s, i, j, e, out, scope);
        size_t where = findWord(s, i, e, "WHERE");
        if (!isDelete) {
            size_t set = findWord(s, i, e, "SET");
            if (set >= e) throw DbError(971, "missing SET keyword");
            for (; i < set; ++i) out += s[i].tok.text;
            out += "SET";
            // A comma inside a function call or sub-query is within a group, so the ranges are
            // whole assignments.
            auto a = splitArgs(s, set + 1, where);
            for (size_t x = 0; x < a.size(); ++x) {
                if (x) out += ",";
                auto as = sigIdx(s, a[x].first, a[x].second);
                // A parenthesised target such as (A, B) = (SELECT ...) gives an empty Name and
                // goes to the last branch, which translates the assignment as one expression
                // without coerce().
                Name target = (!as.empty() && !s[as[0]].group) ? readName(s, as[0], a[x].second) : Name{};
                size_t eq = target.parts.empty() ? a[x].second : nextSig(s, target.end, a[x].second);
                if (!target.parts.empty() && target.parts.size() <= 2 && eq < a[x].second && isOp(s[eq], "=")) {
                    // SQLite takes the bare column name: "I.PESO = ..." becomes "PESO = ...".
                    std::string col = target.parts.back();
                    for (size_t y = a[x].first; y < as[0]; ++y) out += s[y].tok.text;
                    out += ident(col, target.quoted.back());
                    for (size_t y = target.end; y < eq; ++y) out += s[y].tok.text;
                    out += "=";
                    // The value is translated with the table's scope, so "PESO = PESO + 1" knows
                    // the type of PESO, and is then fitted to the column's declared type.
                    std::string v = expr(s, eq + 1, a[x].second, &scope);
                    const ColumnInfo* c = t ? t->find(col) : nullptr;
                    out += c ? coerce(v, c->type) : v;
                } else {
                    out += expr(s, a[x].first, a[x].second, &scope);
                }
            }
            i = where;
        }
        if (where < e) {
            for (; i < where; ++i) out += s[i].tok.text;
            // There is no LIMIT to turn ROWNUM into here, so the flag makes name() refuse it.
            inWhere_ = true;
            out += "WHERE" + expr(s, where + 1, e, &scope);
            inWhere_ = false;
        } else {
            for (; i < e; ++i) out += s[i].tok.text;
        }
        return out;
    }

    // ---- DDL ----

    // Names flattened, identifiers upper-cased, everything else as written.
    std::string raw(const std::vector<Node>& s, size_t b, size_t e) {
        std::string out;
        size_t i = b;
        while (i < e) {
            const Node& n = s[i];
            if (n.group) {
                out += "(" + raw(n.kids, 0, n.kids.size()) + ")";
                ++i;
            } else if (n.tok.kind == TokenKind::Ident || n.tok.kind == TokenKind::QuotedIdent) {
                Name nm = readName(s, i, e);
                if (nm.parts.size() >= 2 && !nm.quoted[0] && cat_.isSchema(nm.parts[0])) {
                    // The first two parts are schema and table and are flattened together; further
                    // parts are appended as they are, so KORVA.BOI.PESO becomes "KORVA$BOI".PESO.
                    Name two = nm;
                    two.parts.resize(2);
                    tableName(two, out);
                    for (size_t p = 2; p < nm.parts.size(); ++p) out += "." + ident(nm.parts[p], nm.quoted[p]);
                } else {
                    // Copied as a bare name, SYSDATE would mean a column to SQLite, or fail when
                    // the table is created.
                    if (nm.parts.size() == 1 && !nm.quoted[0] && nm.parts[0] == "SYSDATE")
                        unsupported("SYSDATE in a table definition");
                    for (size_t p = 0; p < nm.parts.size(); ++p)
                        out += (p ? "." : "") + ident(nm.parts[p], nm.quoted[p]);
                }
                i = nm.end;
            } else if (n.tok.kind == TokenKind::String && n.tok.text == "''") {
                out += "NULL";
                ++i;
            } else if (n.tok.kind == TokenKind::Bind) {
                // SQLite does not accept parameters in the definition of a table or view.
                unsupported("a bind variable in DDL");
            } else {
                out += n.tok.text;
                ++i;
            }
        }
        return out;
    }

    // Column types are written in Oracle's form, since SQLite keeps the declared text and it can
    // be parsed again by OracleType. Quoting, sizes and two-word types are brought to one spelling
    // on the way.
    std::string createTable(const std::vector<Node>& s, size_t e, size_t tableWord) {
        std::string out = "CREATE TABLE ";
        size_t i = nextSig(s, tableWord + 1, e);
        Name nm = readName(s, i, e);
        if (nm.parts.empty()) unsupported("this form of CREATE TABLE");
        // The name is collected apart because the side-table prefix has to come before it, and
        // whether one is needed is known just after the name is flattened.
        std::string tmp;
        std::string flat = tableName(nm, tmp);
        if (cat_.isSideTable(flat)) {
            tr_.sideTable = true;
            out += "korva_side.";
        }
        out += tmp;
        size_t g = nextSig(s, nm.end, e);
        if (g >= e || !s[g].group) {
            // Without a column list the statement must be CREATE TABLE ... AS SELECT, where the
            // columns come from the query.
            size_t as = findWord(s, nm.end, e, "AS");
            if (as < e) return out + " AS " + query(s, nextSig(s, as + 1, e), e, nullptr, nullptr);
            unsupported("CREATE TABLE without columns");
        }
        const auto& kids = s[g].kids;
        auto defs = splitArgs(kids, 0, kids.size());
        out += " (";
        for (size_t x = 0; x < defs.size(); ++x) {
            if (x) out += ",";
            auto ds = sigIdx(kids, defs[x].first, defs[x].second);
            if (ds.empty()) unsupported("an empty column definition");
            const Node& first = kids[ds[0]];
            // Table constraints have no column name or type and are copied through raw(), which
            // still flattens the tables they refer to.
            if (isWord(first, "CONSTRAINT") || isWord(first, "PRIMARY") || isWord(first, "UNIQUE") ||
                isWord(first, "FOREIGN") || isWord(first, "CHECK")) {
                out += raw(kids, defs[x].first, defs[x].second);
                continue;
            }
            // column name, type (with its size), the rest
            out += " " + (first.tok.kind == TokenKind::QuotedIdent ? ident(sql::unquote(first.tok.text), true)
                                                                   : upper(first.tok.text));
            if (ds.size() < 2) unsupported("a column without a type");
            std::string type = upper(kids[ds[1]].tok.text);
            size_t next = ds[1] + 1;
            size_t k = nextSig(kids, next, defs[x].second);
            if (k < defs[x].second && kids[k].group) {
                std::string size;
                // The length unit is dropped: VARCHAR2(20 CHAR) is stored as VARCHAR2(20). Blanks
                // go too, so NUMBER(10, 2) is stored as NUMBER(10,2).
                for (const auto& t : kids[k].kids)
                    if (!isTrivia(t) && !t.tok.isWord("CHAR") && !t.tok.isWord("BYTE")) size += t.tok.text;
                type += "(" + size + ")";
                next = k + 1;
            }
            // DOUBLE PRECISION and LONG RAW are types of two words. The second one must join the
            // type, or it would be emitted as part of the column's constraints and the type would
            // parse differently.
            if (type == "DOUBLE" || type == "LONG") {
                size_t k2 = nextSig(kids, next, defs[x].second);
                if (k2 < defs[x].second && (isWord(kids[k2], "PRECISION") || isWord(kids[k2], "RAW"))) {
                    type += " " + upper(kids[k2].tok.text);
                    next = k2 + 1;
                }
            }
            // A type OracleType cannot parse is stopped at creation, since later the column's
            // values could be neither typed nor coerced.
            if (!OracleType::parse(type).isKnown()) unsupported("the column type " + type);
            out += " " + type + raw(kids, next, defs[x].second);
        }
        out += ")";
        // Storage clauses and similar options have no counterpart in SQLite.
        for (size_t y = g + 1; y < e; ++y)
            if (!isTrivia(s[y])) unsupported("table options after the column list");
        return out;
    }

    const Catalog& cat_;
    Translation& tr_;
    // Runs over the whole statement, sub-queries included, so two NEXTVAL references get different
    // numbers.
    int nextvalRefs_ = 0;
    // Upper-case bind name to its parameter number, counted from 1.
    std::unordered_map<std::string, size_t> bindNumbers_;
    // Set while the column list of an INSERT is emitted; it switches off the reading of a name
    // with a group behind it as a call.
    bool tableContext_ = false;
    // Set while a WHERE condition is emitted, where ROWNUM cannot become ROW_NUMBER().
    bool inWhere_ = false;
};

// A sequence option: an integer that fits the 64-bit values kept here.
std::int64_t number(const Node& n, int tooLargeCode) {
    if (n.group || n.tok.kind != TokenKind::Number) unsupported("a non-numeric sequence option");
    const std::string_view t = n.tok.text;
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos)
        throw DbError(ora::kInvalidNumber, "invalid number (" + std::string(t) + ")");
    std::int64_t v = 0;
    // Builds the value digit by digit and checks both steps, as a signed overflow would be
    // undefined behaviour. 9223372036854775807 still fits; one more fails in the addition of the
    // last digit.
    for (char ch : t)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, ch - '0', &v))
            throw DbError(tooLargeCode, "sequence option out of range (" + std::string(t) + ")");
    return v;
}

}  // namespace

namespace {

// Decides by the first words what the statement is and fills in the matching parts of the
// Translation. Those that SQLite does not run as text, such as COMMIT or CREATE SEQUENCE, set a
// kind and leave sql empty.
Translation translateStatement(std::string_view oracleSql, const Catalog& catalog) {
    // The text must not contain the mark itself. translate() replaces each mark it finds, and one
    // inside a literal would be turned into a parameter number.
    if (oracleSql.find(kExecutionMark[0]) != std::string_view::npos) unsupported("a control character in the text");
    Translation tr;
    auto toks = sql::tokenize(oracleSql);
    size_t pos = 0;
    // Blocks are built into a tree as well, so an open literal or a missing parenthesis in them is
    // reported here.
    std::vector<Node> s = buildTree(toks, pos, 0);
    // A trailing ';' closes a statement (a block keeps its own).
    auto sig = sigIdx(s, 0, s.size());
    // An empty text, or one made of comments, returns the Translation as constructed.
    if (sig.empty()) return tr;
    const Node& first = s[sig[0]];
    if (isWord(first, "BEGIN") || isWord(first, "DECLARE")) {
        tr.kind = Translation::Kind::Block;
        // The block's bind names, so callers can see and bind them.
        std::set<std::string> seen;
        for (const auto& t : toks)
            if (t.kind == TokenKind::Bind) {
                std::string n = upper(bindName(t));
                // Names are listed once, in the order in which they first appear and in upper
                // case, as Emitter::bind() lists them for other statements. The block's text
                // itself is not translated.
                if (seen.insert(n).second) tr.params.push_back(std::move(n));
            }
        return tr;
    }
    size_t e = s.size();
    // Takes off any number of closing semicolons and moves e before the first of them, so that the
    // emitters do not see them.
    while (!sig.empty() && isOp(s[sig.back()], ";")) {
        e = sig.back();
        sig.pop_back();
    }
    for (size_t i = 0; i + 1 < sig.size(); ++i)
        if (isOp(s[sig[i]], ";")) unsupported("several statements in one text");
    if (sig.empty()) return tr;
    Emitter em(catalog, tr);
    // Answers false beyond the end, so the tests below can look ahead without checking the length
    // first.
    auto word = [&](size_t k, std::string_view w) { return k < sig.size() && isWord(s[sig[k]], w); };
    // A statement may begin with a parenthesis, as in "(SELECT ...) UNION (SELECT ...)"; query()
    // handles that form.
    if (word(0, "SELECT") || word(0, "WITH") || (first.group && !first.kids.empty())) {
        tr.kind = Translation::Kind::Query;
        tr.sql = em.query(s, 0, e, nullptr, &tr.columns);
    } else if (word(0, "INSERT")) {
        tr.kind = Translation::Kind::Dml;
        tr.sql = em.insert(s, 0, e);
    } else if (word(0, "UPDATE")) {
        tr.kind = Translation::Kind::Dml;
        tr.sql = em.updateOrDelete(s, 0, e, false);
    } else if (word(0, "DELETE")) {
        tr.kind = Translation::Kind::Dml;
        tr.sql = em.updateOrDelete(s, 0, e, true);
    } else if (word(0, "COMMIT")) {
        tr.kind = Translation::Kind::Commit;
    } else if (word(0, "ROLLBACK")) {
        if (word(1, "TO")) unsupported("ROLLBACK TO SAVEPOINT");
        tr.kind = Translation::Kind::Rollback;
    } else if (word(0, "SET") && word(1, "ROLE")) {
        // The stand-in grants every right through its users; roles do not exist.
        tr.kind = Translation::Kind::Empty;
    } else if (word(0, "CREATE") && word(1, "SEQUENCE")) {
        tr.kind = Translation::Kind::CreateSequence;
        if (sig.size() < 3) throw DbError(2277, "invalid sequence name");
        auto nm = em.readName(s, sig[2], e);
        tr.sequence = em.qualified(nm, nm.parts.size());
        // The name may span several nodes, such as KORVA, the dot and SEQ_BOI. The loop that
        // follows skips them by node index, so that options are read from the first word after the
        // name.
        size_t k = 2;
        while (k < sig.size() && sig[k] < nm.end) ++k;
        for (; k < sig.size(); ++k) {
            if (word(k, "START") && word(k + 1, "WITH") && k + 2 < sig.size()) {
                // The value is two places after START. Adding 2 to k and the loop's own step move
                // on to the next option.
                tr.sequenceStart = number(s[sig[k + 2]], 4008);
                k += 2;
            } else if (word(k, "INCREMENT") && word(k + 1, "BY") && k + 2 < sig.size()) {
                tr.sequenceIncrement = number(s[sig[k + 2]], 4005);
                k += 2;
            } else if (word(k, "MINVALUE") || word(k, "MAXVALUE") || word(k, "CACHE")) {
                ++k;  // value ignored: sequences here neither cycle nor cache
            } else if (!(word(k, "NOCACHE") || word(k, "NOCYCLE") || word(k, "ORDER") || word(k, "NOORDER") ||
                         word(k, "NOMAXVALUE") || word(k, "NOMINVALUE"))) {
                unsupported("the sequence option " + std::string(s[sig[k]].tok.text));
            }
        }
        // Checked after the loop, so it covers the value however the options were ordered.
        if (tr.sequenceIncrement == 0) throw DbError(4002, "INCREMENT must be a non-zero integer");
    } else if (word(0, "DROP") && word(1, "SEQUENCE")) {
        tr.kind = Translation::Kind::DropSequence;
        if (sig.size() < 3) throw DbError(2277, "invalid sequence name");
        auto nm = em.readName(s, sig[2], e);
        tr.sequence = em.qualified(nm, nm.parts.size());
    } else if (word(0, "CREATE") && word(1, "TABLE")) {
        tr.kind = Translation::Kind::Ddl;
        tr.sql = em.createTable(s, e, sig[1]);
    } else if (word(0, "CREATE") && (word(1, "VIEW") || (word(1, "FORCE") && word(2, "VIEW")))) {
        tr.kind = Translation::Kind::Ddl;
        // 0 can mean "no AS" because the first word is CREATE.
        size_t as = 0;
        for (size_t k = 0; k < sig.size(); ++k)
            if (word(k, "AS")) {
                as = k;
                break;
            }
        if (!as) throw DbError(905, "missing keyword AS");
        // The head is copied with its names flattened, and the part after AS is translated as a
        // full query, so the stored view text is already SQLite's.
        tr.sql = em.raw(s, sig[0], sig[as]) + "AS " + em.query(s, sig[as] + 1, e, nullptr, nullptr);
        if (word(1, "FORCE")) unsupported("CREATE FORCE VIEW");
    } else if (word(0, "CREATE") || word(0, "DROP") || word(0, "ALTER")) {
        // These tests come before the general copy, which would otherwise hand SQLite statements
        // about objects it does not have. CREATE INDEX, DROP TABLE and ALTER TABLE are what raw()
        // is left with.
        if (word(1, "OR")) unsupported("CREATE OR REPLACE");
        if (word(1, "PACKAGE") || word(1, "PROCEDURE") || word(1, "FUNCTION") || word(1, "TRIGGER") ||
            word(1, "SYNONYM"))
            unsupported(std::string("CREATE ") + upper(s[sig[1]].tok.text));
        tr.kind = Translation::Kind::Ddl;
        tr.sql = em.raw(s, 0, e);
    } else {
        unsupported("the statement " + upper(first.group ? std::string("(") : std::string(first.tok.text)));
    }
    return tr;
}

}  // namespace

// Adds the execution id's parameter after the statement's own binds: with binds A and B it becomes
// ?3. It has to wait until the translation is finished, since a bind met after the first NEXTVAL
// would still raise the count. The references share this one parameter, and executionParam is left
// untouched when there is none.
Translation translate(std::string_view oracleSql, const Catalog& catalog) {
    Translation tr = translateStatement(oracleSql, catalog);
    size_t mark = tr.sql.find(kExecutionMark[0]);
    if (mark != std::string::npos) {
        tr.executionParam = static_cast<int>(tr.params.size()) + 1;
        const std::string param = "?" + std::to_string(tr.executionParam);
        // The search resumes behind the inserted text, so the new parameter is not scanned again.
        for (; mark != std::string::npos; mark = tr.sql.find(kExecutionMark[0], mark + param.size()))
            tr.sql.replace(mark, 1, param);
    }
    return tr;
}

}  // namespace korva::db
