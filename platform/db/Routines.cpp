/*
 * Keeps one process-wide table of C++ routines, keyed by upper-case qualified name and guarded by
 * one mutex. Registration, removal and lookup upper-case the name first, so callers may use either
 * case. A change of the table raises a generation counter, by which users of cached translations
 * can notice it.
 */
#include "db/Routines.h"

#include <map>
#include <mutex>

#include "db/Connection.h"
#include "db/SqlTokenizer.h"

namespace korva::db {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, Routine> routines;
    unsigned generation = 1;
};
// A function-local static is built on first use, so a registration made during static
// initialisation finds it ready.
Registry& registry() {
    static Registry r;
    return r;
}

void add(std::string_view name, Routine::Kind kind, RoutineFn fn, int minArgs, int maxArgs) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    Routine rt;
    rt.name = sql::upper(name);
    rt.kind = kind;
    rt.minArgs = minArgs;
    rt.maxArgs = maxArgs;
    rt.fn = std::move(fn);
    // The key is read while rt.name is still whole: std::move is just a cast until the assignment
    // runs.
    r.routines[rt.name] = std::move(rt);
    ++r.generation;
}
}  // namespace

Value CallContext::variable(std::string_view qualifiedName) const { return connection_.packageVariable(qualifiedName); }
void CallContext::setVariable(std::string_view qualifiedName, Value value) const {
    connection_.setPackageVariable(qualifiedName, std::move(value));
}

void Routines::registerFunction(std::string_view name, RoutineFn fn, int minArgs, int maxArgs) {
    add(name, Routine::Kind::Function, std::move(fn), minArgs, maxArgs);
}

void Routines::registerProcedure(std::string_view name, RoutineFn fn, int minArgs, int maxArgs) {
    add(name, Routine::Kind::Procedure, std::move(fn), minArgs, maxArgs);
}

void Routines::unregister(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Removing an unknown name leaves the generation as it was, so nothing is translated again for
    // it.
    if (r.routines.erase(sql::upper(name))) ++r.generation;
}

const Routine* Routines::find(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.routines.find(sql::upper(name));
    // Entries are only replaced or erased by (un)registering, which happens at
    // start-up or in tests, never while a call is running.
    return it == r.routines.end() ? nullptr : &it->second;
}

std::vector<std::string> Routines::names() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [n, rt] : r.routines) out.push_back(n);
    return out;
}

unsigned Routines::generation() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.generation;
}

}  // namespace korva::db
