// The block interpreter: the shapes of anonymous blocks the module sends.
//   BEGIN <statements> [EXCEPTION WHEN OTHERS THEN <statements>] END;
// Statements: a nested block, NULL, COMMIT, ROLLBACK, RAISE,
// RAISE_APPLICATION_ERROR(code, text), a package-variable assignment
// (schema.package.variable := expression), a routine call, and SQL DML.
// Anything else is refused with an error naming it.
#include <memory>

#include "db/ConnectionImpl.h"
#include "db/Routines.h"
#include "db/SqlTokenizer.h"

namespace korva::db {

namespace {

using sql::Token;
using sql::TokenKind;

// Uses the unknown-routine code for each refused construct, so callers tell them apart by the
// text.
[[noreturn]] void unsupported(const std::string& what) {
    throw DbError(ora::kUnknownRoutine, "PL/SQL: " + what + " is not supported in a block");
}

// Blocks contain statements and a statement may contain a block, so one type has to be declared
// ahead of the other.
struct Stmt;
struct BlockNode {
    std::vector<Stmt> body;
    bool hasHandler = false;
    std::vector<Stmt> handler;
};

// One flat record serves every kind of statement; kind decides which of the fields below are
// filled.
struct Stmt {
    enum Kind { Nested, Null, Commit, Rollback, Raise, RaiseApp, Assign, Call, Sql } kind = Null;
    std::string target;                // Assign: variable; Call: routine
    std::vector<std::string> args;     // Call / RaiseApp: argument texts; Assign: the expression
    std::string sql;                   // Sql
    std::shared_ptr<BlockNode> block;  // Nested
};

// Turns the text into a tree of BlockNode by recursive descent, with parseBlock and
// parseStatements calling each other. Nothing is executed here, so a malformed block is refused
// before its first statement runs.
class Parser {
public:
    // text_ is a view that textOf slices later, so the caller's string has to outlive the parser.
    Parser(std::string_view text) : text_(text) {
        for (const auto& t : sql::tokenize(text))
            if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment) toks_.push_back(t);
    }

    std::shared_ptr<BlockNode> parseTop() {
        if (at("DECLARE")) unsupported("DECLARE");
        auto b = parseBlock();
        // The semicolon after the outermost END is optional; whatever follows it is refused.
        if (pos_ < toks_.size() && toks_[pos_].isOp(";")) ++pos_;
        if (pos_ < toks_.size()) unsupported("text after the block's END");
        return b;
    }

private:
    bool at(std::string_view w, size_t k = 0) const { return pos_ + k < toks_.size() && toks_[pos_ + k].isWord(w); }
    bool atOp(std::string_view o, size_t k = 0) const { return pos_ + k < toks_.size() && toks_[pos_ + k].isOp(o); }
    void expect(std::string_view w) {
        if (!at(w)) throw DbError(6550, "PL/SQL: expected " + std::string(w));
        ++pos_;
    }

    std::shared_ptr<BlockNode> parseBlock() {
        expect("BEGIN");
        // As deep as the translator lets parentheses go; never the stack's end.
        if (++blockDepth_ > 200) unsupported("nesting deeper than 200 blocks");
        auto b = std::make_shared<BlockNode>();
        // parseStatements stops at END or EXCEPTION without consuming it, which leaves the choice
        // to this method.
        b->body = parseStatements();
        if (at("EXCEPTION")) {
            ++pos_;
            expect("WHEN");
            if (!at("OTHERS")) unsupported("a handler other than WHEN OTHERS");
            ++pos_;
            expect("THEN");
            b->hasHandler = true;
            b->handler = parseStatements();
            if (at("WHEN")) unsupported("a second exception handler");
        }
        expect("END");
        // A name after END is skipped without being compared with anything.
        if (pos_ < toks_.size() && toks_[pos_].kind == TokenKind::Ident && !toks_[pos_].isOp(";")) ++pos_;  // label
        // Counts blocks open at the moment, so blocks in sequence do not add up toward the limit.
        --blockDepth_;
        return b;
    }

