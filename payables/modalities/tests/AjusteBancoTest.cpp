/*
 * Exercises the rules behind the modality window without opening it: each test calls one rule with
 * plain inputs or a row made of column and value pairs, then reads back the result. Bank and form
 * code first become an EstadoBanco, which says which sub-tab, panels and edits apply;
 * PreencheFavorecido takes that same state to fill a row's payee. The selector tests go the other
 * way, from the position of a chosen entry to the codes written in the row. The clearing tests
 * follow a change of form, so their calls share the previous code and must run in order.
 */
#include <gtest/gtest.h>

#include "modalities/AjusteBanco.h"
#include "modalities/Seletores.h"
#include "modalities/tests/LinhaMapa.h"
#include "tests/QStringPrint.h"

using namespace korva::payables;
using korva::db::Value;
using teste::LinhaMapa;

namespace {

// Sets only the inputs that most cases vary; a test that needs a description or a payee code fills
// EntradaAjuste itself. The layout defaults to CNAB 240, so a bank 237 case about another layout
// has to pass its own.
EstadoBanco ajusta(int banco, const char* codigo, bool fgts = false, const char* leiaute = "CNAB 240") {
    EntradaAjuste e;
    e.banco = banco;
    e.codigo = QString::fromUtf8(codigo);
    e.fgts = fgts;
    e.leiaute = QString::fromUtf8(leiaute);
    return AjustaFormaLancamentoBanco(e);
}

// Column and value must match in the same entry, so false can mean either that the column is not
// filled or that it is filled with something else.
bool preenche(const EstadoBanco& s, const char* coluna, const char* valor) {
    for (const auto& [c, v] : s.preenche)
        if (c == QLatin1String(coluna) && v == Value(valor)) return true;
    return false;
}

}  // namespace

// A code has no meaning without its bank: 19 opens the slip sub-tab at 237 and 341 but the tax one
// at 356. An unknown code must give Nenhuma instead of failing, and so must 399, whose sheets come
// from AjusteHSBC.
TEST(AjusteBanco, SubTabByBankAndForm) {
    struct Caso {
        int banco;
        const char* codigo;
        const char* leiaute;
        SubAba subAba;
    } casos[] = {
        {237, "19", "CNAB 240", SubAba::Boleto}, {341, "19", "", SubAba::Boleto},  {356, "19", "", SubAba::Tributo},
        {237, "31", "", SubAba::Terceiro},  // PagFor
        {237, "30", "PAGFOR", SubAba::DDA},      {1, "16", "", SubAba::Tributo},   {33, "11", "", SubAba::Contas},
        {33, "26", "", SubAba::Veiculo},         {341, "45", "", SubAba::Pix},     {745, "081", "", SubAba::Boleto},
        {409, "05", "", SubAba::Tributo},        {1, "99", "", SubAba::Nenhuma},    // a code the bank does not name
        {104, "01", "", SubAba::Nenhuma},        {399, "01", "", SubAba::Nenhuma},  // HSBC sets its own sheets
        {41, "45", "", SubAba::Credito},         {422, "COB", "", SubAba::Boleto}, {637, "47", "", SubAba::Pix},
        {756, "17", "", SubAba::Tributo},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ajusta(c.banco, c.codigo, false, c.leiaute).subAba, c.subAba) << c.banco << " " << c.codigo;

    // Banco Real's 19 is a tax with only the service type; no period.
    const EstadoBanco real = ajusta(356, "19");
    // Reading with at() demands an entry for the panel: the state has to say outright that the
    // period is hidden. A panel merely left out of the state would not pass as hidden.
    EXPECT_FALSE(real.paineis.at(painel::Periodo));
    EXPECT_TRUE(real.paineis.at(painel::TipoServico));
    EXPECT_EQ(real.favorecido, false);
    // A PagFor slip of another payee is shown without being made active.
    EXPECT_TRUE(ajusta(237, "31", false, "").semAtivar);
}

