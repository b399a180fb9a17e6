/*
 * Builds the global maps that lead from a key to a column name and a JSON field type, checks their
 * sizes and some sample entries, then frees them. The map pointers are shared global state, so
 * each lookup has to sit between CarregaMapeamentos and LiberaMapeamentos.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "services/UMapeamentoDadosParaJSON.h"
#include "services/U_MapeamentoDadosPlugBoleto.h"

using namespace korva::services;

namespace {

TEST(Mapeamento, MapsHoldEveryEntryInOrderAndAreFreedOnce) {
    LiberaMapeamentos();  // never built: nothing to free, nothing raised
    CarregaMapeamentos();
    const struct {
        const TMapaDadosJSON* mapa;
        int entradas;
    } tamanhos[] = {
        {MapaBoletoTitulo.get(), 58},        {MapaBoletoImpressao.get(), 1},     {MapaBoletoCedente.get(), 11},
        {MapaBoletoConta.get(), 10},         {MapaBoletoConvenio.get(), 15},     {MapaRastreioEscala.get(), 36},
        {MapaRastreioNotaProdutor.get(), 3}, {MapaRastreioCarcaca.get(), 23},    {MapaRastreioPesagemLote.get(), 5},
        {MapaRastreioPesagem.get(), 4},      {MapaRastreioCarcacaLote.get(), 4}, {MapaRastreioFornecedor.get(), 8},
        {MapaRastreioLado.get(), 4}};
    for (const auto& t : tamanhos) {
        // Fatal on a null pointer, because the next line dereferences it.
        ASSERT_TRUE(t.mapa);
        EXPECT_EQ(t.mapa->Count(), t.entradas);
    }

    const TDeDadosParaJSON* valor = MapaBoletoTitulo->Busca("VALOR");
    ASSERT_TRUE(valor);
    EXPECT_EQ(valor->NomeColunaAPI(), "TituloValor");
    EXPECT_EQ(valor->TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    EXPECT_EQ(MapaRastreioCarcaca->Busca("peso")->TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
    EXPECT_EQ(MapaBoletoConta->Busca("ContaValidacaoAtiva")->NomeColunaAPI(), "");
    EXPECT_EQ(MapaBoletoConta->Busca("ContaValidacaoAtiva")->TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    EXPECT_EQ(MapaRastreioPesagemLote->Chave(4), "ID_LOTE_ECOTRACE");

    // Entries without a column share the empty (or blank) key; iteration still yields each.
    QStringList semColuna;
    // Busca hands back one entry for a key, so entries that share a key are reached by position
    // here. Five entries have a single blank as their key, and the expected list fixes their order
    // as well.
    for (int i = 0; i < MapaRastreioEscala->Count(); ++i)
        if (MapaRastreioEscala->Chave(i) == " ") semColuna << MapaRastreioEscala->Entrada(i).NomeColunaAPI();
    EXPECT_EQ(semColuna, QStringList({"faz_num_lar_lau", "faz_num_licenca_ambiental", "faz_num_licenca_operacao",
                                      "faz_num_sisbov", "dt_alteracao_escala"}));
    // An empty key can be looked up like a normal one, and it leads to this entry.
    EXPECT_EQ(MapaBoletoTitulo->Busca("")->NomeColunaAPI(), "TituloCodDesconto");

    LiberaMapeamentos();
    EXPECT_FALSE(MapaBoletoTitulo);
    EXPECT_FALSE(MapaRastreioLado);
    LiberaMapeamentos();
}

}  // namespace
