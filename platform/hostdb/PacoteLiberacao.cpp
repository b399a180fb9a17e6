/*
 * Counts business days from the company's calendar rows when it has some, otherwise by testing
 * each date's weekday.
 */
#include "hostdb/PacoteLiberacao.h"

#include <span>

#include "db/Connection.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Value;
using Args = std::span<const Value>;

Value diasUteis(CallContext& ctx, Args a) {
    if (a[1].isNull() || a[2].isNull()) return {};
    db::Connection& c = ctx.connection();
    const db::DateTime de = a[1].toDateTime().date();
    const db::DateTime ate = a[2].toDateTime().date();
    if (ate.serial() < de.serial()) return 0;
    const db::Params p{{"E", a[0]}, {"DE", de}, {"ATE", ate}};
    // Probed without the date range, so a calendar with no rows in the period yields 0 rather than
    // the weekday count; a null company matches no row and gets the weekday count.
    if (c.queryValue("SELECT COUNT(*) FROM KORVA.CALENDARIO_DIA_UTIL WHERE CODIGO_EMPRESA = :E", {{"E", a[0]}})
            .toInt() > 0)
        return c.queryValue(
            "SELECT COUNT(*) FROM KORVA.CALENDARIO_DIA_UTIL WHERE CODIGO_EMPRESA = :E AND DIA_UTIL = 1 AND "
            "DATA BETWEEN :DE AND :ATE",
            p);
    std::int64_t n = 0;
    // Both ends are tested: Friday to the following Monday gives 2.
    for (db::DateTime d = de; d.serial() <= ate.serial(); d = d.addDays(1)) n += d.dayOfWeek() <= 5 ? 1 : 0;
    return n;
}

}  // namespace

void registerLiberacaoPackages() { db::Routines::registerFunction("KORVA.DIAS_UTEIS", diasUteis, 3, 3); }

}  // namespace korva::hostdb
