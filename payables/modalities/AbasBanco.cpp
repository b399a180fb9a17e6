/*
 * Builds the payment-modality tab of each supported bank at run time and binds its controls to one
 * dataset. A static table gives each bank its codes, control names and sub-tabs; MontaAba takes
 * one row of it, lays out the selector and payee fields, and then has a Montador fill the
 * sub-tabs. The row's suffix ties everything together: it completes most control names and is the
 * key of the name maps. The lookup functions read the same maps or repeat the same naming rule, so
 * a control renamed in one place must be renamed in the other too.
 */
#include "modalities/AbasBanco.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

#include "modalities/CodigosModalidade.h"
#include "modalities/Seletores.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::payables {

using namespace korva::widgets;

// One row per bank tab, in positional form. The fifth value is the suffix used for names and map
// lookups, so changing it means changing the maps as well. The last value lists the sub-tabs in
// the order in which MontaAba adds them. Bank 237 has two rows, told apart by the second value,
// cnab240; the other bank codes appear once.
const std::vector<AbaBanco>& AbasBancos() {
    using S = SubAba;
    // Built once, on the first call, and kept until the program ends. AbaDoBanco hands out
    // pointers to these elements and Montador keeps a reference to one, so the vector must stay
    // constant.
    static const std::vector<AbaBanco> abas{
        {237,
         false,
         "TabBradesco",
         "Bradesco",
         "PagFor",
         "DBComboBox1",
         TipoSeletor::Fixo,
         "PageControl2",
         {S::Credito, S::Doc, S::Terceiro, S::ChequeOp, S::DDA}},
        {399,
         false,
         "TabHSBC",
         "HSBC",
         "HSBC",
         "DBComboBox2",
         TipoSeletor::Fixo,
         "PageControl3",
         {S::Credito, S::Boleto}},
        {1,
         false,
         "TabBrasil",
         "Banco do Brasil",
         "BB",
         "dbFormaLancamento",
         TipoSeletor::Fixo,
         "pgcBB",
         {S::Credito, S::Boleto, S::Tributo}},
        {356,
         false,
         "TabReal",
         "Banco Real",
         "Real",
         "dbFormaLancamentoReal",
         TipoSeletor::Fixo,
         "pgcReal",
         {S::Credito, S::Boleto, S::Tributo, S::Veiculo}},
        {409,
         false,
         "TabUnibanco",
         "Unibanco",
         "Unb",
         "dbFormaLancamentoUnb",
         TipoSeletor::Fixo,
         "pgcUnb",
         {S::Credito, S::Boleto, S::Tributo}},
        {745,
         false,
         "TabCitibank",
         "CitiBank",
         "Ctb",
         "dbFormaLancamentoCtb",
         TipoSeletor::Fixo,
         "pgcCtb",
         {S::Credito, S::Boleto}},
        {341,
         false,
         "TabItau",
         "Itaú",
         "Itau",
         "dbFormaLancamentoItau",
         TipoSeletor::Fixo,
         "pgcItau",
         {S::Credito, S::Boleto, S::Tributo, S::Veiculo, S::Pix}},
        {33,
         false,
         "TabSantander",
         "Santander",
         "Santander",
         "dbFormaLancamentoSantander",
         TipoSeletor::Fixo,
         "pgcSantander",
         {S::Credito, S::Boleto, S::Tributo, S::Veiculo, S::Contas}},
        {237,
         true,
         "TabBradescoCNAB240",
         "Bradesco",
         "Bradesco",
         "DBCBFormaLancamentoBradesco",
         TipoSeletor::Fixo,
         "pgcBradesco",
         {S::Credito, S::Boleto, S::Tributo, S::Veiculo, S::Contas, S::Pix}},
        {756,
         false,
         "TbSSicoob",
         "SICOOB",
         "Sicoob",
         "DBLkC_ModalidadeSicoob",
         TipoSeletor::Visao,
         "pgcSicoob",
         {S::Credito, S::Boleto, S::Contas, S::Tributo}},
        {637,
         false,
         "tabSofisa",
         "Sofisa",
         "Sofisa",
         "cmbSofisaModalidade",
         TipoSeletor::Visao,
         "pgcSofisa",
         {S::Credito, S::Boleto, S::Contas, S::Tributo, S::Pix}},
        {41,
         false,
         "tabBanrisul",
         "Banrisul",
         "Banrisul",
         "cmbBanrisulModalidade",
         TipoSeletor::Visao,
         "pgcBanrisulTipoDocumentos",
         {S::Credito, S::Boleto, S::Contas, S::Tributo}},
        {422,
         false,
         "tabSafra",
         "Safra",
         "Safra",
         "cmbSafraModalidade",
         TipoSeletor::Visao,
         "pgcSafra",
         {S::Credito, S::Boleto}},
    };
    return abas;
}

// Finds a bank's row. The layout matters for bank 237 alone: a CNAB 240 layout selects the row
// with suffix Bradesco, another layout the row with suffix PagFor. For 341 the layout is ignored
// and its single row is returned. The pointer leads into the static table, so the caller must not
// delete it.
const AbaBanco* AbaDoBanco(int banco, const QString& leiaute) {
    for (const auto& a : AbasBancos())
        if (a.banco == banco && (banco != 237 || a.cnab240 == Cnab240(leiaute))) return &a;
    // A bank without a tab gives null, which callers have to expect.
    return nullptr;
}

// Gives a sub-tab's object name. The rule is a prefix plus the bank's suffix, so Credito with
// suffix Itau becomes tabCreditoItau; the cases that break the rule are dealt with first, and
// their order before the general map matters.
QString NomeSubAba(const AbaBanco& a, SubAba s) {
    // These sheets have fixed names without the suffix. The row lists five sub-tabs, four of them
    // named in the switch, so the default branch stands for DDA. A sixth kind added to that row
    // would also get the DDA name unless it had a case of its own.
    if (a.sufixo == QLatin1String("PagFor")) {
        switch (s) {
            case SubAba::Credito:
                return QStringLiteral("TabSheet_cc");
            case SubAba::Doc:
                return QStringLiteral("TabSheet_doc");
            case SubAba::Terceiro:
                return QStringLiteral("TabSheet_terceiro");
            case SubAba::ChequeOp:
                return QStringLiteral("TabSheet_ChequeOp");
            default:
                return QStringLiteral("TabSheet_DDA");
        }
    }
    // This bank has two sub-tabs, Credito and Boleto, so whatever is not Boleto is the credit
    // sheet.
    if (a.banco == 399) return s == SubAba::Boleto ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet1");
    // Must come before the map, which would answer tabPixBradesco for this sheet.
    if (a.sufixo == QLatin1String("Bradesco") && s == SubAba::Pix) return QStringLiteral("TabPix");
    static const std::map<SubAba, QString> nomes{{SubAba::Credito, "tabCredito"}, {SubAba::Boleto, "tabBoleto"},
                                                 {SubAba::Tributo, "tabTributo"}, {SubAba::Veiculo, "tabIpva"},
                                                 {SubAba::Contas, "tabContas"},   {SubAba::Pix, "tabPix"}};
    // at throws std::out_of_range for a kind that is not in the map: Doc, Terceiro, ChequeOp and
    // DDA are absent. Giving one of them to a bank outside the PagFor row needs a new entry here
    // first.
    return nomes.at(s) + a.sufixo;
}

// Turns a neutral key into the object name of that bank's control, so that code working with keys
// needs no knowledge of the bank. With suffix Itau, painel::Parcela becomes pnlParcelaItau, the
// name tributo gives that panel through n. A prefix changed here must be changed in Montador too.
QString NomePainel(const AbaBanco& a, const QString& chave) {
    // This name already ends in the suffix, so it leaves before the general rule could add the
    // suffix a second time.
    if (chave == painel::PagadorItau) return QStringLiteral("pnlPagadorItau");
    static const std::map<QString, QString> prefixos{
        {painel::Periodo, "pnlExercicio"},
        {painel::Parcela, "pnlParcela"},
        {painel::Receita, "pnlReceita"},
        {painel::OutrasEntidades, "pnlOutrasEntidades"},
        {painel::InscricaoEstadual, "pnlInscricaoEstadual"},
        {painel::DividaAtiva, "pnlDividaAtiva"},
        {painel::Honorario, "pnlHonorario"},
        {painel::CodigoPagamento, "pnlCodigoPagamento"},
        {painel::TipoServico, "pnlTipoServico"},
        {painel::Referencia, "pnlReferencia"},
        {painel::Fgts, "pnlFGTS"},
        {painel::TipoConta, "pnlTipoConta"},
        {painel::Compensacao, "pnlCompensacao"},
        {painel::FinalidadeCredito, "pnlFinalidade"},
        {painel::Filial, "pnlFilial"},
        {painel::CheckFgts, "ckPagFGTS"},
        {painel::DetalheBoleto, "pnlDetalheBoleto"},
        {painel::ParcelaVeiculo, "pnlParcelaVeiculo"},
        {QStringLiteral("tipodoc"), "pnlTipoDocumento"},
        {QStringLiteral("gps"), "psqCodPagGPS"},
        {painel::HoraSaldo, "pnlHoraSaldo"},
        {painel::TipoDocumento, "pnlTipoDocumento"},
        {controle::Titularidade, "rgTitularidade"},
        {controle::Banco, "edtBancoCredito"},
        {controle::FinalidadeBoleto, "rgFinalidadeBoleto"},
        {controle::Referencia, "edtReferencia"},
        {controle::Compensacao, "rgCompensacao"},
        {controle::Pix, "pnlPix"},
    };
    const auto it = prefixos.find(chave);
    // An unknown key gives an empty name, not the bare suffix, so a caller can tell that there is
    // nothing to look up.
    return it == prefixos.end() ? QString() : it->second + a.sufixo;
}