// The sub-tab alone does not settle the two flags: 07 and 08 both open Doc and show the balance
// time, yet only 08 leaves the value editable. In the same way 01 and 05 share Credito, but only
// 05 shows the time.
TEST(AjusteBanco, PagForValueAndBalanceTimeByForm) {
    struct Caso {
        const char* codigo;
        SubAba aba;
        bool valor, hora;
    } casos[] = {{"01", SubAba::Credito, true, false},
                 {"05", SubAba::Credito, true, true},
                 {"03", SubAba::Doc, true, false},
                 {"07", SubAba::Doc, false, true},
                 {"08", SubAba::Doc, true, true}};
    for (const auto& c : casos) {
        const EstadoBanco s = ajusta(237, c.codigo, false, "");
        EXPECT_EQ(s.subAba, c.aba) << c.codigo;
        EXPECT_EQ(s.editavel.at(controle::Valor), c.valor) << c.codigo;
        EXPECT_EQ(s.paineis.at(painel::HoraSaldo), c.hora) << c.codigo;
    }
    // Locking the value is not peculiar to the Doc forms, as 02 does it too. For 05 the document
    // type panel is hidden although its value stays open to editing.
    EXPECT_FALSE(ajusta(237, "02", false, "").editavel.at(controle::Valor));
    EXPECT_FALSE(ajusta(237, "05", false, "").paineis.at(painel::TipoDocumento));
}

TEST(AjusteBanco, HsbcSheetsAndPairsOnShow) {
    // The branch and account pairs have three states. Slip form 31 expects std::nullopt, meaning
    // that no decision is given for them, and this does not compare equal to the false that 34
    // expects.
    struct Caso {
        const char* codigo;
        SubAba aba;
        std::optional<bool> agencia, conta;
        bool inss;
    } casos[] = {{"02", SubAba::Credito, true, false, false},
                 {"05", SubAba::Credito, false, true, false},
                 {"34", SubAba::Credito, false, false, true},
                 {"31", SubAba::Boleto, std::nullopt, std::nullopt, false}};
    for (const auto& c : casos) {
        const auto h = AjusteHSBC(c.codigo);
        // The result is optional and is dereferenced below, so a code without a sheet has to stop
        // the test here.
        ASSERT_TRUE(h) << c.codigo;
        EXPECT_EQ(h->subAba, c.aba) << c.codigo;
        EXPECT_EQ(h->agencia, c.agencia) << c.codigo;
        EXPECT_EQ(h->conta, c.conta) << c.codigo;
        EXPECT_EQ(h->inss, c.inss) << c.codigo;
        // The INSS group and an editable purpose exclude each other: 34 turns the first on and so
        // locks the second, while 02, 05 and 31 do the reverse.
        EXPECT_EQ(h->finalidadeEditavel, !c.inss) << c.codigo;
    }
    EXPECT_EQ(AjusteHSBC("34")->legenda, QStringLiteral("Arrecadação de Tributos Federeais"));
    // A code for which there is no sheet gives an empty result, so callers have to test it before
    // use.
    EXPECT_FALSE(AjusteHSBC("11"));
}

TEST(AjusteBanco, BillsOfBancoDoBrasilAndRealWithAndWithoutFgts) {
    // Both banks follow one rule for form 11, with the FGTS flag as the only thing that changes
    // between the two states.
    for (int banco : {1, 356}) {
        const EstadoBanco sem = ajusta(banco, "11", false);
        EXPECT_EQ(sem.subAba, SubAba::Boleto);
        EXPECT_FALSE(sem.tributoTambem);
        EXPECT_FALSE(sem.paineis.at(painel::Fgts));
        EXPECT_TRUE(preenche(sem, "FINALIDADE_DOC", "98")) << banco;
        // The check box panel stays visible while the FGTS panel itself is hidden; otherwise the
        // user would have no way to turn FGTS on from this state.
        EXPECT_TRUE(sem.paineis.at(painel::CheckFgts));

        const EstadoBanco com = ajusta(banco, "11", true);
        // FGTS brings in the tax sub-tab as an addition, carried by a flag of its own apart from
        // subAba.
        EXPECT_TRUE(com.tributoTambem);
        EXPECT_TRUE(com.paineis.at(painel::Fgts));
        EXPECT_TRUE(com.preenche.empty()) << banco;  // FINALIDADE_DOC is kept
        EXPECT_EQ(com.documento, false);
    }
}