    // Tokens up to the next ';' at depth 0; CASE ... END and nested
    // parentheses stay inside.
    size_t statementEnd() const {
        // Returns the index of the semicolon itself. In "A.B := CASE WHEN :X = 1 THEN 2 END;" the
        // END lowers cases back to 0, and the semicolon after it then ends the statement.
        int depth = 0, cases = 0;
        for (size_t i = pos_; i < toks_.size(); ++i) {
            const Token& t = toks_[i];
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")"))
                --depth;
            else if (t.isWord("CASE"))
                ++cases;
            else if (t.isWord("END") && cases > 0)
                --cases;
            else if (t.isOp(";") && depth == 0 && cases == 0)
                return i;
        }
        throw DbError(6550, "PL/SQL: encountered the end of the text when expecting ';'");
    }

    std::string textOf(size_t b, size_t e) const {
        if (b >= e) return {};
        // Cuts from the original text, so spacing and comments between the tokens are kept. The
        // range is half open: e is one past the last token.
        size_t start = toks_[b].offset;
        size_t end = toks_[e - 1].offset + toks_[e - 1].text.size();
        return std::string(text_.substr(start, end - start));
    }

    std::vector<std::string> splitArgs(size_t b, size_t e) const {
        std::vector<std::string> out;
        int depth = 0;
        size_t start = b;
        for (size_t i = b; i < e; ++i) {
            // Only commas outside inner parentheses separate: "F(1, 2), :X" gives "F(1, 2)" and
            // ":X". An empty range gives no arguments.
            if (toks_[i].isOp("("))
                ++depth;
            else if (toks_[i].isOp(")"))
                --depth;
            else if (toks_[i].isOp(",") && depth == 0) {
                out.push_back(textOf(start, i));
                start = i + 1;
            }
        }
        if (start < e) out.push_back(textOf(start, e));
        return out;
    }

    std::vector<Stmt> parseStatements() {
        std::vector<Stmt> out;
        while (pos_ < toks_.size() && !at("END") && !at("EXCEPTION")) {
            Stmt s;
            if (at("BEGIN")) {
                s.kind = Stmt::Nested;
                s.block = parseBlock();
                // parseBlock has consumed END and a possible label, but leaves the semicolon to
                // its caller.
                if (!atOp(";")) throw DbError(6550, "PL/SQL: expected ';' after END");
                ++pos_;
                out.push_back(std::move(s));
                continue;
            }
            if (at("DECLARE")) unsupported("DECLARE");
            // Checked before statementEnd, so the message names the construct rather than a
            // semicolon found or missing inside it.
            for (const char* w :
                 {"IF", "LOOP", "FOR", "WHILE", "GOTO", "RETURN", "EXECUTE", "OPEN", "FETCH", "CLOSE", "CASE"})
                if (at(w)) unsupported(w);
            size_t end = statementEnd();
            if (at("NULL") && end == pos_ + 1) {
                s.kind = Stmt::Null;
            } else if (at("COMMIT")) {
                // Words up to the semicolon are passed over, so COMMIT WORK reads the same as
                // COMMIT.
                s.kind = Stmt::Commit;
            } else if (at("ROLLBACK")) {
                if (at("TO", 1)) unsupported("ROLLBACK TO");
                s.kind = Stmt::Rollback;
            } else if (at("RAISE") && end == pos_ + 1) {
                s.kind = Stmt::Raise;
            } else if (at("RAISE")) {
                unsupported("RAISE of a named exception");
            } else if (at("RAISE_APPLICATION_ERROR")) {
                s.kind = Stmt::RaiseApp;
                if (!atOp("(", 1) || !toks_[end - 1].isOp(")"))
                    throw DbError(6550, "PL/SQL: RAISE_APPLICATION_ERROR needs arguments");
                // Skips the name and the opening parenthesis, and leaves out the closing one.
                s.args = splitArgs(pos_ + 2, end - 1);
                // A third argument is accepted, but Runner evaluates just the first two.
                if (s.args.size() < 2 || s.args.size() > 3)
                    throw DbError(6550, "PL/SQL: wrong number of arguments to RAISE_APPLICATION_ERROR");
            } else if (at("SELECT") || at("WITH")) {
                unsupported("SELECT in a block (SELECT INTO)");
            } else if (at("INSERT") || at("UPDATE") || at("DELETE") || at("MERGE")) {
                s.kind = Stmt::Sql;
                // The statement goes on as written, without its semicolon, and is translated when
                // Runner prepares it.
                s.sql = textOf(pos_, end);
            } else {
                // name [.name...] (args) | name := expression
                size_t i = pos_;
                std::string name;
                // Joins the parts of a dotted name in upper case and drops any space around the
                // dots. It stops after a part that no dot follows.
                while (i < end && (toks_[i].kind == TokenKind::Ident || toks_[i].kind == TokenKind::QuotedIdent)) {
                    name += sql::upper(toks_[i].text);
                    ++i;
                    if (i < end && toks_[i].isOp(".")) {
                        name += ".";
                        ++i;
                    } else {
                        break;
                    }
                }
                if (name.empty()) unsupported("the statement '" + textOf(pos_, end) + "'");
                if (i < end && toks_[i].isOp(":=")) {
                    // A target without a dot would be a local variable, which needs the DECLARE
                    // section that is refused above.
                    if (name.find('.') == std::string::npos) unsupported("local variables");
                    s.kind = Stmt::Assign;
                    s.target = name;
                    s.args = {textOf(i + 1, end)};
                    if (s.args[0].empty()) throw DbError(6550, "PL/SQL: missing expression");
                } else {
                    s.kind = Stmt::Call;
                    s.target = name;
                    // A call without parentheses is valid and leaves args empty.
                    if (i < end) {
                        if (!toks_[i].isOp("(") || !toks_[end - 1].isOp(")"))
                            unsupported("the statement '" + textOf(pos_, end) + "'");
                        s.args = splitArgs(i + 1, end - 1);
                    }
                }
            }
            // end is the semicolon, so parsing goes on just behind it.
            pos_ = end + 1;
            out.push_back(std::move(s));
        }
        return out;
    }

    std::string_view text_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    int blockDepth_ = 0;
};

