/*
 * Holds the traceability field maps as globals and fills them from literal tables that pair a
 * dataset column with an API field and a value type. Nothing is built until ConstroiMapasRastreio
 * runs; before that, and after LiberaMapasRastreio, the pointers are null. CarregaMapeamentos and
 * LiberaMapeamentos run the same steps for the bank-slip maps too, so one pair of calls covers
 * both sets.
 */
#include "services/UMapeamentoDadosParaJSON.h"

#include <initializer_list>

#include "services/U_MapeamentoDadosPlugBoleto.h"

namespace korva::services {

// Each global owns its map, so a pointer got from Busca is good only until that map is rebuilt or
// freed.
std::unique_ptr<TMapaDadosJSON> MapaRastreioEscala;
std::unique_ptr<TMapaDadosJSON> MapaRastreioNotaProdutor;
std::unique_ptr<TMapaDadosJSON> MapaRastreioCarcaca;
std::unique_ptr<TMapaDadosJSON> MapaRastreioPesagemLote;
std::unique_ptr<TMapaDadosJSON> MapaRastreioPesagem;
std::unique_ptr<TMapaDadosJSON> MapaRastreioCarcacaLote;
std::unique_ptr<TMapaDadosJSON> MapaRastreioFornecedor;
std::unique_ptr<TMapaDadosJSON> MapaRastreioLado;

namespace {

using T = TJSONTipoCampo;

// Shared by the two weighing maps. NovoMapa makes new entries from it on each call, so the maps
// own separate copies and one can be extended without touching the other.
const std::initializer_list<EntradaMapa> kPesagem = {
    {"DATA_ABATE", "in_dt_abate", T::tpDate},
    {"SEQUENCIA", "in_nr_sequencial", T::tpInteger},
    {"CARCACA", "in_nr_banda", T::tpInteger},
    {"PESO", "in_peso", T::tpNumeric},
};

}  // namespace

// Assigning to a global frees the map it held, so a second call rebuilds the set without leaking
// but leaves earlier entry pointers dangling.
void ConstroiMapasRastreio() {
    // Entries without a type are text (tpString). The five " " keys mark fields with no column:
    // Busca(" ") returns faz_num_lar_lau, the first, and the other four can be reached only by
    // index.
    MapaRastreioEscala = NovoMapa({
        {"NUMERO_ORDEM_PRODUCAO", "nr_op"},
        {"DATA_ABATE", "dt_abate", T::tpDate},
        {"CNPJ_FRIGORIFICO", "cnpj_emp_destino"},
        {"PROPRIEDADE_RURAL", "faz_nome"},
        {"NUMERO_CAR", "faz_num_car"},
        {"INCRA", "faz_num_incra"},
        {" ", "faz_num_lar_lau"},
        {" ", "faz_num_licenca_ambiental"},
        {" ", "faz_num_licenca_operacao"},
        {"NIRF", "faz_num_nirf"},
        {" ", "faz_num_sisbov"},
        {"PROPRIEDADE_ENDERECO", "faz_endereco"},
        {"PROPRIEDADE_CIDADE", "faz_cidade"},
        {"PROPRIEDADE_ESTADO", "faz_estado"},
        {"PROPRIEDADE_CEP", "faz_cep"},
        {"ID_LOTE_ECOTRACE", "nr_lote_abate"},
        {"SEQUENCIA", "nr_escala_abate"},
        {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate"},
        {"CURRAIS", "nr_currais"},
        {"SIGLA", "mercado"},
        {"QUANTIDADE", "qtde", T::tpInteger},
        {"ESPECIE", "tipo_animal"},
        {"GTAS", "gtas"},
        {"NOME_PRODUTOR", "prod_nome_razaosocial"},
        {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj"},
        {"INSCRICAO_PRODUTOR", "prod_num_ie"},
        {"NUMERO_RG", "prod_rg"},
        {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor"},
        {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", T::tpDate},
        {"ENDERECO", "prod_endereco"},
        {"CIDADE", "prod_cidade"},
        {"UF", "prod_estado"},
        {"CEP", "prod_cep"},
        {"E_MAIL", "prod_email"},
        {" ", "dt_alteracao_escala", T::tpDate},
        {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento"},
    });
    MapaRastreioNotaProdutor = NovoMapa({
        {"CHAVE_ACESSO", "chave"},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero"},
        {"SERIE", "serie"},
    });
    // The columns are in lower case here and in capitals in the weighing maps. Busca compares
    // case, so "peso" is found here and "PESO" is not.
    MapaRastreioCarcaca = NovoMapa({
        {"id_acabamento", "in_id_acabamento", T::tpInteger},
        {"id_conformacao", "in_id_conformacao", T::tpInteger},
        {"id_contusao", "in_flag_contusao", T::tpInteger},
        {"data_abate", "in_dt_abate", T::tpDate},
        {"id_destino_abate", "in_id_destino_abate", T::tpInteger},
        {"id_destino_mercado", "in_id_destino_mercado", T::tpNumeric},
        {"st_genero_animal", "in_st_genero_animal"},
        {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj"},
        {"id_escala_abate", "in_nr_escala_abate", T::tpInteger},
        {"id_empresa_abate", "in_id_empresa_abate"},
        {"st_forn_ie", "in_st_forn_ie"},
        {"id_status_integracao", "in_id_status_integracao", T::tpInteger},
        {"nr_banda", "in_nr_banda", T::tpInteger},
        {"id_maturidade", "in_id_maturidade", T::tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate"},
        {"id_raca", "in_id_raca", T::tpInteger},
        {"nr_sequencial", "in_nr_sequencial", T::tpInteger},
        {"nr_sequencial_final", "in_nr_sequencial_final", T::tpInteger},
        {"st_sisbov", "in_st_sisbov"},
        {"st_chip", "in_st_chip"},
        {"peso", "in_peso", T::tpNumeric},
        {"in_dif", "in_dif"},
        {"cod_barra_ind", "in_cod_barra_ind"},
    });
    MapaRastreioPesagemLote = NovoMapa(kPesagem);
    // Appended after the four shared entries, so it sits at index 4 and Count() gives 5, while
    // MapaRastreioPesagem stays at 4. Key and column are the same text, as NovoMapa would make
    // them.
    MapaRastreioPesagemLote->Adiciona(
        "ID_LOTE_ECOTRACE", std::make_unique<TDeDadosParaJSON>("ID_LOTE_ECOTRACE", "in_nr_lote_abate", T::tpString));
    MapaRastreioPesagem = NovoMapa(kPesagem);
    // The fields of MapaRastreioPesagemLote without the weight, which puts the lot at index 3
    // instead of 4.
    MapaRastreioCarcacaLote = NovoMapa({
        {"DATA_ABATE", "in_dt_abate", T::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", T::tpInteger},
        {"CARCACA", "in_nr_banda", T::tpInteger},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate"},
    });
    // Several columns are shared with MapaRastreioCarcaca, but the API names start with "v_"
    // instead of "in_": nr_sequencial feeds v_nr_sequencial here and in_nr_sequencial there.
    MapaRastreioFornecedor = NovoMapa({
        {"data_abate", "v_dt_abate", T::tpDate},
        {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj"},
        {"st_forn_ie", "v_forn_ie"},
        {"forn_nfs", "v_forn_nfes"},
        {"nr_lote_abate", "v_nr_lote_abate"},
        {"nr_sequencial", "v_nr_sequencial", T::tpInteger},
        {"nr_sequencial_final", "v_nr_sequencial_final", T::tpInteger},
        {"id_escala_abate", "v_nr_escala_abate", T::tpInteger},
    });
    MapaRastreioLado = NovoMapa({
        {"dt_abate", "in_dt_abate", T::tpDate},
        {"nr_sequencial", "in_nr_sequencial", T::tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate"},
        {"nr_lado", "in_nr_lado", T::tpInteger},
    });
}

void LiberaMapasRastreio() {
    // A new global map has to be added to this list as well, or LiberaMapasRastreio leaves it
    // allocated. Pointers to the globals are listed because LiberaListaMapeamento resets the
    // original; maps already null are passed over, so a repeated call does nothing.
    for (auto* m : {&MapaRastreioEscala, &MapaRastreioNotaProdutor, &MapaRastreioCarcaca, &MapaRastreioPesagemLote,
                    &MapaRastreioPesagem, &MapaRastreioCarcacaLote, &MapaRastreioFornecedor, &MapaRastreioLado})
        LiberaListaMapeamento(*m);
}

void CarregaMapeamentos() {
    ConstroiMapasBoleto();
    ConstroiMapasRastreio();
}

void LiberaMapeamentos() {
    LiberaMapasBoleto();
    LiberaMapasRastreio();
}

}  // namespace korva::services