TEST(AjusteBanco, SantanderRemarkPanelOnlyForItsCreditForms) {
    for (const char* c : {"01", "03", "05", "10", "20"}) EXPECT_TRUE(ajusta(33, c).observacao) << c;
    for (const char* c : {"11", "16", "30", "35", "25"}) EXPECT_FALSE(ajusta(33, c).observacao) << c;
    EntradaAjuste e;
    e.banco = 33;
    e.codigo = "16";
    e.descricao = "Tributo - DARF Normal";
    // The caption joins the fixed heading of form 16 and the row's description with a dash, so the
    // text depends on both the code and descricao.
    EXPECT_EQ(AjustaFormaLancamentoBanco(e).legenda,
              QStringLiteral("Tributos e Impostos SEM código de barras - Tributo - DARF Normal"));
    // The same input is reused with a payee code and a credit form; with payee 5 and form 03 the
    // bank edit must be locked.
    e.codigoFavorecido = 5;
    e.codigo = "03";
    EXPECT_FALSE(AjustaFormaLancamentoBanco(e).habilitado.at(controle::Banco));
}

TEST(AjusteBanco, PurposeEntriesOfItauAndBradesco) {
    const EstadoBanco itau = ajusta(341, "60");
    // Purpose entries are switched one by one for each bank and form. Itaú's 60 allows entry 4 and
    // refuses 0, while Bradesco's 04 allows 4 and refuses 2, so neither list can stand in for the
    // other.
    EXPECT_TRUE(itau.finalidadeCredito.at(4));
    EXPECT_FALSE(itau.finalidadeCredito.at(0));
    const EstadoBanco bradesco = ajusta(237, "04");
    EXPECT_TRUE(bradesco.finalidadeCredito.at(4));
    EXPECT_FALSE(bradesco.finalidadeCredito.at(2));
    EXPECT_EQ(ajusta(237, "45").finalidadePix, 0);
    EXPECT_EQ(ajusta(341, "47").finalidadePix, 2);
    // Form 47 fixes PIX purpose 2 and also closes the key edit, so no key can be typed there.
    EXPECT_FALSE(ajusta(341, "47").habilitado.at(controle::ChavePix));
}