// Walks the parsed tree: run handles a block and its handler, exec one statement, and a nested
// block leads back to run. errors_ is a stack of the errors being handled, innermost last, which
// is where a bare RAISE finds the one to throw again.
class Runner {
public:
    Runner(Connection::Impl& c, const Params& p) : c_(c), params_(p) {}

    void run(const BlockNode& b) {
        try {
            for (const auto& s : b.body) exec(s);
        } catch (const DbError& e) {
            // Only a DbError reaches a handler; other exceptions pass straight through. What the
            // body's earlier statements wrote is still in place when the handler starts.
            if (!b.hasHandler) throw;
            errors_.push_back(e);
            try {
                for (const auto& s : b.handler) exec(s);
            } catch (...) {
                // The entry is removed on both ways out, so the stack matches the handlers in
                // progress. RAISE throws a copy, which this pop does not touch.
                errors_.pop_back();
                throw;
            }
            errors_.pop_back();
        }
    }

    // Adds up the rows changed by the block's DML statements; routine calls do not add to it.
    std::int64_t rows = 0;

private:
    // The value of an argument: a lone bind keeps its bound type, anything
    // else is evaluated by the database.
    Value eval(const std::string& text) {
        auto toks = sql::tokenize(text);
        std::vector<Token> sig;
        for (const auto& t : toks)
            if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment) sig.push_back(t);
        // A bind that is missing from the parameters is an error here, not a null.
        if (sig.size() == 1 && sig[0].kind == TokenKind::Bind) {
            const Value* v = params_.find(sig[0].text);
            if (!v) throw DbError(ora::kNotAllBound, "not all variables bound (" + std::string(sig[0].text) + ")");
            return *v;
        }
        // Wrapping the text in a one-row query lets any SQL expression serve as an argument. The
        // block's parameters that the expression does not mention are ignored by bind.
        Statement st = c_.self->prepare("SELECT " + text + " FROM DUAL");
        st.bind(params_);
        Cursor cur = st.open();
        cur.next();
        return cur.value(0);
    }

    void exec(const Stmt& s) {
        switch (s.kind) {
            case Stmt::Nested:
                run(*s.block);
                break;
            case Stmt::Null:
                break;
            case Stmt::Commit:
                c_.commitWork();
                // Ending the transaction also removes the block's savepoint. Without a new one,
                // the RELEASE at the end of runBlock would fail.
                reopen();
                break;
            case Stmt::Rollback:
                c_.rollbackWork();
                reopen();
                break;
            case Stmt::Raise:
                if (errors_.empty()) unsupported("RAISE outside an exception handler");
                // Throws the innermost error being handled, with its original code and text.
                throw errors_.back();
            case Stmt::RaiseApp: {
                std::int64_t code = eval(s.args[0]).toInt();
                // The block gives a negative code and DbError carries it positive: -20001 is
                // accepted and thrown as 20001.
                if (code > -20000 || code < -20999)
                    throw DbError(21000, "error number argument to raise_application_error of " + std::to_string(code) +
                                             " is out of range");
                throw DbError(static_cast<int>(-code), eval(s.args[1]).toText());
            }
            case Stmt::Assign:
                c_.self->setPackageVariable(s.target, eval(s.args[0]));
                break;
            case Stmt::Call: {
                // Looked up when the call runs, not while parsing, so an unknown routine fails
                // after earlier statements have run and a handler can catch it.
                const Routine* r = Routines::find(s.target);
                if (!r) throw DbError(ora::kUnknownRoutine, "identifier '" + s.target + "' must be declared");
                if (r->kind != Routine::Kind::Procedure)
                    throw DbError(ora::kUnknownRoutine, "'" + s.target + "' is not a procedure");
                const int n = static_cast<int>(s.args.size());
                // A negative maxArgs means there is no upper limit.
                if (n < r->minArgs || (r->maxArgs >= 0 && n > r->maxArgs))
                    throw DbError(ora::kUnknownRoutine,
                                  "wrong number or types of arguments in call to '" + s.target + "'");
                std::vector<Value> args;
                // Arguments are evaluated in order before the guarded call begins.
                for (const auto& a : s.args) args.push_back(eval(a));
                CallContext ctx(*c_.self);
                // A failing call undoes what it wrote, as any statement.
                c_.guarded([&] { r->fn(ctx, args); });
                break;
            }
            case Stmt::Sql: {
                Statement st = c_.self->prepare(s.sql);
                st.bind(params_);
                rows += st.execute();
                break;
            }
        }
    }

    // After a COMMIT or ROLLBACK the rest of the block runs in a new unit.
    void reopen() { c_.beginUnit("SAVEPOINT korva_block"); }

    Connection::Impl& c_;
    const Params& params_;
    std::vector<DbError> errors_;
};

}  // namespace

std::int64_t Connection::Impl::runBlock(const std::string& text, const Params& params) {
    Parser parser(text);
    // Parsing finishes before the savepoint is made, so a syntax error leaves the transaction
    // untouched.
    auto block = parser.parseTop();
    // The block is one statement: it succeeds or leaves nothing behind
    // (except what it committed itself).
    beginUnit("SAVEPOINT korva_block");
    ++blockDepth;
    Runner runner(*this, params);
    try {
        runner.run(*block);
    } catch (...) {
        --blockDepth;
        // If autocommit is back on, the transaction and its savepoint are already gone. Otherwise
        // ROLLBACK TO undoes the work but keeps the savepoint, and RELEASE removes it. Their
        // results are ignored so that the first error is the one rethrown.
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK TO korva_block", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE korva_block", nullptr, nullptr, nullptr);
        }
        throw;
    }
    --blockDepth;
    // When the savepoint itself started the transaction, releasing it commits; inside an outer
    // transaction the changes simply join that one.
    exec("RELEASE korva_block");
    return runner.rows;
}

}  // namespace korva::db
