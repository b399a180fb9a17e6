/*
 * Holds, bank by bank, the payment forms that can be picked, and applies a picked form to the
 * modality row. Each bank has a prologue of actions for every pick and a list of entries with
 * their own code, description and actions. AplicaSeletor runs the prologue, then the special cases
 * and the entry's actions, then an epilogue; a later write replaces an earlier one, so this order
 * is part of the rules. Anything meant for the window, such as messages or the sub-tab to show, is
 * collected in ResultadoSeletor and left to the caller.
 */
#include "modalities/Seletores.h"

#include <initializer_list>

#include "modalities/CodigosModalidade.h"

namespace korva::payables {

using korva::db::Value;
using T = Acao::Tipo;

namespace {

// Writes on every pick, so it also replaces what an existing row holds. Use it for values the form
// dictates.
Acao def(const char* c, Value v) { return {T::Define, QLatin1String(c), std::move(v)}; }
// Writes only while the row is being inserted, so picking a form on an existing row keeps the
// value already there.
Acao novo(const char* c, Value v) { return {T::DefineNovo, QLatin1String(c), std::move(v)}; }
Acao limpa(const char* c) { return {T::Limpa, QLatin1String(c), {}}; }
// Kept as a separate kind of action, though aplica treats it like limpa and writes Null.
Acao texto(const char* c) { return {T::LimpaTexto, QLatin1String(c), {}}; }

std::vector<Acao> limpaTodas(std::initializer_list<const char*> cs) {
    std::vector<Acao> v;
    for (const char* c : cs) v.push_back(limpa(c));
    return v;
}
// The left side is taken by value, so the shared lists below can start a sum without being
// altered. The order of the terms is the order in which the actions run.
std::vector<Acao> operator+(std::vector<Acao> a, const std::vector<Acao>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<Acao> operator+(std::vector<Acao> a, const Acao& b) {
    a.push_back(b);
    return a;
}

const std::vector<Acao> kContribuinte = limpaTodas({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
const std::vector<Acao> kInss = limpaTodas({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"});
const std::vector<Acao> kAgenciaConta = limpaTodas(
    {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
// Built from kAgenciaConta, so it has to stay below it: constants in one source file are
// initialized in the order they are declared.
const std::vector<Acao> kConta = limpaTodas({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"}) + kAgenciaConta;
// Clears the account number and its digit but keeps bank and branch, unlike kAgenciaConta and
// kConta.
const std::vector<Acao> kNumeroConta = {texto("CONTA_CORRENTE_FORNECEDOR"), texto("DIGITO_CONTA_FORNECEDOR")};
// Carries no column or value because aplica handles both key columns itself for this kind.
const Acao kChavePix{T::ChavePix, {}, {}};

EntradaSeletor e(const char* t, const char* c, std::vector<Acao> a = {}) {
    return {QString::fromUtf8(t), QLatin1String(c), std::move(a)};
}

// The position of an entry is part of its meaning for some banks: AplicaSeletor tests index 0 at
// bank 33 and indexes 5 to 14 at bank 356. Inserting, removing or reordering entries there means
// adjusting those tests too. For the other banks the rules go by code.
std::vector<SeletorBanco> monta() {
    std::vector<SeletorBanco> s;
    const QString tab = QStringLiteral("\t");

    // On a new row the prologue's purpose "20" is only a starting value. Picking "30" replaces it
    // with "98", while "04" sets "30" even on an existing row because it uses def.
    s.push_back(
        {1,
         "dbFormaLancamento",
         kInss + novo("TIPO_PESSOA_FAVORECIDO", "F") + novo("FINALIDADE_DOC", "20"),
         {e("Crédito em Conta Corrente", "01", std::vector{def("CODIGO_BANCO_FORNECEDOR", 1.0)} + kContribuinte),
          e("Crédito Administrativo", "02", kNumeroConta + kContribuinte),
          e("DOC/TED - Documento de Crédito", "03", kContribuinte),
          e("Cartão Salário", "04", std::vector{def("FINALIDADE_DOC", "30")} + kContribuinte),
          e("Crédito em Conta Poupança", "05", {novo("FINALIDADE_DOC", "20")}), e("OP à disposição", "10", kConta),
          e("Liquidação de Títulos do próprio Banco", "30", {novo("FINALIDADE_DOC", "98")}),
          e("Pagamento de Títulos de outros Bancos", "31", {novo("FINALIDADE_DOC", "98")}),
          e("Pagamento de Contas e Tributos com Código de Barras", "11", {novo("FINALIDADE_DOC", "98")}),
          e("Tributo - DARF Normal", "16", {novo("FINALIDADE_DOC", "98")}),
          e("Tributo - GPS (Guia da Previdência Social)", "17", {novo("FINALIDADE_DOC", "98")}),
          e("Tributo - DARF Simples", "18",
            {novo("FINALIDADE_DOC", "98"), novo("CODIGO_RECEITA_TRIBUTO", "6106"),
             novo("VALOR_RECEITA_BRUTA_ACUMULADA", 0.0)}),
          e("Tributo - DARJ", "21", {novo("FINALIDADE_DOC", "98")}),
          e("Tributo - GARE-SP ICMS", "22", {novo("FINALIDADE_DOC", "98")}),
          e("Tributo - GARE-SP DR", "23", {novo("FINALIDADE_DOC", "98")}),
          e("Tributo - GARE-SP ITCMD", "24", {novo("FINALIDADE_DOC", "98")})}});

    // The prologue gives new rows contributor type "2", which suits the tax forms; the credit,
    // transfer and "31" entries clear it again through kContribuinte. Entry "11" has no action of
    // its own since its purpose depends on another column of the row.
    s.push_back(
        {356,
         "dbFormaLancamentoReal",
         kInss + novo("TIPO_PESSOA_FAVORECIDO", "F") + novo("TIPO_CONTRIBUINTE", "2") + novo("FINALIDADE_DOC", "20"),
         {e("Crédito em Conta Corrente", "01", std::vector{def("CODIGO_BANCO_FORNECEDOR", 356.0)} + kContribuinte),
          e("Cheque Pagamento / Administrativo", "02", kNumeroConta + kContribuinte),
          e("DOC / TED", "03", kContribuinte),
          e("Recibo (OP à Disposição)", "10",
            std::vector{def("CODIGO_BANCO_FORNECEDOR", 356.0)} + kNumeroConta + kContribuinte),
          // FINALIDADE_DOC of entry 4 depends on PAGAMENTO_FGTS: see AplicaSeletor.
          e("Pagamento de Contas e Tributos com Código de Barras", "11"),
          e("Tributo - DARF Normal", "16", {novo("FINALIDADE_DOC", "22")}),
          e("Tributo - GPS (Guia da Previdência Social)", "17", {novo("FINALIDADE_DOC", "22")}),
          e("Tributo - DARF Simples", "18",
            {novo("FINALIDADE_DOC", "22"), novo("CODIGO_RECEITA_TRIBUTO", "6106"),
             novo("VALOR_RECEITA_BRUTA_ACUMULADA", 0.0)}),
          e("Pagamento com Autenticação", "20"), e("Tributo - GARE SP ICMS", "22", {novo("FINALIDADE_DOC", "22")}),
          e("Tributo - GARE SP DR", "23", {novo("FINALIDADE_DOC", "22")}),
          e("Tributo - GARE SP ITCMD", "24", {novo("FINALIDADE_DOC", "22")}),
          e("Tributo - IPVA SP", "25", {novo("FINALIDADE_DOC", "22")}),
          e("Tributo - Licenciamento SP", "26", {def("FINALIDADE_DOC", "22")}),
          e("Tributo - DPVAT SP", "27", {def("FINALIDADE_DOC", "22"), def("NUMERO_PARCELA_NOTIFICACAO", "5")}),
          e("Liquidação de Títulos do Próprio Banco", "30", {def("FINALIDADE_DOC", "98")}),
          e("Pagamento de Títulos de Outros Bancos", "31", std::vector{def("FINALIDADE_DOC", "98")} + kContribuinte),
          e("TED - Outra Titularidade", "41", kContribuinte), e("TED - Mesma Titularidade", "43", kContribuinte)}});

    // Codes "05" to "07" are the tax forms at this bank, the same three that RegrasModalidade
    // exempts from the favoured-party check. Entries "02" to "04" force supplier bank 409, without
    // which RegrasValorBanco would refuse the row.
    s.push_back(
        {409,
         "dbFormaLancamentoUnb",
         kInss + novo("TIPO_PESSOA_FAVORECIDO", "F") + novo("CODIGO_COMPENSACAO", "5"),
         {e("Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01",
            kContribuinte + novo("FINALIDADE_DOC", "2")),
          e("Crédito em Conta Corrente do Unibanco", "02",
            kContribuinte + novo("FINALIDADE_DOC", "2") + novo("CODIGO_COMPENSACAO", "5") +
                def("CODIGO_BANCO_FORNECEDOR", 409.0)),
          e("OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03",
            kContribuinte + texto("FINALIDADE_DOC") + def("CODIGO_BANCO_FORNECEDOR", 409.0)),
          e("Ordem Pagamento/Cheque Administrativo", "04",
            kContribuinte + def("CODIGO_BANCO_FORNECEDOR", 409.0) + novo("FINALIDADE_DOC", "7")),
          e("Liquidação de Títulos do Próprio Banco", "30", kContribuinte),
          e("Pagamento de Títulos de Outros Bancos", "31", kContribuinte + def("FINALIDADE_DOC", "9")),
          e("Tributo - DARF Simples", "05",
            {def("TIPO_CONTRIBUINTE", "1"), def("FINALIDADE_DOC", "6"), novo("CODIGO_RECEITA_TRIBUTO", "6106")}),
          e("Tributo - DARF Normal", "06", {def("TIPO_CONTRIBUINTE", "1"), def("FINALIDADE_DOC", "6")}),
          e("Tributo - GPS (Guia da Previdência Social)", "07",
            {def("TIPO_CONTRIBUINTE", "1"), def("FINALIDADE_DOC", "6")})}});

    // Codes have three digits at this bank. Purpose and clearing code are emptied on every pick,
    // existing rows included, and CODIGO_FILIAL is emptied by every entry but "073", which leaves
    // it for the cheque.
    s.push_back(
        {745,
         "dbFormaLancamentoCtb",
         kInss + limpa("FINALIDADE_DOC") + limpa("CODIGO_COMPENSACAO") + novo("TIPO_PESSOA_FAVORECIDO", "F"),
         {e("DOC COMPE", "071", {limpa("CODIGO_FILIAL")}),
          e("Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", {limpa("CODIGO_FILIAL")}),
          e("Cheque administrativo", "073"),
          e("Pagamento de título bancário (Ficha de Compensação)", "081", {limpa("CODIGO_FILIAL")}),
          e("TED (novo)", "083", {limpa("CODIGO_FILIAL")})}});

    // The INSS columns are missing from this prologue because the epilogue clears them for each
    // form but "16". The two PIX entries are mirror images: "45" fills the key and drops the QR
    // code, "47" drops the key. Both clear the supplier's bank and account and set the purpose
    // that checaPix requires.
    s.push_back(
        {341,
         "dbFormaLancamentoItau",
         {novo("TIPO_PESSOA_FAVORECIDO", "F"), novo("TIPO_CONTRIBUINTE", "2"), novo("FINALIDADE_DOC", "20")},
         {e("CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"),
          e("CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", kAgenciaConta),
          e("DOC \"C\"", "03"),
          e("CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"),
          e("CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"),
          e("DOC \"D\"", "07"),
          e("ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", kAgenciaConta),
          e("PAGAMENTO DE CONCESSIONÁRIAS", "13"),
          e("DARF NORMAL", "16"),
          e("GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"),
          e("DARF SIMPLES", "18"),
          e("IPTU", "19"),
          e("GARE - SP ICMS", "22"),
          e("IPVA", "25"),
          e("DPVAT", "27"),
          e("GR-PR - COM CÓDIGO DE BARRAS", "28"),
          e("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"),
          e("PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"),
          e("TED - OUTRO TITULAR", "41"),
          e("TED - MESMO TITULAR", "43"),
          e("CARTÃO SALÁRIO", "60"),
          e("PIX TRANSFERÊNCIA", "45",
            std::vector{kChavePix} + kConta + limpa("PIX_QRCODE") + def("FINALIDADE_DOC", "20")),
          e("PIX QR-CODE", "47", kConta + limpa("TIPO_CHAVE") + limpa("CHAVE_PIX") + def("FINALIDADE_DOC", "20"))}});

    // envio tells whether the form can be sent electronically. The epilogue reads it to warn when
    // the title carries an electronic payment note and the form does not allow sending.
    auto santander = [](const char* t, const char* c, bool envio, std::vector<Acao> a = {}) {
        EntradaSeletor x(QString::fromUtf8(t), QLatin1String(c), std::move(a));
        x.envioEletronico = envio;
        return x;
    };
    // The account credit has to stay first, because index 0 is how AplicaSeletor recognizes it
    // when it restores the supplier's bank or forces it to 33.
    s.push_back(
        {33,
         "dbFormaLancamentoSantander",
         kInss,
         {santander("Crédito em Conta Corrente", "01", true, {def("CODIGO_COMPENSACAO", "000")}),
          santander("Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", true,
                    {def("CODIGO_COMPENSACAO", "700")}),
          santander("Crédito em Conta Poupança", "05", true),
          santander("Ordem de Pagamento/Recibo", "10", true, kAgenciaConta),
          santander("Pagamento de Contas e Tributos com Código de Barras", "11", false),
          santander("Tributo - DARF Normal", "16", false),
          santander("Tributo - GPS (Guia da Previdência Social)", "17", false),
          santander("Tributo - DARF Simples", "18", false), santander("Caixa \"Autenticação\"", "20", true),
          santander("Tributo - GARE SP ICMS", "22", false), santander("Tributo - GARE SP DR", "23", false),
          santander("Tributo - GARE SP ITCMD", "24", false), santander("Tributo - IPVA SP, RS e MG", "25", false),
          santander("Tributo - LICENCIAMENTO SP, RS e MG", "26", false),
          santander("Tributo - DPVAT SP, RS e MG", "27", false),
          santander("Liquidação de Títulos do Próprio Banco", "30", false),
          santander("Liquidação de Títulos outros Bancos", "31", false),
          santander("Ordem de Crédito por Teleprocessamento - OCT", "35", false)}});

    // Entries marked with a trailing tab keep it in the stored description.
    auto b = [&](const char* t, const char* c, bool comTab = true, std::vector<Acao> a = {}) {
        // The tab becomes part of the description only, never of the code, so a lookup by stored
        // description has to include it while a lookup by code does not.
        return EntradaSeletor(QString::fromUtf8(t) + (comTab ? tab : QString()), QLatin1String(c), std::move(a));
    };
    // Unlike at bank 341, the PIX entries set no purpose. A new row takes "01" from the prologue
    // and an existing row keeps its own, which checaPix then requires to be filled.
    s.push_back({237,
                 "DBCBFormaLancamentoBradesco",
                 {novo("TIPO_PESSOA_FAVORECIDO", "F"), novo("TIPO_CONTRIBUINTE", "2"), novo("FINALIDADE_DOC", "01")},
                 {b("Cadastro de favorecidos ", "99"),
                  b("Cartão Salário", "04"),
                  b("Cheque Pagamento / Administrativo", "02", true, kAgenciaConta),
                  b("Crédito em Conta Corrente", "01"),
                  b("Crédito em Conta Poupança", "05"),
                  b("Débito em Conta Corrente", "50"),
                  b("Depósito Judicial em Conta Corrente", "71"),
                  b("Depósito Judicial em Poupança", "72"),
                  b("DOC/TED", "03"),
                  b("Extrato de Conta Corrente", "40"),
                  b("Extrato de Conta Investimento", "73"),
                  b("Extrato para Gestão de Caixa", "70"),
                  b("Liquidação de Títulos do Próprio Banco", "30", false),
                  b("OP à Disposição", "10"),
                  b("Pagamento com Autenticação", "20"),
                  b("Pagamento de Contas e Tributos com Código de Barras", "11"),
                  b("Pagamento de Títulos de Outros Bancos", "31", false),
                  b("Pix QR-CODE", "47", false, kConta + limpa("TIPO_CHAVE") + limpa("CHAVE_PIX")),
                  b("Pix Transferência", "45", false, std::vector{kChavePix} + kConta + limpa("PIX_QRCODE")),
                  b("TED - Mesma Titularidade ", "43"),
                  b("TED - Outra Titularidade ", "41"),
                  b("TED para Transferência de Conta Investimento", "44"),
                  b("Tributo - DARF Normal", "16"),
                  b("Tributo - DARF Simples", "18"),
                  b("Tributo - DARJ", "21"),
                  b("Tributo - DPVAT", "27"),
                  b("Tributo - GARE-SP DR", "23"),
                  b("Tributo - GARE-SP ICMS", "22"),
                  b("Tributo - GARE-SP ITCMD", "24"),
                  b("Tributo - GPS (Guia da Previdência Social)", "17"),
                  b("Tributo - IPTU - Prefeituras", "19"),
                  b("Tributo - IPVA", "25"),
                  b("Tributo - Licenciamento", "26")}});

    // aba is the name of the tab that AplicaSeletor returns as subAba when the entry is picked.
    auto h = [](const char* t, const char* c, const char* aba, const char* legenda, std::vector<Acao> a) {
        EntradaSeletor x(QString::fromUtf8(t), QLatin1String(c), std::move(a));
        x.subAbaHSBC = QLatin1String(aba);
        x.legendaHSBC = QString::fromUtf8(legenda);
        return x;
    };
    // Proposes 399 as the supplier's bank without replacing one already chosen, and asks the
    // caller to run its bank exit step. Entries "03" and "31" do without it, as they pay into
    // other banks.
    const Acao banco399{T::Banco399, QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 399.0};
    // The prologue is empty, so clearing the INSS columns is up to each entry; "34", "30" and "31"
    // leave them as they are. The last entry is the blank choice, recognized by its empty code.
    s.push_back(
        {399,
         "DBComboBox2",
         {},
         {h("Crédito Conta Corrente", "01", "TabSheet1", "Crédito em Conta Corrente",
            std::vector{novo("TIPO_CONTA", "1"), banco399} + kInss),
          h("Crédito Administrativo", "02", "TabSheet1", "Crédito Administrativo", std::vector{banco399} + kInss),
          h("DOC - Documento de Crédito", "03", "TabSheet1", "DOC - Documento de Ordem de Crédito", kInss),
          h("Crédito em Conta Poupança", "05", "TabSheet1", "Crédito em Conta Poupança",
            std::vector{def("TIPO_CONTA", "2"), banco399} + kInss),
          h("Emissão de Cheque Salário", "07", "TabSheet1", "Emissão de Cheque Salário", std::vector{banco399} + kInss),
          h("Arrecadação de Tributos Federais", "34", "TabSheet1", "Arrecadação de Tributos Federeais",
            {def("FINALIDADE_DOC", "95"), banco399}),
          h("Liquidação de Títulos em Carteira de Cobrança no HSBC", "30", "TabSheet2",
            "Liquidação de Títulos em Carteira de Cobrança no HSBC",
            {def("TIPO_CONTA", "1"), def("FINALIDADE_DOC", "1"), banco399}),
          h("Liquidação de Títulos em Carteira em outros Bancos", "31", "TabSheet2",
            "Liquidação de Títulos em Carteira de Cobrança em outros Bancos",
            {def("TIPO_CONTA", "1"), def("FINALIDADE_DOC", "1")}),
          h(" ", "", "", "", {})}});
    return s;
}

// Carries out a single action on the row. Only DefineNovo looks at whether the row is new, and
// only Banco399 leaves a trace in the result.
void aplica(const Acao& a, LinhaModalidade& l, const ContextoSeletor& c, ResultadoSeletor& r) {
    switch (a.tipo) {
        case T::Define:
            l.define(a.coluna, a.valor);
            break;
        case T::DefineNovo:
            if (c.insercao) l.define(a.coluna, a.valor);
            break;
        case T::Limpa:
        case T::LimpaTexto:
            l.define(a.coluna, Value());
            break;
        // Each column is tested by itself, so a typed key is kept even when its type has to come
        // from the supplier. Without the dadoFornecedor callback nothing is written.
        case T::ChavePix:
            // The supplier's key, where the row has none; a missing one stays empty.
            for (const char* col : {"CHAVE_PIX", "TIPO_CHAVE"})
                if (l.vazio(QLatin1String(col)) && c.dadoFornecedor)
                    l.define(QLatin1String(col), Value(c.dadoFornecedor(QLatin1String(col))));
            break;
        case T::Banco399:
            if (l.vazio(a.coluna)) l.define(a.coluna, a.valor);
            // Raised even when the bank was already filled, since the exit step is tied to the
            // pick and not to the change of value.
            r.executaSaidaBanco = true;
            break;
    }
}

}  // namespace

const std::vector<SeletorBanco>& SeletoresFixos() {
    // Built once, on the first call, from the constants above. The list is never changed
    // afterwards, so the pointers returned by SeletorDoBanco stay valid.
    static const std::vector<SeletorBanco> s = monta();
    return s;
}

const SeletorBanco* SeletorDoBanco(int banco) {
    for (const auto& s : SeletoresFixos())
        if (s.banco == banco) return &s;
    // Banks without a fixed selector end here, 756 for example, so callers must be ready for null.
    return nullptr;
}

// An index outside the list, such as -1, means nothing is selected: code and description are left
// alone, but for most banks the prologue and epilogue still run. The row is changed in place, and
// the result holds only what the window has to do.
ResultadoSeletor AplicaSeletor(const SeletorBanco& s, int indice, LinhaModalidade& l, const ContextoSeletor& c) {
    ResultadoSeletor r;
    // The selector of bank 1 acts only while the row's own bank is 1. Otherwise the row is left
    // untouched and the result is empty.
    if (s.banco == 1 && static_cast<int>(l.numero(QStringLiteral("CODIGO_BANCO_MODALIDADE"))) != 1) return r;
    const EntradaSeletor* e = indice >= 0 && indice < static_cast<int>(s.entradas.size())
                                  ? &s.entradas[static_cast<std::size_t>(indice)]
                                  : nullptr;
    if (s.banco == 399 && (!e || e->codigo.isEmpty())) return r;  // the blank entry changes nothing

    // Runs before the entry so that the entry can override it: at bank 1 a new row first gets
    // purpose "20", and picking "30" then makes it "98".
    for (const auto& a : s.prologo) aplica(a, l, c, r);
    if (s.banco == 33) {
        // The supplier's bank comes back when leaving the credit form, before
        // the entry's own settings.
        if (c.edicaoOuInsercao && indice != 0 && c.bancoFornecedorSalvo)
            if (const auto banco = c.bancoFornecedorSalvo()) {
                // Code and name are written together so they keep describing the same bank;
                // without a nomeBanco callback the name is blanked rather than left from the
                // previous one. With no saved bank, neither column changes.
                l.define(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), Value(*banco));
                l.define(QStringLiteral("BANCO_CREDITO"), Value(c.nomeBanco ? c.nomeBanco(*banco) : QString()));
            }
        // Written after the prologue and before the entry, on new rows only, and regardless of
        // which form was picked.
        if (c.insercao) l.define(QStringLiteral("FINALIDADE_DOC"), Value("20"));
    }
    if (e) {
        // Code and description come from the same entry, so the pair always agrees in the row.
        l.define(QStringLiteral("MODALIDADE_PAGAMENTO"), Value(e->codigo));
        l.define(QStringLiteral("DESCRICAO_MODALIDADE"), Value(e->texto));
        for (const auto& a : e->acoes) aplica(a, l, c, r);
        // Decided here because the table cannot look at the row: with PAGAMENTO_FGTS at 0 or null
        // the purpose is "98", otherwise "22". An existing row keeps its purpose.
        if (s.banco == 356 && e->codigo == QLatin1String("11") && c.insercao)
            l.define(QStringLiteral("FINALIDADE_DOC"),
                     Value(l.numero(QStringLiteral("PAGAMENTO_FGTS")) == 0 ? "98" : "22"));
        if (s.banco == 33 && indice == 0 &&
            static_cast<int>(l.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))) != 33) {
            // The message is only queued, and the supplier's bank becomes 33 whatever the user
            // answers. Picking another form later brings the saved bank back through the step
            // above.
            r.mensagens.push_back({Recusa::Icone::Informacao,
                                   QStringLiteral("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no "
                                                  "Banco Santander para efetuar o pagamento!!"),
                                   QStringLiteral(".:: Somente Transferência Bancária ::.")});
            l.define(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), Value(33.0));
        }
        if (s.banco == 399) {
            r.subAba = e->subAbaHSBC;
            // "31" is for slips of other banks, and RegrasValorBanco refuses it when the
            // supplier's bank is 399. That value is emptied here, which also removes a 399
            // proposed by an earlier pick.
            if (e->codigo == QLatin1String("31") &&
                static_cast<int>(l.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))) == 399)
                l.define(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), Value());
        }
        if (CodigoEm(e->codigo, {"45", "47"}) && (s.banco == 341 || s.banco == 237)) r.subAba = QStringLiteral("Pix");
    }

    // Epilogue.
    const QString codigo = e ? e->codigo : QString();
    // Indexes 5 to 14 run from "16" to "27" in the table of bank 356 and include "20". For these,
    // and when nothing is selected, the favoured party's name and person type are dropped,
    // including the "F" the prologue has just given a new row.
    if (s.banco == 356 && (!e || (indice >= 5 && indice <= 14))) {
        l.define(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), Value());
        l.define(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Value());
    }
    // The INSS parameter is kept only for form "16". With nothing selected the code is empty, so
    // it is cleared as well.
    if ((s.banco == 341 || s.banco == 33 || s.banco == 237) && codigo != QLatin1String("16"))
        for (const auto& a : kInss) aplica(a, l, c, r);
    // No selection counts as a form that cannot be sent. The warning depends on the title having a
    // note that is not blank, and it does not undo the pick.
    if (s.banco == 33 && (!e || !e->envioEletronico) && !c.observacaoPagFor.trimmed().isEmpty())
        r.mensagens.push_back({Recusa::Icone::Aviso,
                               QStringLiteral("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade "
                                              "selecionada não permite o envio.\r\nPor Favor verificar.")});
    return r;
}

}  // namespace korva::payables