TEST(AjusteBanco, FavouredPartyOfANewRowComesFromTheTitle) {
    TituloFavorecido t;
    t.razaoFornecedor = "FAZENDA BOA VISTA";
    t.tipoPessoaFornecedor = "J";
    t.cgcFornecedor = "11222333000181";
    const EstadoBanco credito = ajusta(1, "01");
    LinhaMapa novo;
    // The true flag marks a new row and the state comes from form 01, a credit. With no payee code
    // in the title yet, name and document are taken from the supplier.
    PreencheFavorecido(novo, credito, 1, true, t);
    EXPECT_EQ(novo.texto("RAZAO_SOCIAL_FAVORECIDO"), t.razaoFornecedor);
    EXPECT_EQ(novo.texto("CNPJ_CPF_FAVORECIDO"), t.cgcFornecedor);
    // An existing row is never touched.
    LinhaMapa existente{{"RAZAO_SOCIAL_FAVORECIDO", "OUTRO"}};
    // Form 16 would empty the name on a new row, as the next case shows, so the name surviving
    // here is due to the false flag alone.
    PreencheFavorecido(existente, ajusta(1, "16"), 1, false, t);
    EXPECT_EQ(existente.texto("RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("OUTRO"));
    // A tax without a favoured panel loses the name on a new row.
    LinhaMapa tributo{{"RAZAO_SOCIAL_FAVORECIDO", "X"}};
    PreencheFavorecido(tributo, ajusta(1, "16"), 1, true, t);
    EXPECT_TRUE(tributo.nulo("RAZAO_SOCIAL_FAVORECIDO"));
    // A title naming a favoured party gives its account, typed by its own document.
    t.codigoFavorecido = 9;
    // The supplier's fields are still filled, with type J. The F expected below therefore cannot
    // come from them: it follows from the payee's own document, which has 11 digits once the
    // punctuation is dropped.
    t.cgcFavorecido = "529.982.247-25";
    t.razaoFavorecido = "JOSE DA SILVA";
    t.bancoFavorecido = Value(341.0);
    LinhaMapa favorecido;
    PreencheFavorecido(favorecido, credito, 1, true, t);
    EXPECT_EQ(favorecido.texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
    EXPECT_EQ(favorecido.texto("RAZAO_SOCIAL_FAVORECIDO"), t.razaoFavorecido);
    EXPECT_EQ(favorecido.numero("CODIGO_BANCO_FORNECEDOR"), 341);
}

TEST(AjusteBanco, ItauPayerIsTheLocalCompanyAndTheDrawerTheFavouredParty) {
    LinhaMapa l{{"RAZAO_SOCIAL_FAVORECIDO", "JOSE"},
                {"TIPO_PESSOA_FAVORECIDO", "F"},
                {"CNPJ_CPF_FAVORECIDO", "52998224725"},
                {"RAZAO_SOCIAL_PAGADOR", "JA PREENCHIDO"}};
    // The payer is filled as a block and only when its name is empty. Here the name is present, so
    // the company's document is not written either, which avoids pairing one party's name with
    // another's number. The drawer columns are copied from the payee regardless.
    PreenchePagadorItau(l, EmpresaLocal{"FRIGORIFICO", "J", "12345678000195"});
    EXPECT_EQ(l.texto("RAZAO_SOCIAL_SACADOR"), QStringLiteral("JOSE"));
    EXPECT_EQ(l.texto("CNPJ_CPF_SACADOR"), QStringLiteral("52998224725"));
    EXPECT_EQ(l.texto("TIPO_PESSOA_SACADOR"), QStringLiteral("F"));
    EXPECT_EQ(l.texto("RAZAO_SOCIAL_PAGADOR"), QStringLiteral("JA PREENCHIDO"));  // kept
    EXPECT_TRUE(l.nulo("CNPJ_CPF_PAGADOR"));
    LinhaMapa vazia{{"RAZAO_SOCIAL_FAVORECIDO", "JOSE"}};
    PreenchePagadorItau(vazia, EmpresaLocal{"FRIGORIFICO", "J", "12345678000195"});
    EXPECT_EQ(vazia.texto("CNPJ_CPF_PAGADOR"), QStringLiteral("12345678000195"));
    // With no local company to read, the payer columns simply stay null.
    LinhaMapa semEmpresa;
    PreenchePagadorItau(semEmpresa, std::nullopt);
    EXPECT_TRUE(semEmpresa.nulo("RAZAO_SOCIAL_PAGADOR"));
}

TEST(Seletores, EntriesWriteTheirCodesAndNewRowDefaultsOnlyOnNewRows) {
    struct Caso {
        int banco;
        int indice;
        const char* codigo;
        const char* descricao;
    } casos[] = {
        {1, 0, "01", "Crédito em Conta Corrente"},
        {1, 8, "11", "Pagamento de Contas e Tributos com Código de Barras"},
        {356, 14, "27", "Tributo - DPVAT SP"},
        {409, 6, "05", "Tributo - DARF Simples"},
        {745, 3, "081", "Pagamento de título bancário (Ficha de Compensação)"},
        {341, 21, "45", "PIX TRANSFERÊNCIA"},
        {33, 17, "35", "Ordem de Crédito por Teleprocessamento - OCT"},
        {237, 31, "25", "Tributo - IPVA\t"},  // stored with its trailing tab
        {237, 12, "30", "Liquidação de Títulos do Próprio Banco"},
        {237, 19, "43", "TED - Mesma Titularidade \t"},
        {399, 5, "34", "Arrecadação de Tributos Federais"},
    };
    for (const auto& c : casos) {
        // The row must carry its bank before the selector runs, because a selector may ignore a
        // row of another bank, as a case further down shows.
        LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", c.banco}};
        // Entries are addressed by position from 0, which is unrelated to the code: position 8 of
        // bank 1 writes 11. Inserting or reordering entries therefore changes what every later
        // position stores. Codes stay text, since 01 and 081 would lose their zeros as numbers.
        AplicaSeletor(*SeletorDoBanco(c.banco), c.indice, l, {});
        EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), QString(c.codigo)) << c.banco << " " << c.indice;
        EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), QString::fromUtf8(c.descricao)) << c.banco << " " << c.indice;
    }

    // DARF Simples of Banco do Brasil: the defaults only on a new row.
    ContextoSeletor novo;
    novo.insercao = true;
    LinhaMapa n{{"CODIGO_BANCO_MODALIDADE", 1}, {"CODIGO_PARAMETRO_PAG_INSS", 2100}};
    // On a new row entry 11 writes revenue code 6106, purpose 98 and person type F, and it also
    // removes the INSS parameter left by an earlier choice.
    AplicaSeletor(*SeletorDoBanco(1), 11, n, novo);
    EXPECT_EQ(n.texto("CODIGO_RECEITA_TRIBUTO"), QStringLiteral("6106"));
    EXPECT_EQ(n.texto("FINALIDADE_DOC"), QStringLiteral("98"));
    EXPECT_EQ(n.texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
    EXPECT_TRUE(n.nulo("CODIGO_PARAMETRO_PAG_INSS"));
    LinhaMapa e{{"CODIGO_BANCO_MODALIDADE", 1}, {"FINALIDADE_DOC", "20"}};
    // A default context counts as an existing row, so purpose 20 is not replaced by 98 and the
    // other defaults stay null.
    AplicaSeletor(*SeletorDoBanco(1), 11, e, {});
    EXPECT_TRUE(e.nulo("CODIGO_RECEITA_TRIBUTO"));
    EXPECT_EQ(e.texto("FINALIDADE_DOC"), QStringLiteral("20"));
    EXPECT_TRUE(e.nulo("TIPO_PESSOA_FAVORECIDO"));
    // The Banco do Brasil selector does nothing on a row of another bank.
    LinhaMapa outro{{"CODIGO_BANCO_MODALIDADE", 33}};
    AplicaSeletor(*SeletorDoBanco(1), 0, outro, {});
    EXPECT_TRUE(outro.nulo("MODALIDADE_PAGAMENTO"));

    // Banco Real's DPVAT sets the instalment on an existing row too; its taxes drop the payee.
    LinhaMapa real{{"CODIGO_BANCO_MODALIDADE", 356}, {"RAZAO_SOCIAL_FAVORECIDO", "X"}};
    AplicaSeletor(*SeletorDoBanco(356), 14, real, {});
    EXPECT_EQ(real.texto("NUMERO_PARCELA_NOTIFICACAO"), QStringLiteral("5"));
    EXPECT_TRUE(real.nulo("RAZAO_SOCIAL_FAVORECIDO"));
    // HSBC's blank entry changes nothing.
    LinhaMapa hsbc{{"CODIGO_BANCO_MODALIDADE", 399}, {"MODALIDADE_PAGAMENTO", "01"}};
    // Position 8 is the blank entry: besides leaving the code at 01, it must not ask the caller to
    // run the bank exit.
    const auto r = AplicaSeletor(*SeletorDoBanco(399), 8, hsbc, {});
    EXPECT_EQ(hsbc.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
    EXPECT_FALSE(r.executaSaidaBanco);
}

TEST(Seletores, SantanderRestoresTheSupplierBankBeforeTheEntryAndWarns) {
    std::vector<QString> ordem;
    ContextoSeletor c;
    // The selector obtains the saved supplier bank through this callback, and each call is
    // recorded, so the size of ordem tells whether a restore took place.
    c.bancoFornecedorSalvo = [&]() -> std::optional<double> {
        ordem.push_back("restaura");
        return 104.0;
    };
    c.nomeBanco = [](double) { return QStringLiteral("Caixa"); };
    c.observacaoPagFor = "Pagar na boca do caixa";
    // Entry 3 (10): the bank comes back first, then the entry empties branch and account.
    LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", 33},
                {"CODIGO_BANCO_FORNECEDOR", 237},
                {"CODIGO_AGENCIA_FORNECEDOR", "12"},
                {"CODIGO_PARAMETRO_PAG_INSS", 2100}};
    auto r = AplicaSeletor(*SeletorDoBanco(33), 3, l, c);
    // One call to the callback replaces bank 237 with 104, and the name for BANCO_CREDITO comes
    // from nomeBanco.
    EXPECT_EQ(ordem.size(), 1u);
    EXPECT_EQ(l.numero("CODIGO_BANCO_FORNECEDOR"), 104);
    EXPECT_EQ(l.texto("BANCO_CREDITO"), QStringLiteral("Caixa"));
    EXPECT_TRUE(l.nulo("CODIGO_AGENCIA_FORNECEDOR"));
    EXPECT_TRUE(l.nulo("CODIGO_PARAMETRO_PAG_INSS"));
    EXPECT_TRUE(r.mensagens.empty());  // 10 allows the electronic remark

    // Entry 0 does not restore; a supplier outside Santander is told and set to 33.
    r = AplicaSeletor(*SeletorDoBanco(33), 0, l, c);
    // The count is still 1, so this entry did not restore. The row kept bank 104 from the step
    // before, and that is what triggers the message and the change to 33.
    EXPECT_EQ(ordem.size(), 1u);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].legenda, QStringLiteral(".:: Somente Transferência Bancária ::."));
    EXPECT_EQ(l.numero("CODIGO_BANCO_FORNECEDOR"), 33);
    EXPECT_EQ(l.texto("CODIGO_COMPENSACAO"), QStringLiteral("000"));
    r = AplicaSeletor(*SeletorDoBanco(33), 0, l, c);
    EXPECT_TRUE(r.mensagens.empty());  // already 33: no message

    // A form that may not carry the remark warns; the choice stands.
    r = AplicaSeletor(*SeletorDoBanco(33), 4, l, c);
    // The warning comes from the remark placed in the context above. It does not block the entry,
    // whose code 11 is still written.
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_TRUE(r.mensagens[0].texto.startsWith("Atenção! O Título possui observação Pagamento Eletrônico"));
    EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("11"));
}

