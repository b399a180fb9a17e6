#pragma once
// How a bank tab shows a form of payment: which sub-tab, which panels and
// entries, captions and labels, and what the row receives. A pure function
// of the row's bank, form of payment and a few flags; the window applies the
// result to its controls (one adapter).
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "db/Value.h"
#include "modalities/RegrasModalidade.h"

namespace korva::payables {

enum class SubAba { Nenhuma, Credito, Boleto, Tributo, Veiculo, Contas, Pix, ChequeOp, Doc, Terceiro, DDA };

// Logical names of the panels and controls of a bank tab; the window maps them
// to the tab's own controls.
namespace painel {
inline const QString Periodo = QStringLiteral("periodo");
inline const QString Parcela = QStringLiteral("parcela");
inline const QString Receita = QStringLiteral("receita");
inline const QString OutrasEntidades = QStringLiteral("outras");
inline const QString InscricaoEstadual = QStringLiteral("ie");
inline const QString DividaAtiva = QStringLiteral("divida");
inline const QString Honorario = QStringLiteral("honorario");
inline const QString CodigoPagamento = QStringLiteral("pagamento");
inline const QString TipoServico = QStringLiteral("servico");
inline const QString Referencia = QStringLiteral("referencia");
inline const QString Fgts = QStringLiteral("fgts");
inline const QString TipoConta = QStringLiteral("tipoconta");
inline const QString Compensacao = QStringLiteral("compensacao");
inline const QString PagadorItau = QStringLiteral("pagador");
inline const QString FinalidadeCredito = QStringLiteral("finalidade");
inline const QString Filial = QStringLiteral("filial");
inline const QString CheckFgts = QStringLiteral("checkfgts");
inline const QString DetalheBoleto = QStringLiteral("detalheboleto");
inline const QString ParcelaVeiculo = QStringLiteral("parcelaveiculo");
inline const QString HoraSaldo = QStringLiteral("hora");
inline const QString TipoDocumento = QStringLiteral("tipodocumento");
}  // namespace painel

namespace controle {
inline const QString Banco = QStringLiteral("banco");           // favoured bank edit (and its search)
inline const QString AgenciaConta = QStringLiteral("agconta");  // branch, account and digits
inline const QString Conta = QStringLiteral("conta");           // account and digit only
inline const QString FinalidadeBoleto = QStringLiteral("finboleto");
inline const QString Referencia = QStringLiteral("referencia");
inline const QString ChavePix = QStringLiteral("chave");  // key-type group and key memo
inline const QString QrCode = QStringLiteral("qrcode");
inline const QString Compensacao = QStringLiteral("compensacao");
inline const QString Pix = QStringLiteral("pix");  // Banrisul's PIX panel
inline const QString Valor = QStringLiteral("valor");
inline const QString Titularidade = QStringLiteral("titularidade");
}  // namespace controle

struct EntradaAjuste {
    int banco = 0;
    QString codigo;
    QString leiaute;  // LEIAUTE_PAGFOR of the bank
    bool fgts = false;
    bool insercao = false;
    double codigoFavorecido = 0;  // the title's favoured party
    QString textoCombo;           // Santander: the selector's text
    QString descricao;            // DESCRICAO_MODALIDADE
    double bancoFornecedor = 0;
    int itemLayoutTributo = 0;  // bills sub-tab's layout radio (view-driven banks)
    QString tipoDocumento;      // Safra: TIPO_DOCUMENTO and the occurrence
    QString ocorrencia;         // (INDICATIVO_FORMA_PAGAMENTO) chosen
};

struct EstadoBanco {
    SubAba subAba = SubAba::Nenhuma;  // Nenhuma: the sub-tabs stay as they were
    bool tributoTambem = false;       // the tax sub-tab's tab visible too
    bool semAtivar = false;           // the sub-tab's tab shown but not made active
    bool paginasOcultas = false;      // view-driven banks: the page control hidden
    std::optional<bool> favorecido;
    std::optional<bool> documento;
    std::map<QString, bool> paineis;
    std::map<QString, bool> habilitado;
    std::map<QString, bool> editavel;  // edits made editable or read-only
    QString rotuloExercicio;
    int tamanhoExercicio = 0;
    QString legenda;  // caption of the sub-tab shown
    bool observacao = false;
    bool carregaCamposBoleto = false;
    QString ajustaCodBar;  // "B" or "L" for the bills sub-tab
    std::map<int, bool> finalidadeCredito;
    std::map<int, bool> finalidadeBoleto;
    std::optional<int> finalidadePix;  // entry of the PIX purpose group to choose
    std::vector<std::pair<QString, korva::db::Value>> preenche;
};

EstadoBanco AjustaFormaLancamentoBanco(const EntradaAjuste& e);

// HSBC's sheets on show: the sheet and its caption, whether the branch and
// account pairs are editable (unset: left as they are), the purpose group,
// the INSS code group and the value edit. Nothing for a code it does not name.
struct EstadoHSBC {
    SubAba subAba = SubAba::Credito;
    QString legenda;
    std::optional<bool> agencia;
    std::optional<bool> conta;
    bool finalidadeEditavel = true;
    bool inss = false;
    bool valorEditavel = false;
};
std::optional<EstadoHSBC> AjusteHSBC(const QString& codigo);

// Whether bank 237 uses its CNAB 240 tab.
bool Cnab240(const QString& leiaute);

// The title's data the favoured-party fill reads.
struct TituloFavorecido {
    double codigoFavorecido = 0;
    QString razaoFornecedor, tipoPessoaFornecedor, cgcFornecedor;
    QString cgcFavorecido, razaoFavorecido;
    korva::db::Value bancoFavorecido, agenciaFavorecido, contaFavorecido, digitoAgencia, digitoConta;
};

// Fills empty favoured data of a new row from the title, and empties what the
// bank shows no panel for. Only a new row is touched, so showing an existing
// row never changes it.
void PreencheFavorecido(LinhaModalidade& linha, const EstadoBanco& estado, int banco, bool insercao,
                        const TituloFavorecido& t);

// Itaú's payer and drawer: the drawer defaults to the favoured party, the
// payer to the local company (when there is one).
struct EmpresaLocal {
    QString razaoSocial, tipoPessoa, cgc;
};
void PreenchePagadorItau(LinhaModalidade& linha, const std::optional<EmpresaLocal>& empresa);

// The clearing routines of the view-driven banks (041, 422, 637, 756): only
// for a new row. `anterior` is the form last prepared, updated here.
struct LimpezaBanco {
    std::vector<QString> limpaEdicoes;  // logical: "codbar" (typed slip code), "rotulos", "grade"
    bool chavePix = false;              // fill the supplier's PIX key
    std::optional<bool> compensacaoHabilitada;
};
// Shown in the window, a PIX row loses the account the rows fall back on:
// a transfer ("45") always, a QR-code payment ("47") when it is being edited
// (not inserted). Banrisul paying a transfer by bank data (key type "05")
// keeps the account it pays into.
void LimpaContaPix(LinhaModalidade& linha, int banco, bool insercao);
// Whether the row is such a PIX row (the supplier's bank is not brought back to it either).
bool SemContaPix(const LinhaModalidade& linha, int banco, bool insercao);

LimpezaBanco LimpaCamposBanco(int banco, LinhaModalidade& linha, bool insercao, QString& anterior, int itemTipoChave);

}  // namespace korva::payables
