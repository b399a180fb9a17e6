/*
 * Lists a company's coming business days with their cash figures. The database first sets the last
 * date to look at, a day-by-day walk then collects the dates, and only afterwards is each
 * collected day filled by its own summing query. The list is empty when the database gives no end
 * date or no day qualifies.
 */
#include "purchase/DisponibilidadeCaixa.h"

#include "db/Connection.h"

namespace korva::purchase {

namespace {
korva::db::Value deData(const QDate& d) { return korva::db::DateTime::fromParts(d.year(), d.month(), d.day()); }
korva::Money valor(const korva::db::Value& v) { return v.isNull() ? korva::Money() : v.toMoney(); }
}  // namespace

std::vector<DiaCaixa> DiasDisponibilidade(korva::db::Connection& db, double empresa, const QDate& base) {
    std::vector<DiaCaixa> dias;
    const korva::db::Value fim = db.queryValue("select korva_fin.pkg_financeiro.dia_util(:e, :d + 30) from dual",
                                               {{"e", empresa}, {"d", deData(base)}});
    if (fim.isNull()) return dias;
    const auto f = fim.toDateTime();
    const QDate ate(f.year(), f.month(), f.day());
    // The business days in date order, whatever order the table keeps its rows in.
    for (QDate d = base; d <= ate && dias.size() < 7; d = d.addDays(1))
        if (db.queryValue("select korva.dias_uteis(:e, :d, :d) from dual", {{"e", empresa}, {"d", deData(d)}})
                .toInt() == 1) {
            DiaCaixa dia;
            dia.data = d;
            dias.push_back(dia);
        }
    for (auto& dia : dias) {
        // A sum without grouping returns one row even when nothing matches, with nulls that valor
        // turns into zero. The trunc lets rows stored with a time of day count for their date.
        auto c = db.query(
            "select sum(caixa_previsto) caixa_previsto, sum(valor_comprado) valor_comprado, sum(valor_faturado) "
            "valor_faturado, sum(realizado) realizado, sum(caixa_disponivel) caixa_disponivel"
            " from korva_pec.alcada_compra_diaria where codigo_empresa = :e and trunc(data) = :d",
            {{"e", empresa}, {"d", deData(dia.data)}});
        if (!c.next()) continue;
        dia.previsto = valor(c.value("caixa_previsto"));
        dia.comprado = valor(c.value("valor_comprado"));
        dia.faturado = valor(c.value("valor_faturado"));
        // Bought plus invoiced, so 1000 and 250 give 1250; realizado stays out of it.
        dia.total = dia.comprado + dia.faturado;
        dia.realizado = valor(c.value("realizado"));
        dia.disponivel = valor(c.value("caixa_disponivel"));
    }
    return dias;
}

}  // namespace korva::purchase