TEST(Seletores, PixEntriesTakeTheSupplierKeyOnlyWhereTheRowHasNone) {
    ContextoSeletor c;
    // The stub answers CHAVE_PIX with a key and any other column with 02, which is how the key
    // type reaches TIPO_CHAVE.
    c.dadoFornecedor = [](const QString& coluna) { return coluna == "CHAVE_PIX" ? QString("K@X.COM") : QString("02"); };
    LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", 341}, {"CODIGO_BANCO_FORNECEDOR", 1}, {"PIX_QRCODE", "Q"}};
    const auto r = AplicaSeletor(*SeletorDoBanco(341), 21, l, c);
    EXPECT_EQ(l.texto("CHAVE_PIX"), QStringLiteral("K@X.COM"));
    EXPECT_EQ(l.texto("TIPO_CHAVE"), QStringLiteral("02"));
    // Choosing payment by key drops the supplier's bank and any QR code already in the row, so the
    // key remains as the one way of addressing the payee.
    EXPECT_TRUE(l.nulo("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_TRUE(l.nulo("PIX_QRCODE"));
    EXPECT_EQ(l.texto("FINALIDADE_DOC"), QStringLiteral("20"));
    EXPECT_EQ(r.subAba, QStringLiteral("Pix"));
    // No key registered: empty.
    c.dadoFornecedor = [](const QString&) { return QString(); };
    LinhaMapa sem{{"CODIGO_BANCO_MODALIDADE", 237}};
    AplicaSeletor(*SeletorDoBanco(237), 18, sem, c);
    EXPECT_TRUE(sem.vazio("CHAVE_PIX"));
    EXPECT_TRUE(sem.vazio("TIPO_CHAVE"));
}

TEST(LimpaCampos, ViewDrivenBanksClearOnlyNewRows) {
    QString anterior;
    LinhaMapa l{{"MODALIDADE_PAGAMENTO", "30"}, {"ID_TIPO_CODBAR", 5}, {"CODIGO_BANCO_FORNECEDOR", 237}};
    // anterior goes in as the form seen last and comes out as the row's current one, 30 here. The
    // caller has to keep it between calls, because the next clearing depends on comparing the two.
    LimpaCamposBanco(41, l, true, anterior, -1);
    EXPECT_EQ(anterior, QStringLiteral("30"));
    EXPECT_EQ(l.texto("FINALIDADE_DOC"), QStringLiteral("3"));
    // From a slip form to a credit form: the barcode type goes.
    l.define("MODALIDADE_PAGAMENTO", "01");
    l.define("ID_TIPO_CODBAR", 5);
    auto r = LimpaCamposBanco(41, l, true, anterior, -1);
    EXPECT_TRUE(l.nulo("ID_TIPO_CODBAR"));
    // Besides changing the row, the routine returns the names of edits that the caller must empty
    // on screen.
    EXPECT_NE(std::find(r.limpaEdicoes.begin(), r.limpaEdicoes.end(), "rotulos"), r.limpaEdicoes.end());
    EXPECT_EQ(l.texto("FINALIDADE_TED"), QStringLiteral("5"));
    EXPECT_EQ(l.texto("FINALIDADE_DOC"), QStringLiteral("3"));  // Banrisul's defaults fill only what is empty
    // Between credit forms it stays.
    l.define("MODALIDADE_PAGAMENTO", "41");
    l.define("ID_TIPO_CODBAR", 5);
    // The step from 01 to 41 stays within the credit forms, so barcode type 5 survives, whereas
    // the step from 30 to 01 removed it. The clearing code is still set for the new form.
    LimpaCamposBanco(41, l, true, anterior, -1);
    EXPECT_EQ(l.numero("ID_TIPO_CODBAR"), 5);
    EXPECT_EQ(l.texto("CODIGO_COMPENSACAO"), QStringLiteral("018"));
    // PIX paid by bank data keeps the supplier's account; any other key type drops it.
    for (auto [item, fica] : {std::pair{4, true}, {1, false}}) {
        LinhaMapa pix{{"MODALIDADE_PAGAMENTO", "45"}, {"CODIGO_BANCO_FORNECEDOR", 237}, {"TIPO_CHAVE", "05"}};
        // The last argument is the chosen key type entry. TIPO_CHAVE holds 05 in both rounds, so
        // it is this argument that decides: 4 keeps bank 237 and 1 removes it.
        r = LimpaCamposBanco(41, pix, true, anterior, item);
        EXPECT_EQ(pix.nulo("CODIGO_BANCO_FORNECEDOR"), !fica) << item;
        EXPECT_EQ(pix.texto("CODIGO_COMPENSACAO"), QStringLiteral("009"));
        EXPECT_TRUE(r.chavePix);
    }
    // An existing row is left alone.
    LinhaMapa existente{{"MODALIDADE_PAGAMENTO", "03"}, {"ID_TIPO_CODBAR", 5}};
    // Set by hand to a slip form so that the move to 03 looks like one that clears the barcode
    // type; the false flag for an existing row is what holds it back.
    anterior = "30";
    LimpaCamposBanco(756, existente, false, anterior, -1);
    EXPECT_EQ(existente.numero("ID_TIPO_CODBAR"), 5);
    EXPECT_TRUE(existente.nulo("CODIGO_COMPENSACAO"));
    // Sofisa and SICOOB fix the clearing chamber of transfers.
    for (int banco : {637, 756}) {
        LinhaMapa t{{"MODALIDADE_PAGAMENTO", "03"}};
        // Each bank starts with no previous form, so 700 has to follow from the bank and form 03
        // alone.
        QString a;
        LimpaCamposBanco(banco, t, true, a, -1);
        EXPECT_EQ(t.texto("CODIGO_COMPENSACAO"), QStringLiteral("700")) << banco;
    }
}
