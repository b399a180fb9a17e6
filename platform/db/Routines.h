#pragma once
// Stored routines written in C++ under their qualified Oracle names
// ("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR", "korva.pkg_erro.mensagem_erro",
// "KORVA.SET_NLS_PARAMETERS"). They are called from blocks ("BEGIN x(:id); END;")
// and, functions, from SQL ("select korva.pkg_korva.get_empresa from dual",
// without parentheses when they take no argument).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/Value.h"

namespace korva::db {

class Connection;

// What a routine sees of its call: the connection it runs on (its SQL runs in
// the caller's transaction) and that connection's package variables.
class CallContext {
public:
    explicit CallContext(Connection& connection) : connection_(connection) {}
    Connection& connection() const { return connection_; }
    Value variable(std::string_view qualifiedName) const;
    void setVariable(std::string_view qualifiedName, Value value) const;

private:
    Connection& connection_;
};

// Arguments in call order. A procedure returns Null. Raise DbError to fail
// (use code 20000..20999 for application errors).
using RoutineFn = std::function<Value(CallContext&, std::span<const Value> args)>;

struct Routine {
    enum class Kind { Procedure, Function };
    std::string name;  // qualified, upper case
    Kind kind = Kind::Procedure;
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
    RoutineFn fn;
};

class Routines {
public:
    // Registers (or replaces) a routine for the whole process. Names are
    // matched without regard to case. maxArgs -1 allows any number.
    static void registerFunction(std::string_view qualifiedName, RoutineFn fn, int minArgs = 0, int maxArgs = -1);
    static void registerProcedure(std::string_view qualifiedName, RoutineFn fn, int minArgs = 0, int maxArgs = -1);
    static void unregister(std::string_view qualifiedName);
    // nullptr when unknown.
    static const Routine* find(std::string_view qualifiedName);
    // Qualified names (upper case) of every registered routine.
    static std::vector<std::string> names();
    // Changes whenever a routine is (un)registered; translations depend on it.
    static unsigned generation();
};

}  // namespace korva::db
