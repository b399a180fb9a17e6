/*
 * Builds and frees the field maps of bank-slip registration, kept as globals. Two maps pair a
 * dataset column with an API field and go through NovoMapa; the other three have only keys and a
 * value type and go through the local helper chaves. The pointers are null until
 * ConstroiMapasBoleto runs and again after LiberaMapasBoleto, so readers must work between the
 * two.
 */
#include "services/U_MapeamentoDadosPlugBoleto.h"

#include <initializer_list>

namespace korva::services {

// Owned here; rebuilding or freeing a map invalidates entry pointers taken from it.
std::unique_ptr<TMapaDadosJSON> MapaBoletoTitulo;
std::unique_ptr<TMapaDadosJSON> MapaBoletoImpressao;
std::unique_ptr<TMapaDadosJSON> MapaBoletoCedente;
std::unique_ptr<TMapaDadosJSON> MapaBoletoConta;
std::unique_ptr<TMapaDadosJSON> MapaBoletoConvenio;

namespace {

using T = TJSONTipoCampo;

// Keys alone: entries without column or API name.
struct Chave {
    const char* chave;
    // Text unless stated, so a plain {"ContaNumero"} in a list is a complete element.
    T tipo = T::tpString;
};
// Each entry gets empty column and API names, so code walking such a map has to take the name from
// Chave(i): NomeColunaDataSet() and NomeColunaAPI() give "" for these entries.
std::unique_ptr<TMapaDadosJSON> chaves(std::initializer_list<Chave> lista) {
    auto m = std::make_unique<TMapaDadosJSON>();
    for (const Chave& c : lista)
        m->Adiciona(QString::fromUtf8(c.chave), std::make_unique<TDeDadosParaJSON>(QString(), QString(), c.tipo));
    return m;
}

}  // namespace

// May be called again: each assignment frees the map held before.
void ConstroiMapasBoleto() {
    // VALOR is the only entry with a type of its own (tpMoney); the rest, dates and rates
    // included, are text. Fields without a column share the key "", so Busca("") returns
    // TituloCodDesconto, the first of them, and the others have to be reached by index. Where the
    // key repeats the API name, as in SacadoTelefone, the dataset is expected to have a column of
    // that very name.
    MapaBoletoTitulo = NovoMapa({
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento"},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco"},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
        {"EMAIL_FINANCEIRO", "SacadoEmail"},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"},
        {"BAIRRO", "SacadoEnderecoBairro"},
        {"CEP", "SacadoEnderecoCep"},
        {"CIDADE", "SacadoEnderecoCidade"},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
        {"ENDERECO", "SacadoEnderecoLogradouro"},
        {"SacadoEnderecoPais", "SacadoEnderecoPais"},
        {"UF", "SacadoEnderecoUf"},
        {"NOME_CLIENTE", "SacadoNome"},
        {"SacadoTelefone", "SacadoTelefone"},
        {"SacadoCelular", "SacadoCelular"},
        {"DATA_EMISSAO", "TituloDataEmissao"},
        {"DATA_VENCIMENTO", "TituloDataVencimento"},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero"},
        {"NUMERO_TITULO", "TituloNumeroDocumento"},
        {"VALOR", "TituloValor", T::tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite"},
        {"TituloDocEspecie", "TituloDocEspecie"},
        {"", "TituloCodDesconto"},
        {"DATA_DESCONTO", "TituloDataDesconto"},
        {"DESCONTO", "TituloValorDescontoTaxa"},
        {"", "TituloCodDesconto2"},
        {"", "TituloDataDesconto2"},
        {"", "TituloValorDescontoTaxa2"},
        {"", "TituloCodigoJuros"},
        {"", "TituloDataJuros"},
        {"", "TituloValorJuros"},
        {"TituloCodigoMulta", "TituloCodigoMulta"},
        {"TituloDataMulta", "TituloDataMulta"},
        {"MULTA", "TituloValorMultaTaxa"},
        {"TituloCodProtesto", "TituloCodProtesto"},
        {"DIAS_PROTESTO", "TituloPrazoProtesto"},
        {"", "TituloCodBaixaDevolucao"},
        {"", "TituloPrazoBaixa"},
        {"", "TituloSacadorAvalista"},
        {"", "TituloSacadorAvalistaEndereco"},
        {"", "TituloSacadorAvalistaCidade"},
        {"", "TituloSacadorAvalistaCEP"},
        {"", "TituloSacadorAvalistaUF"},
        {"", "TituloInscricaoSacadorAvalista"},
        {"", "TituloEmissaoBoleto"},
        {"", "TituloCategoria"},
        {"", "TituloPostagemBoleto"},
        {"", "TituloCodEmissaoBloqueto"},
        {"", "TituloOutrosAcrescimos"},
        {"", "TituloInformacoesAdicionais"},
        {"", "TituloInstrucoes"},
        {"", "TituloParcela"},
        {"", "TituloVariacaoCarteira"},
        {"", "TituloCodigoReferencia"},
        {"", "TituloTipoCobranca"},
    });
    // A map of one entry: the outer braces are the list, the inner ones its single element.
    MapaBoletoImpressao = NovoMapa({{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger}});
    // Keys are matched with their case, and the spelling differs between maps: the postal code is
    // "CedenteEnderecoCEP" here, while the payer's API field above is "SacadoEnderecoCep".
    MapaBoletoCedente = chaves({{"CedenteRazaoSocial"},
                                {"CedenteNomeFantasia"},
                                {"CedenteCPFCNPJ"},
                                {"CedenteEnderecoLogradouro"},
                                {"CedenteEnderecoNumero"},
                                {"CedenteEnderecoComplemento"},
                                {"CedenteEnderecoBairro"},
                                {"CedenteEnderecoCEP"},
                                {"CedenteEnderecoCidadeIBGE"},
                                {"CedenteTelefone"},
                                {"CedenteEmail"}});
    // The two flags at the end are tpBoolean; the numbers of bank, agency and account are text,
    // which keeps leading zeros and letters.
    MapaBoletoConta = chaves({{"ContaCodigoBanco"},
                              {"ContaAgencia"},
                              {"ContaAgenciaDV"},
                              {"ContaNumero"},
                              {"ContaNumeroDV"},
                              {"ContaTipo"},
                              {"ContaCodigoBeneficiario"},
                              {"ContaCodigoEmpresa"},
                              {"ContaValidacaoAtiva", T::tpBoolean},
                              {"ContaImpressaoAtualizada", T::tpBoolean}});
    // Three flags are tpBoolean, and Conta and ConvenioDensidaDeRemessa are tpInteger. Conta is
    // the one key without the "Convenio" prefix, so a search by prefix would miss it.
    MapaBoletoConvenio = chaves({{"ConvenioNumero"},
                                 {"ConvenioDescricao"},
                                 {"ConvenioCarteira"},
                                 {"ConvenioEspecie"},
                                 {"ConvenioPadraoCNAB"},
                                 {"ConvenioReiniciarDiariamente", T::tpBoolean},
                                 {"ConvenioNumeroRemessa"},
                                 {"ConvenioUtilizaVan", T::tpBoolean},
                                 {"Conta", T::tpInteger},
                                 {"ConvenioDensidaDeRemessa", T::tpInteger},
                                 {"ConvenioApiId"},
                                 {"ConvenioApiKey"},
                                 {"ConvenioApiSecret"},
                                 {"ConvenioEstacao"},
                                 {"ConvenioNossoNumeroBanco", T::tpBoolean}});
}

void LiberaMapasBoleto() {
    // Every map built above must be listed here to be freed. A null pointer is skipped, so the
    // call may be repeated or made before anything was built.
    for (auto* m : {&MapaBoletoTitulo, &MapaBoletoImpressao, &MapaBoletoCedente, &MapaBoletoConta, &MapaBoletoConvenio})
        LiberaListaMapeamento(*m);
}

}  // namespace korva::services