namespace {

// Names of a slip sub-tab's controls: code edit, layout radio, caption label,
// type edit, type lookup, type description, supplier-bank edit, its name label
// and its search button.
struct NomesBoleto {
    // The maps fill these members by position and they share one type, so the compiler does not
    // notice two names swapped. The pointers refer to string literals, which live as long as the
    // program; nothing has to be freed.
    const char *codigo, *layout, *rotulo, *tipo, *pesquisa, *descricao, *banco, *nomeBanco, *pesquisaBanco;
};
// Keyed by the suffix of the bank's row. Montador::boleto creates the controls with these names
// and ControlesBoletoDe hands the same names to callers, so both sides stay in step through this
// one table. A suffix missing here leaves the slip sub-tab without controls.
const std::map<QString, NomesBoleto> kBoletos{
    {"BB",
     {"edtCodBarBB", "rgTipoLayoutBB", "lblCodBarBB", "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB",
      "dbtCodBancoFornBB", "lblBancoForn", "psqBancoBB"}},
    {"Santander",
     {"edtCodBarSantander", "rgTipoLayoutSantander", "lblCodBarSantander", "dbtTipoCodBarSantander",
      "psqTipoCodBarSantander", "lblTipoCodBarSantander", "dbtCodBancoFornSantander", "lblBancoFornSantander",
      "psqBancoSantander"}},
    {"Banrisul",
     {"edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "lblBanrisulCodBarras", "edtBanrisulTipoCodBarraTT",
      "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", "edtBanrisulBancoFornecedorTT",
      "LblBancoFornBanrisul", "btnBanrisulBancoTT"}},
    {"Bradesco",
     {"edtCodBarBradesco", "rgTipoLayoutBradesco", "Label230", "dbtTipoCodBarBradesco", "psqTipoCodBarbradesco",
      "lblTipoCodBarBradesco", "dbtCodBancoFornBradesco", "lblBancoFornBradesco", "psqBancoBradesco1"}},
    {"Itau",
     {"edtCodBarItau", "rgTipoLayoutItau", "lblCodBarItau", "dbtTipoCodBarItau", "psqTipoCodBarItau",
      "lblTipoCodBarItau", "dbtCodBancoFornItau", "lblBancoFornItau", "psqBancoItau"}},
    {"Real",
     {"edtCodBarReal", "rgTipoLayoutReal", "lblCodBarReal", "dbtTipoCodBarReal", "psqTipoCodBarReal",
      "lblTipoCodBarReal", "dbtCodBancoFornReal", "lblBancoFornReal", "psqBancoReal"}},
    {"HSBC",
     {"edtCodBarHSBC", "rgTipoLayoutHSBC", "Label20", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "lblTipoCodBarHSBC",
      "DBEdit13", "Label21", "SpeedButton10"}},
    {"Unb",
     {"edtCodBarUnb", "rgTipoLayoutUnb", "lblCodBarUnb", "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb",
      "dbtCodBancoFornUnb", "lblBancoFornUnb", "psqBancoUnb"}},
    {"Safra",
     {"edtSafraCodBarraTT", "rgpSafraTipoLayout", "lblSafraCodBarras", "edtSafraTipoCodBarraTT",
      "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra", "edtSafraBancoFornecedorTT", "LblBancoFornSafra",
      "btnSafraBancoTT"}},
    {"Sofisa",
     {"edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "lblSofisaCodBarras", "edtSofisaTipoCodBarraTT",
      "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa", "edtSofisaBancoFornecedorTT", "LblBancoFornSofisa",
      "btnSofisaBancoTT"}},
    {"Ctb",
     {"edtCodBarCtb", "rgTipoLayoutCtb", "lblCodBarCtb", "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb",
      "dbtCodBancoFornCtb", "lblBancoFornCtb", "psqBancoCtb"}},
    {"Sicoob",
     {"EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "Label296", "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob",
      "LblTipoCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", "LblBancoFornSicoob", "SpBBancoFornSicoob"}},
    {"PagFor",
     {"ed_Codigo_Barra", "rg_Linha_Barra", "lb_Linha_Barra", "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar",
      "edBanco", "lbbanco", "B_Banco_Pagfor"}},
};

// Bills sub-tab: layout radio, barcode edit, the four block edits, due date, value.
struct NomesContas {
    // The order differs from NomesBoleto: the layout group comes first and the barcode edit
    // second. The four blocks must stay in reading order, because contas numbers their dataset
    // fields by position.
    const char *layout, *codigo, *b1, *b2, *b3, *b4, *vencimento, *valor;
};
// Has an entry for each bank whose row lists the Contas sub-tab. Names are spelled out because
// their patterns differ from bank to bank: capitals vary, and under Bradesco the due date and
// value carry no suffix at all.
const std::map<QString, NomesContas> kContas{
    {"Santander",
     {"rgTipoLayoutSantanderCtaTriComCodigoBarra", "edtCodBarraSantanderCtaTriComCodigoBarra",
      "edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
      "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra",
      "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra"}},
    {"Banrisul",
     {"RdGTipoLayoutTributosBanrisul", "EdtCodBarraBanrisulCtaTriComCodigoBarra",
      "EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
      "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra",
      "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra"}},
    {"Bradesco",
     {"rgTipoLayoutBradescoCtaTriComCodigoBarra", "edtCodBarraBradescoCtaTriComCodigoBarra",
      "edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
      "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra",
      "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra"}},
    {"Sofisa",
     {"RdGTipoLayoutTributosSofisa", "EdtCodBarraSofisaCtaTriComCodigoBarra", "EdtLinDig1SofisaCtaTriComCodigoBarra",
      "EdtLinDig2SofisaCtaTriComCodigoBarra", "EdtLinDig3SofisaCtaTriComCodigoBarra",
      "EdtLinDig4SofisaCtaTriComCodigoBarra", "EdtDataVencimentoSofisaCtaTriComCodigoBarra",
      "edtValorSofisaCtaTriComCodigoBarra"}},
    {"Sicoob",
     {"RdGTipoLayoutTributosSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtLinDig1SicoobCtaTriComCodigoBarra",
      "EdtLinDig2SicoobCtaTriComCodigoBarra", "EdtLinDig3SicoobCtaTriComCodigoBarra",
      "EdtLinDig4SicoobCtaTriComCodigoBarra", "EdtDataVencimentoSicoobCtaTriComCodigoBarra",
      "edtValorSicoobCtaTriComCodigoBarra"}},
};

// PIX sub-tabs: key-type group, key memo, QR-code memo.
struct NomesPix {
    // A null qrcode means that the bank has no QR-code memo; tipo and chave are expected in each
    // entry, as pix uses them without a check.
    const char *tipo, *chave, *qrcode;
};
const std::map<QString, NomesPix> kPix{
    {"Bradesco", {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode"}},
    {"Sofisa", {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", "edt_Sofisa_pix_qrcode"}},
    {"Itau", {"cxTipoChave", "memoChave", "memoQrCodeItau"}},
    {"Banrisul", {"ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", nullptr}},
};

// Two parallel lists: the value at an index is what goes into the field when the text at the same
// index is chosen. They must keep the same length and order.
struct Lista {
    QStringList valores, textos;
};
// Appends value and text in the same pass, so the two lists cannot drift apart. The literals are
// read as UTF-8, which keeps the accented captions intact.
Lista lista(std::initializer_list<std::pair<const char*, const char*>> l) {
    Lista r;
    for (const auto& [v, t] : l) {
        r.valores << QString::fromUtf8(v);
        r.textos << QString::fromUtf8(t);
    }
    return r;
}

// Purpose lists of the credit sub-tabs.
Lista finalidadeCredito(const QString& s) {
    // The codes belong to the bank and cannot be carried over from one list to another: a supplier
    // payment is 20 in this list, 07 under Bradesco and Sofisa, and 2 under Unb.
    if (s == QLatin1String("BB"))
        return lista({{"20", "Pagamento Fornecedor"},
                      {"30", "Pagamento Salários"},
                      {"50", "Pagamento Sinistros Segurados"},
                      {"60", "Pagamento Despesas Viajante em Trânsito"},
                      {"70", "Pagamento Autorizado"},
                      {"75", "Pagamento Credenciados"},
                      {"80", "Pagto Representantes/Vendedores Autorizados"},
                      {"90", "Pagamento Benefícios"},
                      {"98", "Pagamento Diversos"},
                      {"22", "Pagamento de Contas, Tributos e Impostos"}});
    // Similar to the list above but not the same: 40 exists only in this one, while 70 and 75 are
    // missing from it. A code taken from the other list may match no item.
    if (s == QLatin1String("Itau"))
        return lista({{"10", "Dividendos"},
                      {"15", "Debêntures"},
                      {"20", "Fornecedores"},
                      {"22", "Tributos"},
                      {"30", "Salários"},
                      {"40", "Fundos De Investimentos"},
                      {"50", "Sinistros De Seguros"},
                      {"60", "Despesas Viajante Em Trânsito"},
                      {"80", "Representantes Autorizados"},
                      {"90", "Benefícios"},
                      {"98", "Diversos"}});
    // Two banks share this list, so an edit to it changes both. Codes are two digits with a
    // leading zero, and 14 and 15 are left out.
    if (s == QLatin1String("Bradesco") || s == QLatin1String("Sofisa"))
        return lista({{"01", "Crédito em Conta"},
                      {"02", "Pagamento de Aluguel/Condomínio"},
                      {"03", "Pagamento de Duplicata/Títulos"},
                      {"04", "Pagamento de Dividendos"},
                      {"05", "Pagamento de Mensalidade Escolar"},
                      {"06", "Pagamento de Salários"},
                      {"07", "Pagamento a Fornecedores"},
                      {"08", "Operações de Câmbios/Fundos/Bolsa de Valores"},
                      {"09", "Repasse de Arrecadação/Pagamento de Tributos"},
                      {"10", "Transferência Internacional em Real"},
                      {"11", "DOC para Poupança"},
                      {"12", "DOC para Depósito Judicial"},
                      {"13", "Outros"},
                      {"16", "Pagamento de bolsa auxílio"},
                      {"17", "Remuneração à cooperado"},
                      {"18", "Pagamento de honorários"},
                      {"19", "Pagamento de prebenda (Remuneração a padres e sacerdotes)"}});
    if (s == QLatin1String("Real"))
        return lista({{"03", "Bloqueto Eletrônico"},
                      {"10", "Pagamento Dividendos"},
                      {"14", "Consulta de Tributos a pagar"},
                      {"20", "Pagamento Fornecedor"},
                      {"22", "Pagamento de Contas, Tributos e Impostos"},
                      {"29", "Alegação do Sacado"},
                      {"30", "Pagamento Salários"},
                      {"50", "Pagamento Sinistros Segurados"},
                      {"60", "Pagamento Despesas Viajante em Trânsito"},
                      {"70", "Pagamento Autorizado"},
                      {"75", "Pagamento Credenciados"},
                      {"80", "Pagamento Representantes/Vendedores Autorizados"},
                      {"90", "Pagamento Benefícios"},
                      {"98", "Pagamentos Diversos"}});
    // Has the codes of the Real list except 30, salaries. The two are kept apart, so a change to
    // one does not reach the other.
    if (s == QLatin1String("Santander"))
        return lista({{"03", "Bloqueto Eletrônico"},
                      {"10", "Pagamento Dividendos"},
                      {"14", "Consulta de Tributos a Pagar"},
                      {"20", "Pagamento Fornecedor"},
                      {"22", "Pagamento de Contas, Tributos e Impostos"},
                      {"29", "Alegação do Sacado"},
                      {"50", "Pagamento Sinistros Segurados"},
                      {"60", "Pagamento Despesas Viajante em Trânsito"},
                      {"70", "Pagamento Autorizado"},
                      {"75", "Pagamento Credenciados"},
                      {"80", "Pagamento Representantes/Vendedores"},
                      {"90", "Pagamento Benefícios"},
                      {"98", "Pagamentos Diversos"}});
    // Items appear in the order written, not in code order: the payroll codes 30 to 39 follow 95,
    // apart from 34 and 36, which stand near the top.
    if (s == QLatin1String("HSBC"))
        return lista({{"10", "Pagamento de Dividendos"},
                      {"20", "Pagamento de Fornecedores"},
                      {"22", "Paramento de Tributos de Impostos"},
                      {"34", "Pagamento de Empréstimos"},
                      {"36", "Pagamento de Comissões"},
                      {"40", "Pagamento de Lojistas"},
                      {"60", "Pagamento Despesas Viajante em Trânsito"},
                      {"61", "Pag. Adiantamento/Acerto despesa de Viagens"},
                      {"62", "Reembolso de Despesas"},
                      {"70", "Reembolso Autorizado"},
                      {"90", "Pagamento de Benefícios (Complementação Aposentaria/Pensão)"},
                      {"91", "Pagamento Assistência Médica/Odontológica"},
                      {"92", "Pagamento PIS/PASEP"},
                      {"95", "Pagamento da Guia da Previdência Social"},
                      {"30", "Pagamento Salário"},
                      {"31", "Pagamento Adiantamento Salário"},
                      {"32", "Pagamento Décimo Terceiro"},
                      {"33", "Pagamento de Férias"},
                      {"39", "Pagamento Aposentadoria/Outras"}});
    if (s == QLatin1String("Unb"))
        return lista({{"1", "Pagamento Salários"},
                      {"2", "Pagamento de Fornecedores"},
                      {"3", "Pagamento de Terceiros"},
                      {"4", "Seviços"},
                      {"7", "Ordem de Pagamento"},
                      {"8", "Cheque Administrativo"}});
    // An empty list tells credito to leave out the service group. That is the case for the
    // suffixes PagFor, Ctb, Sicoob, Banrisul and Safra.
    return {};
}

// Gives the clearing choices and their codes. The same word has a different code from bank to
// bank: TED is 018 in the common list, 7 under Unb and 02 under Safra. The last return serves
// suffixes without a list of their own, so the result is not empty for any bank.
Lista compensacao(const QString& s) {
    if (s == QLatin1String("Santander"))
        return lista({{"018", "TED CIP"}, {"810", "TED STR"}, {"700", "DOC"}, {"888", "TED CIP ou STR"}});
    if (s == QLatin1String("Banrisul")) return lista({{"700", "DOC"}, {"018", "TED"}, {"009", "PIX"}});
    if (s == QLatin1String("Unb")) return lista({{"5", "DOC"}, {"7", "TED"}, {"8", "TED Especial"}});
    if (s == QLatin1String("Safra")) return lista({{"01", "DOC"}, {"02", "TED"}, {"03", "CC"}});
    return lista({{"700", "DOC"}, {"018", "TED"}});
}

// Taxpayer identification kinds; some banks number CNPJ 2 and CPF 1.
Lista listaContribuinte(bool trocado) {
    // Only the values of the first two items swap; captions and order on screen stay the same.
    // With trocado true CNPJ stores 2 and CPF stores 1, with false it is the reverse. Passing the
    // wrong flag would record a company as a person without any error, so callers choose it by
    // bank.
    return lista({{trocado ? "2" : "1", "CNPJ"},
                  {trocado ? "1" : "2", "CPF"},
                  {"3", "NIT / PIS / PASEP"},
                  {"4", "CEI"},
                  {"6", "NB"},
                  {"7", "Nº do Título"},
                  {"8", "DEBCAD"},
                  {"9", "REFERÊNCIA"}});
}

const Lista kTipoChave = lista({{"01", "Telefone"}, {"02", "E-mail"}, {"03", "CPF/CNPJ"}, {"04", "Chave Aleatória"}});
// These codes go into TIPO_CONTA, which the credit sub-tab also binds, there with 1 and 2 or CC
// and PP. A value chosen in one group is therefore not among the values of the other, although the
// field is shared.
const Lista kTipoContaPix = lista({{"01", "Conta Corrente"}, {"02", "Conta Pagamento"}, {"03", "Conta Poupança"}});

// Creates the bound controls of one bank tab. The small helpers make one control each, name it,
// bind it and place it; the larger methods use them to fill one kind of sub-tab. It keeps only
// references to the bank row and the dataset, so both must outlive it. The widgets themselves
// belong to their Qt parents and stay after it is gone.
class Montador {
public:
    Montador(const AbaBanco& a, korva::db::Dataset& ds) : a_(a), ds_(ds) {}

    // Completes a name with the bank's suffix: edtUf becomes edtUfItau. This is what keeps names
    // distinct when the tabs of several banks stand in one window and controls are searched for by
    // name.
    QString n(const char* prefixo) const { return QLatin1String(prefixo) + a_.sufixo; }

    // Makes an edit, names it and ties it to a dataset field before placing it. The parent owns
    // the edit; the returned pointer is for further settings, such as setMaxLength or setReadOnly.
    // An empty label means that a box layout gets no label widget.
    DBEdit* edit(QWidget* pai, QLayout* l, const QString& nome, const char* campo, const QString& rotulo = {}) {
        auto* e = new DBEdit(pai);
        e->setObjectName(nome);
        e->setBinding(new DatasetFieldBinding(ds_, QLatin1String(campo)));
        adiciona(pai, l, e, rotulo);
        return e;
    }
    // Same steps as edit, for longer text such as a PIX key. The height is capped so that a memo
    // does not take the room of the controls around it.
    DBMemo* memo(QWidget* pai, QLayout* l, const QString& nome, const char* campo, const QString& rotulo) {
        auto* e = new DBMemo(pai);
        e->setObjectName(nome);
        e->setMaximumHeight(48);
        e->setBinding(new DatasetFieldBinding(ds_, QLatin1String(campo)));
        adiciona(pai, l, e, rotulo);
        return e;
    }
    // Items and values come from the same Lista, so button and stored code correspond by index.
    // The caption is the group's own title, which is why the group goes straight into the layout
    // and not through adiciona.
    DBRadioGroup* radio(QWidget* pai, QLayout* l, const QString& nome, const char* campo, const QString& titulo,
                        const Lista& lista) {
        auto* r = new DBRadioGroup(titulo, pai);
        r->setObjectName(nome);
        r->setItems(lista.textos);
        r->setValues(lista.valores);
        r->setBinding(new DatasetFieldBinding(ds_, QLatin1String(campo)));
        l->addWidget(r);
        return r;
    }
    // Groups related controls under one name, so that they can be reached as a unit. The layout is
    // a QFormLayout for a reason: tributo and MontaAba cast it back with static_cast, so another
    // layout type here would break them. Margins are zero so that nested panels line up with their
    // surroundings.
    Panel* painel(QWidget* pai, QLayout* l, const QString& nome) {
        auto* p = new Panel(pai);
        p->setObjectName(nome);
        p->setLayout(new QFormLayout);
        p->layout()->setContentsMargins(0, 0, 0, 0);
        l->addWidget(p);
        return p;
    }
    // Lets the callers ignore which layout they were given. A form layout takes label and control
    // as one row; in other layouts the label becomes a widget placed just before the control.
    void adiciona(QWidget* pai, QLayout* l, QWidget* w, const QString& rotulo) {
        if (auto* f = qobject_cast<QFormLayout*>(l))
            f->addRow(rotulo, w);
        else {
            // An empty caption creates no label, so that a row of edits does not gain blank gaps.
            if (!rotulo.isEmpty()) l->addWidget(new Label(rotulo, pai));
            l->addWidget(w);
        }
    }
    // Makes a small button with three dots, the look used for searches. Callers that need another
    // sign replace the text on the returned pointer: a plus to open a register, an X to clear. No
    // click is connected, so the object name is what identifies the button.
    SpeedButton* botao(QWidget* pai, QLayout* l, const QString& nome, const QString& dica) {
        auto* b = new SpeedButton(pai);
        b->setObjectName(nome);
        b->setText(QStringLiteral("..."));
        b->setToolTip(dica);
        l->addWidget(b);
        return b;
    }

    // Fills the credit sub-tab: the supplier's account, the service, account-type and clearing
    // groups, then the extras of single banks. The three branches for the account bind the same
    // five dataset fields and differ in object names only, so a field added to one belongs in the
    // others as well.
    void credito(QWidget* s, QVBoxLayout* l) {
        auto* conta = new QHBoxLayout;
        l->addLayout(conta);
        if (a_.sufixo == QLatin1String("Banrisul")) {
            edit(s, conta, "edtBanrisulBancoFornecedor", "CODIGO_BANCO_FORNECEDOR", "Banco");
            botao(s, conta, "btnBanrisulBancoFornecedor", "Pesquisa Banco");
            edit(s, conta, "edtBanrisulAgenciaFornecedor", "CODIGO_AGENCIA_FORNECEDOR", "Agência");
            edit(s, conta, "edtBanrisulDigitoAgenciaFornecedor", "DIGITO_AGENCIA_FORNECEDOR", "Dígito");
            edit(s, conta, "edtBanrisulContaCorrenteFornecedor", "CONTA_CORRENTE_FORNECEDOR", "Conta");
            edit(s, conta, "edtBanrisulDigitoContaCorrenteFornecedor", "DIGITO_CONTA_FORNECEDOR", "Dígito");
        } else if (a_.banco == 399) {
            // The numbers do not follow the fields: DBEdit9 is the agency digit and DBEdit8 the
            // account. The names have to stay with their fields, not be put in sequence.
            edit(s, conta, "DBEdit6", "CODIGO_BANCO_FORNECEDOR", "Banco");
            botao(s, conta, "SpeedButton8", "Pesquisa Banco");
            edit(s, conta, "DBEdit7", "CODIGO_AGENCIA_FORNECEDOR", "Agência");
            edit(s, conta, "DBEdit9", "DIGITO_AGENCIA_FORNECEDOR", "Dígito");
            edit(s, conta, "DBEdit8", "CONTA_CORRENTE_FORNECEDOR", "Conta");
            edit(s, conta, "DBEdit10", "DIGITO_CONTA_FORNECEDOR", "Dígito");
        } else {
            // Under PagFor only the bank edit has a name of its own. The rest follow the rule, as
            // in edtAgenciaCreditoPagFor.
            edit(s, conta, a_.sufixo == QLatin1String("PagFor") ? QStringLiteral("DBEdit19") : n("edtBancoCredito"),
                 "CODIGO_BANCO_FORNECEDOR", "Banco");
            botao(s, conta, n("psqBancoCredito"), "Pesquisa Banco");
            edit(s, conta, n("edtAgenciaCredito"), "CODIGO_AGENCIA_FORNECEDOR", "Agência");
            edit(s, conta, n("edtDigitoAgenciaCredito"), "DIGITO_AGENCIA_FORNECEDOR", "Dígito");
            edit(s, conta, n("edtContaCredito"), "CONTA_CORRENTE_FORNECEDOR", "Conta");
            edit(s, conta, n("edtDigitoContaCredito"), "DIGITO_CONTA_FORNECEDOR", "Dígito");
        }
        // The button that opens the bank register beside the account.
        static const std::map<QString, const char*> cadastro{{"BB", "cadBanco"},
                                                             {"Real", "SpeedButton15"},
                                                             {"Unb", "SpeedButton17"},
                                                             {"Ctb", "SpeedButton19"},
                                                             {"Itau", "SpeedButton21"},
                                                             {"Santander", "SpeedButton14"},
                                                             {"Bradesco", "SpeedButton25"},
                                                             {"PagFor", "SpeedButton5"},
                                                             {"HSBC", "SpeedButton11"},
                                                             {"Banrisul", "SpeedButton36"},
                                                             {"Sofisa", "SpeedButton35"},
                                                             {"Safra", "btnCadastraBancoSafra"},
                                                             {"Sicoob", "SpeedButton31"}};
        // A suffix without an entry gets no register button. Looking it up with find avoids the
        // exception that at would throw.
        if (const auto it = cadastro.find(a_.sufixo); it != cadastro.end())
            botao(s, conta, QLatin1String(it->second), "Cadastrar Bancos")->setText(QStringLiteral("+"));
        auto* grupos = new QHBoxLayout;
        l->addLayout(grupos);
        const Lista fin = finalidadeCredito(a_.sufixo);
        // Without this test a bank with no service list would show an empty group with a title and
        // nothing to choose.
        if (!fin.valores.isEmpty()) {
            auto* p = painel(s, grupos, n("pnlFinalidade"));
            radio(p, p->layout(), n("rgFinalidade"), "FINALIDADE_DOC", "Tipo de Serviço", fin);
        }
        auto* tc = painel(s, grupos, n("pnlTipoConta"));
        // Under Santander the field receives CC or PP, elsewhere 1 or 2, although the captions
        // read the same. Code that reads TIPO_CONTA has to know the bank.
        radio(tc, tc->layout(), n("rgTipoConta"), "TIPO_CONTA", "Tipo de Conta",
              a_.sufixo == QLatin1String("Santander") ? lista({{"CC", "1 - Conta Corrente"}, {"PP", "2 - Poupança"}})
                                                      : lista({{"1", "1 - Conta Corrente"}, {"2", "2 - Poupança"}}));
        auto* cp = painel(s, grupos, n("pnlCompensacao"));
        // Two banks name the clearing group outside the suffix rule; the panel around it keeps the
        // regular name in each case.
        const QString grupoCompensacao =
            a_.sufixo == QLatin1String("Banrisul") ? QStringLiteral("rgpBanrisulCamaraCompensacao")
            : a_.sufixo == QLatin1String("Safra")  ? QStringLiteral("rgpSafraCamaraCompensacao")
                                                   : n("rgCompensacao");
        radio(cp, cp->layout(), grupoCompensacao, "CODIGO_COMPENSACAO", "Câmara de Compensação",
              compensacao(a_.sufixo));
        // Banks whose selector is a lookup get three more lookups here. Their names join the
        // suffix and the field, for example cmbSafraFINALIDADE_TED. Under Sofisa FINALIDADE_DOC is
        // bound twice on this sub-tab, by this lookup and by the service group above, and both
        // work on the same field.
        if (a_.tipo == TipoSeletor::Visao) {
            auto* f = new QFormLayout;
            l->addLayout(f);
            const std::pair<const char*, const char*> listas[] = {
                {"FINALIDADE_DOC", "Tipo do Serviço / Tipo do Pagamento"},
                {"COMP_TIPO_SERVICO", "Complemento Tipo Serviço"},
                {"FINALIDADE_TED", "Finalidade TED"}};
            for (const auto& [campo, rotulo] : listas) {
                auto* c = new DBLookupComboBox(s);
                c->setObjectName(QStringLiteral("cmb%1%2").arg(a_.sufixo, QLatin1String(campo)));
                c->setBinding(new DatasetFieldBinding(ds_, QLatin1String(campo)));
                f->addRow(QString::fromUtf8(rotulo), c);
            }
        }
        // This bank's row has no Pix sub-tab, so its key fields stand on the credit one. Its list
        // of key kinds is written out because it has a fifth choice, 05 for bank details, which
        // kTipoChave lacks.
        if (a_.sufixo == QLatin1String("Banrisul")) {
            auto* px = painel(s, l, QStringLiteral("pnlPixBanrisul"));
            radio(px, px->layout(), "ckb_Banrisul_tipo_chave_pix", "TIPO_CHAVE", "Tipo PIX",
                  lista({{"01", "Telefone"},
                         {"02", "E-mail"},
                         {"03", "CPF/CNPJ"},
                         {"04", "Chave Aleatória"},
                         {"05", "Dados Bancários"}}));
            memo(px, px->layout(), "edt_Banrisul_chave_pix", "CHAVE_PIX", "Chave PIX");
            // Second group on this sub-tab bound to TIPO_CONTA: the one above stores 1 or 2, this
            // one 01, 02 or 03.
            radio(px, px->layout(), "rgTipoContaPixBanrisul", "TIPO_CONTA", "Tipo de Conta", kTipoContaPix);
        }
        // Extra branch field of bank 745. The label starts empty and is named so that the branch's
        // name can be put there later.
        if (a_.banco == 745) {
            auto* f = painel(s, l, "pnlFilialCtb");
            edit(f, f->layout(), "dbeFilialCitiBank", "CODIGO_FILIAL", "Filial");
            botao(f, f->layout(), "psqFilialCitiBank", "Pesquisa Filial");
            auto* nome = new Label({}, f);
            nome->setObjectName(QStringLiteral("lblFilialCitiBank"));
            f->layout()->addWidget(nome);
        }
        if (a_.banco == 399) {
            auto* p = painel(s, l, "pnlCodigoPagamentoHSBC");
            edit(p, p->layout(), "DBEdit11", "CODIGO_PARAMETRO_PAG_INSS", "Código Pagamento INSS");
            botao(p, p->layout(), "SpeedButton9", "Pesquisa Código Pagamento");
            // Read-only, because the description goes with the code in DBEdit11 and is not meant
            // to be typed.
            edit(p, p->layout(), "DBEdit12", "DESCRICAO_PARAMETRO_PAG_INSS", "")->setReadOnly(true);
        }
        if (a_.sufixo == QLatin1String("PagFor")) {
            auto* td = painel(s, l, "pnlTipoDocumentoPagFor");
            radio(td, td->layout(), "rgTipoDocumentoPagFor", "TIPO_DOCUMENTO", "Tipo de Documento",
                  lista({{"01", "Nota Fiscal / Fatura"},
                         {"02", "Fatura"},
                         {"03", "Nota Fiscal"},
                         {"04", "Duplicata"},
                         {"05", "Outros"}}));
            // The amount sits on this sub-tab because MontaAba adds no value edit to the header
            // when the suffix is PagFor.
            edit(s, l, "DBEdit1", "VALOR", "Valor");
            auto* hs = painel(s, l, "pnlHoraSaldoPagFor");
            edit(hs, hs->layout(), "edtHoraConsultaSaldo", "HORA_CONSULTA_SALDO", "Hora consulta saldo");
        }
    }

    // Fills the slip sub-tab: code and its layout choice, supplier's bank, kind of barcode, a
    // grid, then groups of certain banks. For PagFor it serves the Terceiro sub-tab. Names come
    // from kBoletos, with the suffix rule for the rest.
    void boleto(QWidget* s, QVBoxLayout* l) {
        const auto it = kBoletos.find(a_.sufixo);
        // A bank without names gets no controls; the sheet itself still exists, as MontaAba made
        // it beforehand.
        if (it == kBoletos.end()) return;
        const NomesBoleto& b = it->second;
        auto* linha = new QHBoxLayout;
        l->addLayout(linha);
        // A plain RadioGroup, not a bound one: how the code is entered is a matter of the screen
        // and is not tied to the dataset.
        auto* rg = new RadioGroup(QStringLiteral(" Tipo Lay-Out "), s);
        rg->setObjectName(QLatin1String(b.layout));
        rg->setItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
        // Starts on the barcode, in agreement with the text that the label below is created with.
        // Changing one start value calls for changing the other.
        rg->setItemIndex(0);
        linha->addWidget(rg);
        auto* col = new QVBoxLayout;
        linha->addLayout(col);
        auto* rot = new Label(QStringLiteral("Código de Barra"), s);
        rot->setObjectName(QLatin1String(b.rotulo));
        col->addWidget(rot);
        auto* cod = new Edit(s);
        cod->setObjectName(QLatin1String(b.codigo));
        // Leaves room for the longer of the two layouts: the typed line of a bank slip has 47
        // digits, its barcode 44. The edit is unbound, so what is entered does not go to a dataset
        // field by itself.
        cod->setMaxLength(47);
        auto* linhaCodigo = new QHBoxLayout;
        col->addLayout(linhaCodigo);
        linhaCodigo->addWidget(cod);
        static const std::map<QString, const char*> limpa{
            {"BB", "btnApagaCodBarBB"},         {"Banrisul", "btnBanrisulCodBarraLimpa"},
            {"Safra", "btnSafraCodBarraLimpa"}, {"Sofisa", "btnSofisaCodBarraLimpa"},
            {"Sicoob", "SpBCodigoBarraSicoob"}, {"PagFor", "SpeedButton1"},
            {"HSBC", "SpeedButton12"},          {"Real", "SpeedButton16"},
            {"Unb", "SpeedButton18"},           {"Ctb", "SpeedButton20"},
            {"Itau", "SpeedButton22"},          {"Santander", "SpeedButton23"},
            {"Bradesco", "SpeedButton26"}};
        // This iterator hides the one from kBoletos inside the if only; b still refers to the slip
        // names found at the start.
        if (const auto it = limpa.find(a_.sufixo); it != limpa.end())
            botao(s, linhaCodigo, QLatin1String(it->second), "Limpar código de barras")->setText(QStringLiteral("X"));
        auto* tipo = new QHBoxLayout;
        l->addLayout(tipo);
        edit(s, tipo, QLatin1String(b.banco), "CODIGO_BANCO_FORNECEDOR", "Banco");
        botao(s, tipo, QLatin1String(b.pesquisaBanco), "Pesquisa Banco");
        auto* nomeBanco = new Label({}, s);
        nomeBanco->setObjectName(QLatin1String(b.nomeBanco));
        // The label starts empty. A minimum width reserves its place, so the controls to its right
        // do not jump when a name appears.
        nomeBanco->setMinimumWidth(160);
        tipo->addWidget(nomeBanco);
        edit(s, tipo, QLatin1String(b.tipo), "ID_TIPO_CODBAR", "Tipo Código de Barras");
        botao(s, tipo, QLatin1String(b.pesquisa), "Pesquisa Tipo de Código de Barras");
        auto* desc = new Label({}, s);
        desc->setObjectName(QLatin1String(b.descricao));
        tipo->addWidget(desc);
        // The reader's status beside the code.
        static const std::map<QString, const char*> leitor{{"PagFor", "lblCodBarBrd"},
                                                           {"HSBC", "lblCodBarHSBC"},
                                                           {"BB", "lblCodBarBrasil"},
                                                           {"Real", "lblCodBarraReal"},
                                                           {"Unb", "lblCodBarraUnb"},
                                                           {"Ctb", "lblCodBarraCtb"},
                                                           {"Itau", "lblCodBarraItau"},
                                                           {"Santander", "lblCodBarraSantander"},
                                                           {"Bradesco", "Label235"},
                                                           {"Sicoob", "LblCodBarSicoob"},
                                                           {"Sofisa", "lblSofisaLeitorCodBarraDesativado"},
                                                           {"Banrisul", "lblBanrisulLeitorCodBarraDesativado"},
                                                           {"Safra", "lblSafraLeitorCodBarraDesativado"}};
        // The starting text says that the reader is off. These names are close to the caption
        // labels in kBoletos: lblCodBarraSantander is the status, lblCodBarSantander the caption
        // of the code. Mixing them up would overwrite the wrong label.
        if (const auto it = leitor.find(a_.sufixo); it != leitor.end()) {
            auto* st = new Label(QStringLiteral("Leitor CodBar desativado"), s);
            st->setObjectName(QLatin1String(it->second));
            col->addWidget(st);
        }
        auto* grade = new QTableView(s);
        grade->setObjectName(n("grdCampoBoleto"));
        grade->setMinimumHeight(120);
        l->addWidget(grade);
        // Bound to FINALIDADE_DOC, the field that the service group of the credit sub-tab also
        // uses. The two groups show one and the same value, so a choice made here replaces the one
        // made there.
        if (a_.sufixo == QLatin1String("BB") || a_.sufixo == QLatin1String("Real") ||
            a_.sufixo == QLatin1String("Unb") || a_.sufixo == QLatin1String("Santander"))
            radio(s, l, n("rgFinalidadeBoleto"), "FINALIDADE_DOC", "Tipo de Serviço",
                  lista({{"14", "Consulta de Tributos a pagar"},
                         {"22", "Pagamento de Contas, Tributos e Impostos"},
                         {"90", "Pagamento Benefícios"},
                         {"98", "Pagamentos Diversos"}}));
        // Shorter list under the same object name and field; the two conditions have no suffix in
        // common, so a bank gets one of these groups at most. Under Bradesco the codes 20, 98 and
        // 22 do not occur in its credit list.
        if (a_.sufixo == QLatin1String("Itau") || a_.sufixo == QLatin1String("Bradesco"))
            radio(s, l, n("rgFinalidadeBoleto"), "FINALIDADE_DOC", "Tipo de Serviço",
                  lista({{"20", "Pagamento Fornecedores"}, {"98", "Pagamentos Diversos"}, {"22", "Tributos"}}));
        if (a_.sufixo == QLatin1String("BB") || a_.sufixo == QLatin1String("Real")) {
            auto* ck = new DBCheckBox(QStringLiteral("Pagamento de FGTS"), s);
            ck->setObjectName(n("ckPagFGTS"));
            // The field holds the numbers 1 and 0, not a boolean, so both states are set
            // explicitly.
            ck->setValueChecked(1);
            ck->setValueUnchecked(0);
            ck->setBinding(new DatasetFieldBinding(ds_, QStringLiteral("PAGAMENTO_FGTS")));
            l->addWidget(ck);
        }
        if (a_.sufixo == QLatin1String("Itau")) {
            // The name is a fixed literal, the very one that NomePainel returns early for
            // painel::PagadorItau.
            auto* p = painel(s, l, "pnlPagadorItau");
            edit(p, p->layout(), "dbeRazaoPagadorItau", "RAZAO_SOCIAL_PAGADOR", "Pagador");
            edit(p, p->layout(), "dbeCnpjPagadorItau", "CNPJ_CPF_PAGADOR", "CNPJ/CPF Pagador");
            edit(p, p->layout(), "dbeRazaoSacadorItau", "RAZAO_SOCIAL_SACADOR", "Sacador");
            edit(p, p->layout(), "dbeCnpjSacadorItau", "CNPJ_CPF_SACADOR", "CNPJ/CPF Sacador");
        }
    }

    // Fills the tax sub-tab with the fields of the various taxes together. Each group has a panel
    // of its own, named so that NomePainel can find it, which lets a group be treated as a unit.
    // The identification goes into the form at the top, whatever the order of the calls, because
    // that layout was added first.
    void tributo(QWidget* s, QVBoxLayout* l) {
        auto* f = new QFormLayout;
        l->addLayout(f);
        // Shortcut for a panel that holds a single edit, both named by the suffix rule: pnlParcela
        // and edtParcela become pnlParcelaItau and edtParcelaItau. Inside the body ed is the
        // edit's prefix, since the parameter hides the lambda's own name.
        auto ed = [&](const char* pnl, const char* ed, const char* campo, const char* rotulo) {
            auto* p = painel(s, l, n(pnl));
            return edit(p, p->layout(), n(ed), campo, QString::fromUtf8(rotulo));
        };
        // Unibanco, Itaú, Santander, SICOOB, Sofisa and Banrisul number CNPJ and CPF the other way round.
        const bool trocado = CodigoEm(a_.sufixo, {"Unb", "Itau", "Santander", "Sicoob", "Sofisa", "Banrisul"});
        // The flag decides what is stored: under Itau a CNPJ is 2, under BB it is 1. A bank whose
        // numbering is reversed has to be in the list above.
        radio(s, l, n("rgTipoContribuinte"), "TIPO_CONTRIBUINTE", "Tipo Contribuinte", listaContribuinte(trocado));
        edit(s, f, n("edtIdContribuinte"), "ID_CONTRIBUINTE", "Identificação");
        auto* pe = painel(s, l, n("pnlExercicio"));
        auto* le = new Label(QStringLiteral("Exercício"), pe);
        // The label gets an object name so that it can be found later. edit creates its label
        // without one, which is why this row is put together by hand.
        le->setObjectName(a_.sufixo == QLatin1String("Bradesco") ? QStringLiteral("lblExercicioBradesco")
                                                                 : n("lblExercicio"));
        auto* ee = new DBEdit(pe);
        ee->setObjectName(n("edtExercicio"));
        ee->setBinding(new DatasetFieldBinding(ds_, QStringLiteral("EXERCICIO")));
        // Valid because painel gives its panels a QFormLayout.
        static_cast<QFormLayout*>(pe->layout())->addRow(le, ee);
        ed("pnlParcela", "edtParcela", "NUMERO_PARCELA_NOTIFICACAO", "Nº Parcela / Notificação");
        auto* pr = painel(s, l, n("pnlReceita"));
        static const std::map<QString, const char*> receita{{"Unb", "dbeCodReceitaUnb"}};
        // One bank has its own name for this edit; count is asked first because at throws for a
        // missing key.
        edit(pr, pr->layout(), receita.count(a_.sufixo) ? QLatin1String(receita.at(a_.sufixo)) : n("edtCodigoReceita"),
             "CODIGO_RECEITA_TRIBUTO", "Código Receita");
        if (a_.sufixo == QLatin1String("Unb")) botao(pr, pr->layout(), "psqCodPagGPSUnb", "Pesquisa Código GPS");
        // Placed in the revenue panel and not in one of its own, so it appears and disappears
        // together with the revenue code.
        edit(pr, pr->layout(), n("edtReceitaBruta"), "VALOR_RECEITA_BRUTA_ACUMULADA", "Receita Bruta Acumulada");
        ed("pnlOutrasEntidades", "edtOutrasEntidades", "VALOR_OUTRAS_ENTIDADES", "Valor Outras Entidades");
        ed("pnlInscricaoEstadual", "edtInscricaoEstadual", "INSCRICAO_ESTADUAL", "Inscrição Estadual");
        ed("pnlDividaAtiva", "edtDividaAtiva", "CODIGO_DIVIDA_ATIVA", "Dívida Ativa / Nº Etiqueta");
        ed("pnlHonorario", "edtHonorario", "VALOR_HONORARIO", "Honorários");
        static const std::map<QString, const char*> pagamento{{"Banrisul", "btnBanrisulTributoCodPagamento"},
                                                              {"Bradesco", "psqCodigoPagamentoBradesco"},
                                                              {"Itau", "psqCodigoPagamentoItau"},
                                                              {"Sofisa", "btnSofisaTributoCodPagamento"},
                                                              {"Sicoob", "SpBCodigoPagamentoSicoob"}};
        auto* pp = painel(s, l, n("pnlCodigoPagamento"));
        const auto pg = pagamento.find(a_.sufixo);
        // The name comes from the public function and not from a literal, so code that looks for
        // this edit arrives at the same name.
        edit(pp, pp->layout(), EditCodigoPagamento(a_.sufixo), "CODIGO_PARAMETRO_PAG_INSS", "Código Pagamento");
        // A suffix without an entry falls back on the rule; BB gives psqCodigoPagamentoBB.
        botao(pp, pp->layout(), pg != pagamento.end() ? QLatin1String(pg->second) : n("psqCodigoPagamento"),
              "Pesquisa Código de Pagamento");
        auto* ps = painel(s, l, n("pnlTipoServico"));
        // The same field as the service groups elsewhere, but typed as a code; there is no list
        // here to limit what goes in.
        edit(ps, ps->layout(), n("edtTipoServico"), "FINALIDADE_DOC", "Tipo de Serviço");
        ed("pnlReferencia", "edtReferencia", "NUMERO_REFERENCIA_TRIBUTO", "Nº Referência");
        // The three FGTS fields share a panel because they are filled in together: identifier,
        // seal and the seal's digit.
        auto* fg = painel(s, l, n("pnlFGTS"));
        edit(fg, fg->layout(), n("edtIdFgts"), "ID_FGTS", "Identificador FGTS");
        edit(fg, fg->layout(), n("edtLacreFgts"), "NUMERO_LACRE_CONECT_SOCIAL", "Lacre");
        edit(fg, fg->layout(), n("edtDigitoLacreFgts"), "DIGITO_LACRE_CONECT_SOCIAL", "Dígito");
        if (a_.sufixo == QLatin1String("Unb")) {
            auto* td = painel(s, l, "pnlTipoDocumentoUnb");
            edit(td, td->layout(), "dbeTipoDocUnb", "TIPO_DOCUMENTO", "Tipo Documento");
            botao(td, td->layout(), "psqTipoDocUnb", "Pesquisa Tipo Documento");
        }
    }

    // Fills the vehicle-tax sub-tab. It shares TIPO_CONTRIBUINTE and the instalment field with the
    // tax sub-tab, so its taxpayer group has a longer name, ending in Ipva before the suffix, to
    // avoid two controls with the same name.
    void veiculo(QWidget* s, QVBoxLayout* l) {
        auto* f = new QFormLayout;
        l->addLayout(f);
        // Every vehicle-tax tab numbers CNPJ 1 and CPF 2.
        radio(s, l, n("rgTipoContribuinteIpva"), "TIPO_CONTRIBUINTE", "Tipo Contribuinte", listaContribuinte(false));
        edit(s, f, n("edtRenavam"), "RENAVAM", "Renavam");
        edit(s, f, n("edtUf"), "UNIDADE_FEDERATIVA", "UF");
        edit(s, f, n("edtMunicipio"), "CODIGO_MUNICIPIO", "Município");
        edit(s, f, n("edtPlaca"), "PLACA", "Placa");
        auto* p = painel(s, l, n("pnlParcelaVeiculo"));
        // The instalment is one of the vehicle-tax list's, never free text.
        auto* parcelas = new QStandardItemModel(0, 2, p);
        // From code 3 on the number is the instalment plus two: instalment 1 is 3 and instalment 6
        // is 8. Codes 0 to 2 stand for DPVAT and the two single payments, so the code must not be
        // read as the instalment's number.
        const std::pair<const char*, const char*> itens[] = {{"0", "Pagamento de DPVAT"},
                                                             {"1", "Parcela Única com Desconto"},
                                                             {"2", "Parcela Única sem Desconto"},
                                                             {"3", "Parcela Nº 1"},
                                                             {"4", "Parcela Nº 2"},
                                                             {"5", "Parcela Nº 3"},
                                                             {"6", "Parcela Nº 4"},
                                                             {"7", "Parcela Nº 5"},
                                                             {"8", "Parcela Nº 6"}};
        // appendRow hands the new items over to the model, so they are not deleted here.
        for (const auto& [codigo, texto] : itens)
            parcelas->appendRow(
                {new QStandardItem(QLatin1String(codigo)), new QStandardItem(QString::fromUtf8(texto))});
        auto* c = new DBLookupComboBox(p);
        c->setObjectName(n("cmbParcelaVeiculo"));
        // Column 0 holds the code and column 1 the text, as filled above; a change in the order of
        // the columns has to be made in both places.
        c->setListSource(parcelas, 0, 1);
        c->setBinding(new DatasetFieldBinding(ds_, QStringLiteral("NUMERO_PARCELA_NOTIFICACAO")));
        // edit can only make a DBEdit, so the lookup is built by hand and placed with adiciona
        // directly.
        adiciona(p, p->layout(), c, QStringLiteral("Parcela"));
    }

    // Fills the sub-tab for bills and taxes with a barcode. In contrast to boleto, the code is
    // bound to the dataset, and the typed line is split into four bound blocks. Control names come
    // from kContas, and a suffix missing there leaves the sheet without controls.
    void contas(QWidget* s, QVBoxLayout* l) {
        const auto it = kContas.find(a_.sufixo);
        if (it == kContas.end()) return;
        const NomesContas& c = it->second;
        auto* rg = new RadioGroup(QStringLiteral(" Tipo Lay-Out "), s);
        rg->setObjectName(QLatin1String(c.layout));
        rg->setItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
        rg->setItemIndex(0);
        l->addWidget(rg);
        auto* f = new QFormLayout;
        l->addLayout(f);
        auto* codigo = new QHBoxLayout;
        f->addRow(QStringLiteral("Código de Barras"), codigo);
        // A barcode of this kind has 44 digits. Its typed line is longer, four blocks of 12 making
        // 48, because each block carries a check digit; that is why it has edits of its own below.
        edit(s, codigo, QLatin1String(c.codigo), "CODIGO_BARRA_BOLETO")->setMaxLength(44);
        static const std::map<QString, const char*> limpaCodigo{{"Banrisul", "SpeedButton39"},
                                                                {"Bradesco", "SpeedButton27"},
                                                                {"Santander", "SpeedButton24"},
                                                                {"Sofisa", "btnCodBarraSofisaCtaTriComCodigoBarra"},
                                                                {"Sicoob", "SpeedButton30"}};
        if (const auto it = limpaCodigo.find(a_.sufixo); it != limpaCodigo.end())
            botao(s, codigo, QLatin1String(it->second), "Limpar código de barras")->setText(QStringLiteral("X"));
        auto* blocos = new QHBoxLayout;
        f->addRow(QStringLiteral("Linha Digitável"), blocos);
        int i = 1;
        // The position gives the field: the first edit is bound to LINHA_DIGITAVEL_BLOCO1 and the
        // fourth to LINHA_DIGITAVEL_BLOCO4. Reordering the names in kContas would put the digits
        // into the wrong blocks.
        for (const char* b : {c.b1, c.b2, c.b3, c.b4}) {
            const QByteArray campo = "LINHA_DIGITAVEL_BLOCO" + QByteArray::number(i++);
            edit(s, blocos, QLatin1String(b), campo.constData())->setMaxLength(12);
        }
        static const std::map<QString, const char*> limpaLinha{{"Banrisul", "btnBanrisulCodBrrasLimpaLinhaDigitavel"},
                                                               {"Sofisa", "btnSofisaCodBrrasLimpaLinhaDigitavel"},
                                                               {"Bradesco", "SpeedButton13"},
                                                               {"Santander", "SpeedButton28"},
                                                               {"Sicoob", "SpeedButton32"}};
        if (const auto it = limpaLinha.find(a_.sufixo); it != limpaLinha.end())
            botao(s, blocos, QLatin1String(it->second), "Limpar linha digitável")->setText(QStringLiteral("X"));
        edit(s, f, QLatin1String(c.vencimento), "DATA_VENCIMENTO_BOLETO", "Vencimento");
        // VALOR is also bound by the value edit in the tab's header, so the two edits show one
        // amount.
        edit(s, f, QLatin1String(c.valor), "VALOR", "Valor");
        // Absent from kContas because its name follows the suffix rule for all five banks of that
        // table.
        edit(s, f, n("edtDataPagamentoContas"), "DATA_PAGAMENTO_BOLETO", "Pagamento");
        static const std::map<QString, const char*> fgts{
            {"Sicoob", "CkBPgtoFGTSSicoob"}, {"Sofisa", "cxDBCheckBox1"}, {"Banrisul", "cxDBCheckBox2"}};
        // Three banks have the FGTS mark on this sub-tab; for the others in kContas nothing is
        // added.
        if (const auto it = fgts.find(a_.sufixo); it != fgts.end()) {
            auto* ck = new DBCheckBox(QStringLiteral("Pagamento de FGTS"), s);
            ck->setObjectName(QLatin1String(it->second));
            ck->setValueChecked(1);
            ck->setValueUnchecked(0);
            ck->setBinding(new DatasetFieldBinding(ds_, QStringLiteral("PAGAMENTO_FGTS")));
            l->addWidget(ck);
        }
        // The reader's status beside the code.
        static const std::map<QString, const char*> leitor{
            {"Santander", "Label269"}, {"Bradesco", "Label263"}, {"Sicoob", "LblCodBarCtoSicoob"}};
        // Under Sofisa and Banrisul there is no status label here, so code that updates it must
        // cope with not finding one.
        if (const auto it = leitor.find(a_.sufixo); it != leitor.end()) {
            auto* st = new Label(QStringLiteral("Leitor CodBar"), s);
            st->setObjectName(QLatin1String(it->second));
            l->addWidget(st);
        }
    }

    // Fills the PIX sub-tab: kind of key, key, QR code, account type and service. The first three
    // names come from kPix, the last two from the suffix rule.
    void pix(QWidget* s, QVBoxLayout* l) {
        const auto it = kPix.find(a_.sufixo);
        if (it == kPix.end()) return;
        radio(s, l, QLatin1String(it->second.tipo), "TIPO_CHAVE", "Tipo de Chave", kTipoChave);
        memo(s, l, QLatin1String(it->second.chave), "CHAVE_PIX", "Chave PIX");
        // A null name means that the bank has no such field; without the test a nameless memo
        // would be added.
        if (it->second.qrcode) memo(s, l, QLatin1String(it->second.qrcode), "PIX_QRCODE", "Pix QR-CODE");
        radio(s, l, n("rgTipoContaPix"), "TIPO_CONTA", "Tipo de Conta", kTipoContaPix);
        // Relies on finalidadeCredito having a list for the bank, as it has for the three whose
        // rows include a Pix sub-tab. A new bank with PIX needs a list there, or this group will
        // be empty.
        radio(s, l, n("rgFinalidadePix"), "FINALIDADE_DOC", "Tipo de Serviço", finalidadeCredito(a_.sufixo));
    }

    // The supplier's account of a DOC/TED or DDA sub-tab: bank edit (with its
    // search and name when given), agency, account and their digits.
    void contaPagFor(QWidget* s, QVBoxLayout* l, const char* banco, const char* pesquisa, const char* nome,
                     const char* sufixo) {
        auto* conta = new QHBoxLayout;
        l->addLayout(conta);
        edit(s, conta, QLatin1String(banco), "CODIGO_BANCO_FORNECEDOR", "Banco");
        // A null name leaves the button out. The same holds for the bank's name just below, which
        // the DDA sub-tab passes and the DOC one does not.
        if (pesquisa) botao(s, conta, QLatin1String(pesquisa), "Pesquisa Banco");
        if (nome) {
            // Inside this block n is the edit and hides the method n, so a suffixed name cannot be
            // formed here. The bank's name is display only, hence read-only.
            auto* n = edit(s, conta, QLatin1String(nome), "BANCO_CREDITO", "");
            n->setReadOnly(true);
            n->setMinimumWidth(180);
        }
        // As a QString it lets the literals below be joined with plus. The given suffix names the
        // sub-tab too: DocPagFor leads to edtAgenciaDocPagFor, which stays clear of
        // edtAgenciaCreditoPagFor on the credit sub-tab and edtAgenciaDDAPagFor on the DDA one.
        const QString x = QLatin1String(sufixo);
        edit(s, conta, "edtAgencia" + x, "CODIGO_AGENCIA_FORNECEDOR", "Agência");
        edit(s, conta, "edtDigitoAgencia" + x, "DIGITO_AGENCIA_FORNECEDOR", "Dígito");
        edit(s, conta, "edtConta" + x, "CONTA_CORRENTE_FORNECEDOR", "Conta");
        edit(s, conta, "edtDigitoConta" + x, "DIGITO_CONTA_FORNECEDOR", "Dígito");
    }

    // Fills the sub-tabs that exist under PagFor alone: Doc, ChequeOp and DDA. For Credito and
    // Terceiro no branch applies and nothing is added, as MontaAba has already filled them with
    // credito and boleto.
    void pagfor(SubAba sub, QWidget* s, QVBoxLayout* l) {
        const Lista tipoDocumento = lista({{"01", "01- Nota Fiscal / Fatura"},
                                           {"02", "02 - Fatura"},
                                           {"03", "03 - Nota Fiscal"},
                                           {"04", "04 - Duplicata"},
                                           {"05", "05 - Outros"}});
        if (sub == SubAba::Doc) {
            contaPagFor(s, l, "DBEdit26", "SpeedButton3", nullptr, "DocPagFor");
            // CAMPO_LIVRE holds C or D on this sub-tab. The DDA sub-tab binds the same field to a
            // free edit, so its content has to be read in the light of the chosen form of payment.
            radio(s, l, "rgTitularidadePagFor", "CAMPO_LIVRE", "Tipo DOC/TED",
                  lista({{"C", "C (Outra Titularidade)"}, {"D", "D (Mesma Titularidade)"}}));
            radio(s, l, "rgFinalidadeDocPagFor", "FINALIDADE_DOC", "Finalidade",
                  lista({{"1", "Crédito em Conta Corrente"},
                         {"2", "Pagamento de Aluguel/Condomínios"},
                         {"3", "Pagamento de Duplicatas/Títulos"},
                         {"4", "Pagamento de Dividendos"},
                         {"5", "Pagamento de Mensalidades Escolares"},
                         {"6", "Pagamento de Salários"},
                         {"7", "Pagamento de Fornec/Honor."},
                         {"8", "Operações de Câmbio/Fundos/Bolsa Valores"},
                         {"9", "Repasse Arrec./Pagto Tributos"},
                         {"10", "Transferência Internac. em Reais"},
                         {"11", "DOC/TED para Poupança"},
                         {"12", "DOC/TED para Depósito Judicial"},
                         {"13", "Pensão Alimentícia"},
                         {"14", "Restituição de Imposto de Renda"},
                         {"99", "Outros"}}));
            // Same holder: the title's own purpose, of two.
            auto* curta = new korva::widgets::DBRadioGroup(QStringLiteral("Finalidade"), s);
            // Made by hand because radio would bind it to a dataset field, and this group has no
            // binding.
            curta->setObjectName(QStringLiteral("rgFinalidadeTituloPagFor"));
            curta->setItems(
                {QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("DOC para Depósito Judicial")});
            // Both codes mean the same as in the long list above, 1 for a current account and 12
            // for a judicial deposit, so a choice can pass from one group to the other unchanged.
            curta->setValues({QStringLiteral("1"), QStringLiteral("12")});
            // Hidden at first, so that the full list is the one on view when the sub-tab is built.
            curta->setVisible(false);
            l->addWidget(curta);
            // A joint account has the code of the individual one plus ten: 01 becomes 11, 02
            // becomes 12 and 03 becomes 13. The credit sub-tab writes 1 or 2 to the same field,
            // without the leading zero.
            radio(s, l, "rgTipoContaDocPagFor", "TIPO_CONTA", "Tipo Conta",
                  lista({{"01", "Conta Corrente Individual"},
                         {"02", "Conta Poupança Individual"},
                         {"03", "Cota Depósito judicial/Dep. consignação Individual"},
                         {"11", "Conta Corrente Conjunta"},
                         {"12", "Conta Poupança Conjunta"},
                         {"13", "Conta depósito judicial/Dep. consignação conjunta"}}));
            auto* hs = painel(s, l, "pnlHoraSaldoDocPagFor");
            edit(hs, hs->layout(), "edtHoraDocPagFor", "HORA_CONSULTA_SALDO", "Hora Consulta Saldo");
        } else if (sub == SubAba::ChequeOp) {
            auto* f = new QFormLayout;
            l->addLayout(f);
            edit(s, f, "dbeInstrucaoPagFor", "INSTRUCAO", "Instrução");
        } else if (sub == SubAba::DDA) {
            // Passing DBText19 adds the read-only bank name beside the account, which the DOC
            // sub-tab does without.
            contaPagFor(s, l, "DBEdit115", "SpeedButton4", "DBText19", "DDAPagFor");
            radio(s, l, "cxDBRadioGroup10", "TIPO_CONTA", "Tipo de Conta",
                  lista({{"1", "1 - Conta Corrente"}, {"2", "2 - Poupança"}}));
            auto* td = painel(s, l, "pnlTipoDocumentoDDAPagFor");
            radio(td, td->layout(), "rgTipoDocumentoDDAPagFor", "TIPO_DOCUMENTO", "Tipo de Documento", tipoDocumento);
            auto* f = new QFormLayout;
            l->addLayout(f);
            edit(s, f, "dbeCodigoRastreamentoPagFor", "CODIGO_RASTREAMENTO", "Código Rastreamento");
            // The details taken from a slip stand in a panel named by the rule for
            // painel::DetalheBoleto, so they can be reached together.
            auto* p = painel(s, l, "pnlDetalheBoletoPagFor");
            edit(p, p->layout(), "dbeMoedaPagFor", "MOEDA", "Moeda");
            edit(p, p->layout(), "dbeCampoLivrePagFor", "CAMPO_LIVRE", "Campo Livre");
            edit(p, p->layout(), "dbeDigitoPagFor", "DIGITO_CODIGO_BARRA", "Dígito Código Barra");
            edit(p, p->layout(), "dbeReconhecimentoDividaPagFor", "RECONHECIMENTO_DIVIDA", "Reconhecimento Dívida");
            edit(p, p->layout(), "dbeCodigoMotivoAlegacaoPagFor", "CODIGO_MOTIVO_ALEGACAO", "Código Motivo Alegação");
        }
    }

private:
    // Both members are references, so a Montador has to stay within the life of the row and the
    // dataset it was given.
    const AbaBanco& a_;
    korva::db::Dataset& ds_;
};

// Gives the caption on the sheet's tab, the same for each bank. It is separate from NomeSubAba,
// whose result is an object name that other code may search for; the wording can change here
// without affecting any lookup.
QString legenda(SubAba s) {
    switch (s) {
        case SubAba::Credito:
            return QStringLiteral("Crédito em Conta Corrente");
        case SubAba::Boleto:
            return QStringLiteral("Liquidação de Títulos em Carteira de Cobrança");
        case SubAba::Tributo:
            return QStringLiteral("Tributo");
        case SubAba::Veiculo:
            return QStringLiteral("Ipva");
        case SubAba::Contas:
            return QStringLiteral("Contas e Tributos com Código de Barras");
        case SubAba::Pix:
            return QStringLiteral("Pix");
        case SubAba::ChequeOp:
            return QStringLiteral("Cheque OP");
        case SubAba::Doc:
            return QStringLiteral("DOC - Documento de Ordem de Crédito");
        case SubAba::Terceiro:
            return QStringLiteral("Título de Terceiro");
        case SubAba::DDA:
            return QStringLiteral("Rastreamento de Titulos (DDA)");
        default:
            return {};
    }
}

}  // namespace

// Gives callers the names that boleto used for a bank's slip controls, so they can find them
// without repeating the literals. An unknown suffix gives nullopt, which has to be checked before
// use. A result does not mean that the tab has been built, only that its names are known.
std::optional<ControlesBoleto> ControlesBoletoDe(const QString& sufixo) {
    const auto it = kBoletos.find(sufixo);
    if (it == kBoletos.end()) return std::nullopt;
    const NomesBoleto& b = it->second;
    // Filled by position, so the order has to follow the members of ControlesBoleto. It is the
    // order of NomesBoleto as well, code first and layout second.
    return ControlesBoleto{b.codigo,    b.layout, b.rotulo,    b.tipo,         b.pesquisa,
                           b.descricao, b.banco,  b.nomeBanco, b.pesquisaBanco};
}

// The counterpart for the bills sub-tab, with nullopt for a bank that has none. The four block
// names are put together as one member, in the order in which contas numbers their fields.
std::optional<ControlesContas> ControlesContasDe(const QString& sufixo) {
    const auto it = kContas.find(sufixo);
    if (it == kContas.end()) return std::nullopt;
    const NomesContas& c = it->second;
    return ControlesContas{c.layout, c.codigo, {c.b1, c.b2, c.b3, c.b4}, c.vencimento, c.valor};
}

// Name of the payment-code edit on the tax sub-tab. Five banks have names of their own; for the
// rest the suffix is added, so BB gives edtCodigoPagamentoBB. tributo names the edit with this
// function, so creation and lookup cannot disagree.
QString EditCodigoPagamento(const QString& sufixo) {
    static const std::map<QString, const char*> nomes{{"Banrisul", "edtBanrisulTributoCodPagamento"},
                                                      {"Bradesco", "dbtCodigoPagamentoBradesco"},
                                                      {"Itau", "dbtCodigoPagamentoItau"},
                                                      {"Sofisa", "edtSofisaTributoCodPagamento"},
                                                      {"Sicoob", "Edt_CodigoPagamentoSicoob"}};
    const auto it = nomes.find(sufixo);
    return it == nomes.end() ? QStringLiteral("edtCodigoPagamento") + sufixo : QLatin1String(it->second);
}

// Builds one bank's tab inside aba: selector, payee block, the document groups of bank 422, then
// the page control with the sub-tabs. Call it once for a given widget, since a QWidget accepts a
// single layout and a second call would add duplicate names. The controls are bound to ds, which
// therefore has to remain valid while they are in use.
void MontaAba(const AbaBanco& a, QWidget* aba, korva::db::Dataset& ds) {
    Montador m(a, ds);
    // Constructed with aba as parent, the layout installs itself there. The form added next stays
    // on top, as later parts are appended below it.
    auto* l = new QVBoxLayout(aba);
    auto* topo = new QFormLayout;
    l->addLayout(topo);
    // The two selector types write to different fields: a fixed combo is bound to
    // DESCRICAO_MODALIDADE and offers texts, a lookup is bound to MODALIDADE_PAGAMENTO. Code that
    // reads the choice must take the field that suits the bank.
    if (a.tipo == TipoSeletor::Fixo) {
        auto* c = new DBComboBox(aba);
        c->setObjectName(a.seletor);
        // SeletorDoBanco is asked by bank code alone and so cannot tell the two rows of 237 apart.
        // The extra condition sends the row with cnab240 false to the fixed list in the else
        // branch. A bank without a selector entry ends up with that list too.
        if (const SeletorBanco* s = SeletorDoBanco(a.banco); s && !(a.banco == 237 && !a.cnab240))
            for (const auto& e : s->entradas) c->addItem(e.texto);
        else
            c->addItems({QStringLiteral("Crédito Conta Corrente"), QStringLiteral("Cheque OP - Ordem Pagamento"),
                         QStringLiteral("DOC - Documento Ordem de Crédito"),
                         QStringLiteral("Crédito Conta Corrente Real Time"), QStringLiteral("TED CIP"),
                         QStringLiteral("TED STR"), QStringLiteral("Título de Terceiro (Boleto Bancário)"),
                         QStringLiteral("Rastreamento de Titulo (DDA)")});
        c->setBinding(new DatasetFieldBinding(ds, QStringLiteral("DESCRICAO_MODALIDADE")));
        topo->addRow(QStringLiteral("Forma de Lançamento"), c);
    } else {
        auto* c = new DBLookupComboBox(aba);
        c->setObjectName(a.seletor);
        c->setBinding(new DatasetFieldBinding(ds, QStringLiteral("MODALIDADE_PAGAMENTO")));
        topo->addRow(QStringLiteral("Modalidade"), c);
    }
    if (a.banco != 399 && a.sufixo != QLatin1String("PagFor")) {
        // The regular case: payee names follow the suffix rule, and the amount goes into the form
        // at the top.
        auto* fav = m.painel(aba, l, m.n("pnlFavorecido"));
        m.edit(fav, fav->layout(), m.n("dbeRazaoFavorecido"), "RAZAO_SOCIAL_FAVORECIDO", "Favorecido");
        // Person type and document have a panel of their own inside the payee's, so the pair can
        // be handled apart from the name.
        auto* doc = new Panel(fav);
        doc->setObjectName(m.n("pnlDadosFavorecido"));
        auto* dl = new QHBoxLayout(doc);
        dl->setContentsMargins(0, 0, 0, 0);
        // The single argument makes the panel span both columns of the form, where there is no
        // label to show.
        static_cast<QFormLayout*>(fav->layout())->addRow(doc);
        m.radio(doc, dl, m.n("rgTipoPessoaFavorecido"), "TIPO_PESSOA_FAVORECIDO", "Tipo Pessoa",
                lista({{"F", "Física"}, {"J", "Jurídica"}}));
        m.edit(doc, dl, m.n("dbeCnpjCpfFavorecido"), "CNPJ_CPF_FAVORECIDO", "CNPJ/CPF");
        m.edit(aba, topo, m.n("edtValor"), "VALOR", "Valor");
    } else {
        // HSBC and PagFor name their payee fields apart; their exits are the window's.
        const bool hsbc = a.banco == 399;
        // Only bank 399 gets its amount here. Under PagFor the edit for VALOR is DBEdit1, which
        // credito adds to the credit sub-tab.
        if (hsbc) m.edit(aba, topo, "DBEdit3", "VALOR", "Valor");
        auto* fav = m.painel(aba, l, m.n("pnlFavorecido"));
        auto* fl = new QHBoxLayout;
        // The row spans the form and holds a horizontal layout, which puts name, document and
        // person type side by side.
        static_cast<QFormLayout*>(fav->layout())->addRow(fl);
        m.edit(fav, fl, hsbc ? QStringLiteral("DBEdit4") : QStringLiteral("DBEdit32"), "RAZAO_SOCIAL_FAVORECIDO",
               "Favorecido")
            ->setMinimumWidth(260);
        m.edit(fav, fl, hsbc ? QStringLiteral("DBEdit5") : QStringLiteral("DBEdit33"), "CNPJ_CPF_FAVORECIDO",
               "CNPJ/CPF");
        m.radio(fav, fl, m.n("rgTipoPessoaFavorecido"), "TIPO_PESSOA_FAVORECIDO", "Tipo Pessoa",
                lista({{"F", "Física"}, {"J", "Jurídica"}}));
    }
    if (a.banco == 422) {
        // Safra's document kind and occurrence, shown with every form of payment.
        auto* p = new Panel(aba);
        p->setObjectName(QStringLiteral("pnlDocumentoSafra"));
        auto* pl = new QHBoxLayout(p);
        pl->setContentsMargins(0, 0, 0, 0);
        l->addWidget(p);
        m.radio(p, pl, QStringLiteral("rgpSafraTipoDocumento"), "TIPO_DOCUMENTO", "Tipo Documento",
                lista({{"DUP", "DUP"},
                       {"NF", "NF"},
                       {"REC", "REC"},
                       {"NFF", "NFF"},
                       {"BLQ", "BLQ"},
                       {"OUT", "Outros"},
                       {"NP", "NP"}}));
        // Fetched as a QGroupBox so that it has the same type as the second element of the braced
        // list in the loop below. findChild gives null if no such group box exists, and the loop
        // tests for that.
        auto* tipo = p->findChild<QGroupBox*>(QStringLiteral("rgpSafraTipoDocumento"));
        m.radio(p, pl, QStringLiteral("rgpSafraOcorrencia"), "INDICATIVO_FORMA_PAGAMENTO", "Ocorrência",
                lista({{"01", "Inclusão"},
                       {"02", "Alteração"},
                       {"03", "Exclusão"},
                       {"04", "Autorização"},
                       {"05", "Bloqueio"},
                       {"06", "Desbloqueio"}}));
        // Tight rows, so the sub-tabs below keep their room.
        for (auto* g : {tipo, p->findChild<QGroupBox*>(QStringLiteral("rgpSafraOcorrencia"))})
            if (g && g->layout()) g->layout()->setSpacing(0);
    }
    auto* pg = new PageControl(aba);
    pg->setObjectName(a.paginas);
    // The stretch of 1 gives the page control the spare height, while the blocks above keep to
    // what they need.
    l->addWidget(pg, 1);
    // The sheets appear in the order of the row's list, and the first one listed comes first on
    // screen.
    for (SubAba s : a.subAbas) {
        auto* folha = pg->addSheet(legenda(s), NomeSubAba(a, s));
        // Each sub-tab scrolls, so the window fits a small screen.
        auto* rolagem = new QScrollArea(folha);
        // Lets the content follow the width of the view. Without it the content would keep its own
        // size and leave the rest of the sheet blank.
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        (new QVBoxLayout(folha))->addWidget(rolagem);
        // Created without a parent because setWidget makes the scroll area its owner.
        auto* conteudo = new QWidget;
        rolagem->setWidget(conteudo);
        auto* fl = new QVBoxLayout(conteudo);
        // This row reuses the general builders for two kinds, a slip being called Terceiro here,
        // and calls pagfor for all of them. That call adds nothing for those two, so their content
        // is not doubled.
        if (a.sufixo == QLatin1String("PagFor")) {
            if (s == SubAba::Credito) m.credito(conteudo, fl);
            if (s == SubAba::Terceiro) m.boleto(conteudo, fl);
            m.pagfor(s, conteudo, fl);
        } else {
            switch (s) {
                case SubAba::Credito:
                    m.credito(conteudo, fl);
                    break;
                case SubAba::Boleto:
                    m.boleto(conteudo, fl);
                    break;
                case SubAba::Tributo:
                    m.tributo(conteudo, fl);
                    break;
                case SubAba::Veiculo:
                    m.veiculo(conteudo, fl);
                    break;
                case SubAba::Contas:
                    m.contas(conteudo, fl);
                    break;
                case SubAba::Pix:
                    m.pix(conteudo, fl);
                    break;
                // Doc, Terceiro, ChequeOp and DDA have no builder outside PagFor. NomeSubAba would
                // already have thrown for them, except under bank 399, where its early return
                // comes first.
                default:
                    break;
            }
        }
        // Takes up the height left over at the bottom, so the controls stay together at the top of
        // the sheet.
        fl->addStretch(1);
    }
}

}  // namespace korva::payables
