/*
 * Loads the stored items of the order shown in the register row, each with the rates and tax
 * reference found through the order's property, and hands them to CalculaTotaisItens. The result
 * goes into the row's total fields and back to the caller. The items must be stored first, because
 * the query reads the tables. Nothing is posted here, so storing the totals is left to the caller.
 */
#include "purchase/TotaisOrdemCompra.h"

#include "db/Connection.h"
#include "db/Dataset.h"

namespace korva::purchase {

namespace {

// Keeps a null column apart from a zero, so the calculation can tell a missing rate from a rate of
// 0.
std::optional<Money> Opcional(const db::Value& v) {
    return v.isNull() ? std::nullopt : std::optional<Money>(v.toMoney());
}

}  // namespace

TotaisOrdem CalculaTotais(db::Dataset& row) {
    // The left joins keep an item whose property, postal code or tax reference is not found; the
    // columns from there arrive null.
    static const char* const kTotais =
        "SELECT /*PRG# 3362*/ I.QUANTIDADE, I.PESO_MEDIO, I.VALOR_ARROBA, I.VALOR_PAUTA, "
        "       PA.VALOR PAUTA_VALOR, PA.DESCONTO_ICMS, ES.ALIQUOTA_ICMS_GADO, PR.ALIQUOTA_FUNRURAL "
        "  FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I "
        "  LEFT JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO "
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
        "  LEFT JOIN KORVA_FIN.CEP CE ON CE.CEP = PR.CEP "
        "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE "
        "  LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = CI.UF "
        "  LEFT JOIN KORVA_PEC.PAUTA_COMPRA_GADO PA "
        "    ON PA.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND PA.UF = ES.UF "
        " WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO";
    std::vector<LinhaTotais> linhas;
    auto c = row.Database().query(kTotais, {{"ID_ORDEM_COMPRA_GADO", row.FieldByName("Número Ordem Compra").Value()}});
    while (c.next()) {
        linhas.push_back({c.value("QUANTIDADE").toMoney(), c.value("PESO_MEDIO").toMoney(),
                          c.value("VALOR_ARROBA").toMoney(), Opcional(c.value("VALOR_PAUTA")),
                          Opcional(c.value("PAUTA_VALOR")), Opcional(c.value("DESCONTO_ICMS")),
                          Opcional(c.value("ALIQUOTA_ICMS_GADO")), Opcional(c.value("ALIQUOTA_FUNRURAL"))});
    }
    const TotaisOrdem t = CalculaTotaisItens(linhas);
    if (row.State() != db::DatasetState::Edit && row.State() != db::DatasetState::Insert) row.Edit();
    // Rates are passed per line, so the row's own rate fields are written as zero.
    row.FieldByName("ALIQUOTA_FUNRURAL").SetValue(Money());
    row.FieldByName("VALOR_FUNRURAL").SetValue(t.valorFunrural);
    row.FieldByName("ALIQUOTA_ICMS").SetValue(Money());
    row.FieldByName("REDUCAO_ICMS").SetValue(Money());
    row.FieldByName("VALOR_ICMS").SetValue(t.valorIcms);
    row.FieldByName("Valor Total").SetValue(t.valorTotal);
    row.FieldByName("CABECA").SetValue(t.cabecas);
    row.FieldByName("TOTAL_PAUTA").SetValue(t.valorPauta);
    return t;
}

}  // namespace korva::purchase
