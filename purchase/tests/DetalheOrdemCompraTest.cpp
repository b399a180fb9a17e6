// The detail window's rules (status buttons by rights, approval lock,
// parameter-driven visibility), the header's look-ups on the register row,
// the closing's net-weight fix, and the window itself offscreen.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/tests/Modal.h"
#include "purchase/CabecalhoOrdemCompra.h"
#include "purchase/FechamentoDetalhe.h"
#include "purchase/RegrasDetalhe.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Runs PlanoBotoesDetalhe over a table of status, modification value and rights, and compares the
// whole plan for each row. A new status or right needs a row here.
TEST(RegrasDetalhe, StatusButtonsByRights) {
    struct Caso {
        const char* situacao;
        // Null and zero are different inputs: with FE and all rights, null gives a normal plan,
        // 4.0 disables closing, and 0.0 gives no plan at all.
        std::optional<double> modifica;
        DireitosDetalhe direitos;
        // True when the function must return an empty optional; the remaining expected columns of
        // such a row are not read.
        bool nada;
        std::array<bool, 3> habilitados;  // fechar, cancelar, aprovar
        const char* dicaFechar;
        // Empty means the plan must carry no value for this control, which the comparison keeps
        // apart from false. For example, PE expects empty while FE expects false.
        std::optional<bool> modificar;
        bool desconto;
        std::optional<bool> pagamento;
    };
    // The fourth right stays false even in the full set; it is covered separately by the last
    // check of this test.
    const DireitosDetalhe todos{true, true, true, false}, nenhum{};
    const Caso casos[] = {
        {"PE", std::nullopt, nenhum, false, {true, true, false}, "Fecha Ordem Compra", std::nullopt, true, true},
        {"FE", std::nullopt, todos, false, {true, true, true}, "Desfazer fechamento", false, true, std::nullopt},
        {"FE", std::nullopt, nenhum, false, {true, false, false}, "Desfazer fechamento", false, false, std::nullopt},
        {"FE", 4.0, todos, false, {false, true, true}, "Desfazer fechamento", false, true, true},
        {"FE", 0.0, todos, true, {}, "", std::nullopt, false, std::nullopt},
        {"AP", std::nullopt, todos, false, {false, true, true}, "Fecha Ordem Compra", true, true, std::nullopt},
        {"AP", std::nullopt, nenhum, false, {false, false, false}, "Fecha Ordem Compra", true, false, std::nullopt},
        {"RE", std::nullopt, todos, false, {false, false, false}, "Fecha Ordem Compra", true, true, std::nullopt},
        {"AC", std::nullopt, nenhum, false, {false, false, false}, "Fecha Ordem Compra", false, true, std::nullopt},
        {"CA", std::nullopt, nenhum, false, {false, true, false}, "Fecha Ordem Compra", false, true, std::nullopt},
    };
    for (const auto& c : casos) {
        // Tells rows with the same status apart in a failure message. The suffix depends on the
        // optional holding a value, so 0.0 gets it too.
        SCOPED_TRACE(std::string(c.situacao) + (c.modifica ? " mod" : ""));
        const auto p = PlanoBotoesDetalhe(c.situacao, c.modifica, c.direitos);
        ASSERT_EQ(!p, c.nada);
        // A row without a plan ends here, since the checks below would dereference an empty
        // optional.
        if (!p) continue;
        EXPECT_EQ(p->fechar.habilitado, c.habilitados[0]);
        EXPECT_EQ(p->cancelar.habilitado, c.habilitados[1]);
        EXPECT_EQ(p->aprovar.habilitado, c.habilitados[2]);
        EXPECT_EQ(p->fechar.dica, QString::fromUtf8(c.dicaFechar));
        EXPECT_EQ(p->modificar, c.modificar);
        EXPECT_EQ(p->tabelaDesconto, c.desconto);
        EXPECT_EQ(p->formaPagamento, c.pagamento);
    }
    EXPECT_EQ(PlanoBotoesDetalhe("AP", std::nullopt, todos)->aprovar.dica, "Desfazer aprovação");
    EXPECT_EQ(PlanoBotoesDetalhe("CA", std::nullopt, nenhum)->cancelar.glifo, "ImageRetorna");
    // With the fourth right alone, a RE order still lets an item be included, although the table
    // expects its three status buttons disabled even with the first three rights.
    EXPECT_EQ(PlanoBotoesDetalhe("RE", std::nullopt, DireitosDetalhe{false, false, false, true})->incluirItem, true);
}

// Feeds TravaDeAprovacao the status and four switches and checks which groups of controls stay
// open. The lock needs both a matching status and the approval switch: PE with approval on and AP
// with approval off both stay fully open.
TEST(RegrasDetalhe, ApprovalLock) {
    struct Caso {
        const char* situacao;
        // These four are the inputs, in the order the function takes them; the five below are the
        // expected results, where true means open except for aplica, which means the lock is in
        // force.
        bool aprovacao, bloq, acerto, abertura;
        bool aplica, botoesPagamento, grade, datas, negociacao;
    };
    // Compare the two FE rows: with bloq false the dates close and the negotiation stays open, and
    // with bloq true it is the other way round. FE keeps the payment buttons, whereas AP at
    // opening loses them.
    const Caso casos[] = {
        {"PE", true, false, false, true, false, true, true, true, true},
        {"AP", false, false, false, true, false, true, true, true, true},
        {"FE", true, false, false, true, true, true, false, false, true},
        {"AP", true, false, false, true, true, false, false, false, true},
        {"RE", true, false, true, true, true, false, false, false, true},
        {"FE", true, true, false, true, true, false, false, true, false},
        // A cancelled order is locked at opening only.
        {"CA", true, false, false, true, true, true, false, false, true},
        {"CA", true, false, false, false, false, true, true, true, true},
        // After a status action with free negotiation the payment terms open again.
        {"AP", true, false, false, false, true, true, true, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + (c.abertura ? " abertura" : " botoes"));
        const auto t = TravaDeAprovacao(c.situacao, c.aprovacao, c.bloq, c.acerto, c.abertura);
        EXPECT_EQ(t.aplica, c.aplica);
        // The header has no column of its own because it is the exact opposite of the lock: locked
        // when the lock applies, open otherwise.
        EXPECT_EQ(t.cabecalho, !c.aplica);
        EXPECT_EQ(t.botoesPagamento, c.botoesPagamento);
        EXPECT_EQ(t.gradePagamento, c.grade);
        EXPECT_EQ(t.datas, c.datas);
        EXPECT_EQ(t.negociacao, c.negociacao);
    }
}

// Goes from untouched parameters, where the optional tabs stay hidden, to nearly all of them
// switched on, and then flips single values to show which one decides.
TEST(RegrasDetalhe, ParametersShowTabsAndControls) {
    ParametrosAbertura nada;
    auto v = VisibilidadeDeAbertura(nada);
    EXPECT_FALSE(v.tabPesoVivo || v.tabPesoVivoLote || v.tabelaDesconto || v.contasBancarias || v.apiIntegracao ||
                 v.guiaRecolhimento || v.precosNegociados || v.precoContratual || v.comprador || v.bonus);
    EXPECT_TRUE(v.lotesAbate) << "without an employee row the lots tab stays";
    EXPECT_EQ(v.rotuloValorTotal, "Valor Total");
    EXPECT_EQ(v.rotuloDescontoLivre, "Desconto Livre");

    ParametrosAbertura p;
    // Both live-weight parameters are on. The per-lot one wins, so tabPesoVivo is expected hidden
    // and tabPesoVivoLote shown; setting the per-lot one back to 0 at the end brings tabPesoVivo
    // back.
    p.visualizaNegociacaoPesoVivo = 1;
    p.negociacaoPesoVivoLote = 1;
    p.controleDesconto = p.contaBancariaFavorecido = p.informarGuiaRecolhimento = p.informarPrecoTabelaOc = 1;
    p.utilizaContratoMp = 2;
    p.programaBonus = p.informarCompradorOc = p.imprimeInss = p.utilizaAliquotaDesconto = p.utilizaIntegApi = 1;
    // A stored 0 is not the same as no value: the untouched object above keeps the lots tab, and
    // this set of parameters hides it.
    p.permissaoOrdemCompraGado = 0;
    p.pesoMorto = 0;
    v = VisibilidadeDeAbertura(p);
    EXPECT_FALSE(v.tabPesoVivo);
    EXPECT_TRUE(v.tabPesoVivoLote && v.tabelaDesconto && v.contasBancarias && v.guiaRecolhimento &&
                v.precosNegociados && v.precoContratual && v.comprador && v.bonus && v.apiIntegracao &&
                v.pesoVivoLote && v.funrural);
    EXPECT_FALSE(v.lotesAbate);
    EXPECT_EQ(v.rotuloValorTotal, "Valor Bruto");
    EXPECT_EQ(v.rotuloDescontoLivre, "Funrural Livre");
    // Up to here funrural was unset and its labels were visible. The value 1 alone hides them,
    // with the other parameters unchanged.
    p.funrural = 1;
    EXPECT_FALSE(VisibilidadeDeAbertura(p).funrural) << "free funrural hides its labels";
    p.negociacaoPesoVivoLote = 0;
    EXPECT_TRUE(VisibilidadeDeAbertura(p).tabPesoVivo);
}

// Fixture for the header look-ups: it positions the register on one PE order and opens it for
// editing, so tests can set a code field and call the matching handler directly, without a window.
class Cabecalho : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        busca();
        vaiPara(ordem("PE", 8));  // rancher 101, property 1, adviser 201
        // The handlers write names, ids and flags into this row, so each test begins with it
        // already in edit state.
        tabela->Edit();
    }
    // Looks the field up by name at each call, so tests hold no field reference across the new
    // search that one of them makes.
    db::Field& campo(const char* c) { return tabela->FieldByName(c); }
};

// Sets a code, runs the exit handler and checks four effects: abort or not, the message, the name
// field and what is left in the code field. The cases share one row, so each starts from what the
// one before left there.
TEST_F(Cabecalho, AdviserAndRancherCodes) {
    // Entity 901 exists but has ATIVA 0, which gives both roles a code that must be refused as
    // inactive.
    db->execute(
        "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (901, 901, "
        "'Inativo da Silva', 0)");
    struct Caso {
        const char* campoCodigo;
        Value codigo;
        const char* mensagem;  // nullptr: none
        bool aborta;
        // Null skips the name check. The aborting cases use it, since there the rule under test is
        // that the code stays as typed.
        const char* nomeCampo;
        Value nome;
        Value codigoDepois;
    };
    // Null and 0 both count as no entity: no message and an empty name. The two roles differ on an
    // entity of the wrong kind: 101 as adviser has its code cleared, while 201 as rancher keeps
    // it. Neither of these aborts, unlike an inactive entity.
    const Caso casos[] = {
        {"Código Assessor", Value(), nullptr, false, "Assessor Pecuário", Value(), Value()},
        {"Código Assessor", 0, nullptr, false, "Assessor Pecuário", Value(), 0},
        {"Código Assessor", 999,
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
         "Cadastro de Entidades! ",
         true, nullptr, Value(), 999},
        {"Código Assessor", 901,
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
         "Cadastro de Entidades! ",
         true, nullptr, Value(), 901},
        {"Código Assessor", 101, "O Código selecionado não é um assessor valido! ", false, "Assessor Pecuário", Value(),
         Value()},
        {"Código Assessor", 201, nullptr, false, "Assessor Pecuário", "Pedro Henrique Assessoria Pecuária", 201},
        {"Código Pecuarista", 0, nullptr, false, "Pecuarista", Value(), 0},
        {"Código Pecuarista", 901,
         "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro "
         "de Entidades! ",
         true, nullptr, Value(), 901},
        {"Código Pecuarista", 201, "O Código selecionado não é um pecuarista válido! ", false, "Pecuarista", Value(),
         201},
        {"Código Pecuarista", 104, nullptr, false, "Pecuarista", "Sebastião Ferreira de Almeida Neto", 104},
    };
    CabecalhoOrdemCompra cab(*sessao);
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campoCodigo) + " " + c.codigo.debugString());
        campo(c.campoCodigo).SetValue(c.codigo);
        // Drops the calls recorded for the previous case, so the message list compared below
        // belongs to this one.
        ui.calls.clear();
        const bool assessor = std::string(c.campoCodigo) == "Código Assessor";
        // An abort is an expected outcome for some cases, so it is caught and turned into a flag;
        // any other exception still fails the test.
        bool abortou = false;
        try {
            assessor ? cab.SaiAssessor() : cab.SaiPecuarista();
        } catch (const korva::Abort&) {
            abortou = true;
        }
        EXPECT_EQ(abortou, c.aborta);
        EXPECT_EQ(ui.messages(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        if (c.nomeCampo) {
            EXPECT_EQ(campo(c.nomeCampo).Value(), c.nome);
        }
        EXPECT_EQ(campo(c.campoCodigo).Value(), c.codigoDepois);
    }
    // These checks rely on the last case of the table, rancher 104, being accepted: besides the
    // name, the handler must have filled both id fields and the social security category. Keep
    // that case last.
    EXPECT_EQ(campo("ID_ENTIDADE_PROPRIETARIO").Value(), Value(104));
    EXPECT_EQ(campo("ID_PECUARISTA").Value(), Value(104));
    EXPECT_EQ(campo("previdencia").AsString(), "Contribuinte Individual");
}

// Shows that a change of rancher overwrites the order's funrural flag, and that leaving the field
// with the stored rancher does not.
TEST_F(Cabecalho, FunruralFollowsTheRancherOnlyWhenItChanges) {
    CabecalhoOrdemCompra cab(*sessao);
    struct Caso {
        Value codigo;
        // Starts at the opposite of the expected result, so a handler that writes nothing cannot
        // pass: 102 must turn 0 into 1, and 101 must turn 1 into 0. The row begins on 101, so 102
        // is a change and 101 after it is a change again.
        int funruralAntes;
        int funruralDepois;
        bool visivel;
    };
    // 102 highlights funrural and is a legal entity; 101 does not highlight it.
    const Caso casos[] = {{102, 0, 1, true}, {101, 1, 0, false}};
    for (const auto& c : casos) {
        campo("Funrural").SetValue(c.funruralAntes);
        campo("Código Pecuarista").SetValue(c.codigo);
        cab.SaiPecuarista();
        EXPECT_EQ(campo("Funrural").AsInteger(), c.funruralDepois) << c.codigo.debugString();
        EXPECT_EQ(cab.funruralVisivel, c.visivel);
    }
    // The same rancher as stored keeps the order's own choice.
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ENTIDADE_PROPRIETARIO = 102 WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", static_cast<long long>(ordem("PE", 8))}});
    // The pending edit is dropped and the search repeated so the row is read back with 102 as its
    // stored rancher, not as a change made in this session.
    tabela->Cancel();
    busca();
    vaiPara(ordem("PE", 8));
    tabela->Edit();
    // Rancher 102 would give 1, as the first case showed, so a 0 that survives the handler proves
    // the flag was left alone.
    campo("Funrural").SetValue(0);
    cab.SaiPecuarista();
    EXPECT_EQ(campo("Funrural").AsInteger(), 0);
}

// Follows one property through a block awaiting approval, the approval of that same record, and
// finally a property that belongs to someone else.
TEST_F(Cabecalho, PropertyBlockedUnlessApprovedAndItsPlaceCopied) {
    CabecalhoOrdemCompra cab(*sessao);
    db->execute(
        "INSERT INTO KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, ID_PROPRIEDADE_RURAL, "
        "DATA, TIPO, SITUACAO_APROVACAO, MOTIVO) VALUES (9901, 1, :D, 'B', 'P', 'Sem GTA')",
        {{"D", dia(0)}});
    // The name starts empty, so it must still be empty after the refusal and must be filled by the
    // handler once the block is approved.
    campo("Propriedade Rural").Clear();
    cab.SaiPropriedade("1");
    EXPECT_EQ(ui.lastMessage(), "Atenção! Propriedade Rural Bloqueada!\rMotivo: Sem GTA");
    EXPECT_TRUE(campo("Propriedade Rural").IsNull());

    // Changes nothing but the approval status, from P to A. The block record itself remains, so it
    // is the status that decides whether the property is refused.
    db->execute(
        "UPDATE KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE SET SITUACAO_APROVACAO = 'A' WHERE "
        "ID_HISTORICO_BLOQUEIO = 9901");
    ui.calls.clear();
    cab.SaiPropriedade("1");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(campo("Propriedade Rural").AsString(), "Fazenda Santa Helena");
    EXPECT_EQ(campo("Cidade").AsString(), "Três Lagoas");
    EXPECT_EQ(campo("Distância Total").AsFloat(), 322);
    EXPECT_EQ(cab.itensPautaAtualizados, 0) << "same property: the items keep their tax values";

    // The argument is the same as in the accepted call, so the refusal comes from the id in the
    // row, which is compared with the order's rancher.
    campo("ID_PROPRIEDADE_RURAL").SetValue(3);  // of another rancher
    cab.SaiPropriedade("1");
    EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO! A proriedade rural informada não pertence a este produtor.");
}

TEST_F(Cabecalho, SlaughterResponsibleFollowsTheSlaughterType) {
    CabecalhoOrdemCompra cab(*sessao);
    // Type T comes first because it fills the responsible's fields from the rancher; the switch to
    // P then has something to clear, and must also hide the panel.
    campo("TIPO_ABATE").SetValue("T");
    cab.RegraResponsavelAbate(true);
    EXPECT_TRUE(cab.painelResponsavelVisivel);
    EXPECT_EQ(campo("CODIGO_RESPONSAVEL_ABATE").Value(), campo("Código Pecuarista").Value());
    EXPECT_EQ(campo("RESPONSAVEL_ABATE").AsString(), "João Batista Moreira");
    campo("TIPO_ABATE").SetValue("P");
    cab.RegraResponsavelAbate(true);
    EXPECT_FALSE(cab.painelResponsavelVisivel);
    EXPECT_TRUE(campo("CODIGO_RESPONSAVEL_ABATE").IsNull());
    EXPECT_TRUE(campo("ID_ENTIDADE_RESPONSAVEL_ABATE").IsNull());
}

// Compares the stored net weight with one worked out from weight, weight discount, percentage
// discount and yield, and has AtualizaPesosDivergentes correct the rows that differ.
TEST_F(Cabecalho, ClosingFixesEveryDivergentLotWithoutLosingAWeight) {
    const Value ordemId = static_cast<long long>(ordem("PE", 8));
    for (int lote : {7001, 7002})
        db->execute("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (:L, :O)",
                    {{"L", lote}, {"O", ordemId}});
    db->execute(
        "INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, PERCENTUAL_APROVEITAMENTO) "
        "VALUES (77, 'Teste', 50)");
    // (PESO, DESCONTO_PESO, DESCONTO %, typification, stored net) and what it must hold after.
    struct Preco {
        // A null in peso, desconto or tipificacao is a case in itself: no weight means the net
        // cannot be worked out, no percentage means no discount, and no typification means a yield
        // of 100 %.
        int id, lote;
        Value peso, descontoPeso, desconto, tipificacao, liquido, esperado;
    };
    // Row 1 gives 100 - 10 = 90 against a stored 50. Rows 3 and 4 sit in the same lots as the
    // divergent rows 2 and 1, so correcting a lot must not spoil its neighbours: 33 stays although
    // it has no weight, and 80 stays because it already matches.
    const Preco precos[] = {
        {1, 7001, 100.0, 10.0, Value(), Value(), 50.0, 90.0},       // no discount %, full yield
        {2, 7002, 200.0, Value(), 10.0, 77, 1.0, 90.0},             // (200 - 20) * 50 %
        {3, 7002, Value(), Value(), Value(), Value(), 33.0, 33.0},  // no weight: kept
        {4, 7001, 80.0, 0.0, 0.0, Value(), 80.0, 80.0},             // already right
    };
    for (const auto& p : precos)
        db->execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, PESO, DESCONTO_PESO, "
            "DESCONTO, ID_TIPIFICACAO_GADO, PESO_LIQUIDO, QUANTIDADE) VALUES (:I, :L, :P, :DP, :D, :T, :PL, 3)",
            {{"I", p.id},
             {"L", p.lote},
             {"P", p.peso},
             {"DP", p.descontoPeso},
             {"D", p.desconto},
             {"T", p.tipificacao},
             {"PL", p.liquido}});
    // Both calls count lots, not price rows: four rows exist and two of them diverge, one in 7001
    // and one in 7002.
    EXPECT_EQ(LotesComPesoDivergente(*db, ordemId).size(), 2u);
    EXPECT_EQ(AtualizaPesosDivergentes(*db, ordemId), 2);
    // Reads all four rows back, including the two that needed no correction, because a weight lost
    // there would not show in the returned count.
    for (const auto& p : precos)
        EXPECT_EQ(
            one("SELECT PESO_LIQUIDO FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :I", {{"I", p.id}})
                .toDouble(),
            p.esperado.toDouble())
            << p.id;
    EXPECT_TRUE(LotesComPesoDivergente(*db, ordemId).empty()) << "the question does not come back";
}

// Fixture for tests through the real windows: the register is shown, and the tests open the detail
// from its buttons.
class Janela : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        registro = std::make_unique<TF_OrdemCompra>();
        registro->show();
    }
    void TearDown() override {
        // The window is destroyed before the base fixture cleans up, the reverse of SetUp, so it
        // does not outlive what the base prepared for it.
        registro.reset();
        OrdemCompraTeste::TearDown();
    }
    std::unique_ptr<TF_OrdemCompra> registro;
};

// Opens an approved order with the change button and inspects the detail while it is modal.
TEST_F(Janela, ChangeOpensTheOrderWithItsTabsLocksAndTheSwitch) {
    // Parameters must be stored before the window opens, since they decide at opening which tabs
    // appear; CONTROLE_DESCONTO at 1 is what the check on tabTabelaDesconto relies on.
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTROLE_DESCONTO = 1, INFORMAR_COMPRADOR_OC = 0");
    registro->MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(ordem("AP", 5)))});
    // Set inside the callback and checked after the click. Without it, a detail that never opened
    // would skip the checks inside and the test would still pass.
    bool visto = false;
    // The callback has to be registered before the click further down, because the click does not
    // return until the modal window is closed; the callback therefore does the checks and closes
    // it.
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        visto = true;
        // The package variable is a switch tied to the window's lifetime: 1 while the detail is
        // open and back to 0 after it closes, as the last line of the test confirms.
        EXPECT_EQ(db->packageVariable("KORVA_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS"), Value(1));
        // Aba asks whether a tab exists, AbaVisivel whether it is shown. tabContaBancaria, for
        // instance, must be found here and yet be hidden below.
        for (const char* aba : {"TabSheet2", "TabSheet5", "TabSheet9", "TabSheet12", "tabContaBancaria",
                                "tabApiIntegracao", "TabSheet3", "tabMonitoramento", "TbS_GuiaRecolhimentoICMS",
                                "tabItens", "tabFormaPagamento", "tabTransporte", "TabSheet1"})
            EXPECT_TRUE(d->Aba(aba)) << aba;
        EXPECT_TRUE(d->AbaVisivel("tabTabelaDesconto"));
        EXPECT_FALSE(d->AbaVisivel("tabContaBancaria"));
        EXPECT_FALSE(d->AbaVisivel("tabApiIntegracao"));
        EXPECT_FALSE(d->AbaVisivel("TabSheet1"));
        EXPECT_FALSE(d->Panel5->isVisible());
        // Approved, ANA approves and cancels: undo approval enabled; the header locked by the approval.
        EXPECT_TRUE(d->SpeedButton38->isEnabled());
        EXPECT_EQ(d->SpeedButton38->toolTip(), "Desfazer aprovação");
        EXPECT_FALSE(d->SpeedButton25->isEnabled());
        EXPECT_TRUE(d->btnModificar->isEnabled());
        EXPECT_FALSE(d->DBEdit2->isEnabled());
        EXPECT_EQ(d->DBText4->text(), "Agropecuária Boa Vista Ltda");
        EXPECT_EQ(d->windowTitle(), "Detalhe das Ordens de Compra de Matéria Prima");
        d->close();
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(db->packageVariable("KORVA_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS"), Value(0));
}

// Closes the same window twice with unsaved text: Cancel must leave everything as it was, and No
// must close without saving.
TEST_F(Janela, CancelOnClosingKeepsTheWindowTheEditAndTheSwitch) {
    const qint64 id = ordem("PE", 8);
    registro->MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(id))});
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        d->Sessao.MainTable->FieldByName("Observação").SetValue("ainda digitando");
        // The answer is queued before close(), which asks the question and needs the reply at
        // once.
        ui.answer(korva::ui::Button::Cancel);
        d->close();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->Sessao.MainTable->State(), db::DatasetState::Edit);
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("Observação").AsString(), "ainda digitando");
        // Still 1, because a refused closing must not run the clean-up that resets the switch; the
        // window goes on being used.
        EXPECT_EQ(db->packageVariable("KORVA_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS"), Value(1));
        ui.answer(korva::ui::Button::No);
        d->close();
        EXPECT_FALSE(d->isVisible());
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    // One question per close(): the first was cancelled and the second answered with No.
    EXPECT_EQ(ui.messages().count("Dados alterados. Deseja gravar o registro?"), 2);
    EXPECT_EQ(db->packageVariable("KORVA_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS"), Value(0));
    // Reads the table rather than the dataset, to show that the typed text was discarded and the
    // stored remark is still null.
    EXPECT_TRUE(one("SELECT OBSERVACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                    {{"ID", static_cast<long long>(id)}})
                    .isNull());
}

// Approves a closed order that has an unsaved remark; the approval must take the pending edit with
// it.
TEST_F(Janela, ApprovingFromTheWindowSavesTheRowWithItsChecksFirst) {
    // Stands in for the login that approval asks for, so no dialog appears; it reports success as
    // ANA.
    struct Login : Relogin {
        ResultadoLogin Entra(QWidget*) override { return {true, QStringLiteral("ANA")}; }
    };
    InstalaRelogin(std::make_unique<Login>());
    const qint64 id = ordem("FE", 0);
    registro->MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(id))});
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        d->Sessao.MainTable->FieldByName("Observação").SetValue("conferido");
        // The Yes is prepared for the question raised by the approval click.
        ui.answer(korva::ui::Button::Yes);
        d->SpeedButton38->click();
        EXPECT_EQ(d->SpeedButton38->toolTip(), "Desfazer aprovação");
        d->close();
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    InstalaRelogin(nullptr);
    // Status and remark are read together from the stored row: AP alone would not show that the
    // edit was saved, nor the remark alone that the order was approved.
    EXPECT_EQ(one("SELECT SITUACAO || '|' || OBSERVACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = "
                  ":ID",
                  {{"ID", static_cast<long long>(id)}})
                  .toText(),
              "AP|conferido");
}

// Takes an approved order through a modification: the button puts it back to FE, closing the
// window approves the modification, and opening and closing once more must add nothing.
TEST_F(Janela, AModificationIsOpenedAndApprovedOnce) {
    struct Login : Relogin {
        ResultadoLogin Entra(QWidget*) override { return {true, QStringLiteral("ANA")}; }
    };
    InstalaRelogin(std::make_unique<Login>());
    const qint64 id = ordem("AP", 5);
    const Value idV = static_cast<long long>(id);
    // A lambda, because the count is taken before and after. The comparison is with the earlier
    // count, so CA records already in the demo data do no harm.
    const auto historicoCA = [&] {
        return one("SELECT COUNT(*) FROM KORVA_PEC.HISTORICO_APROVACAO_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ID AND "
                   "TIPO "
                   "= 'CA'",
                   {{"ID", idV}})
            .toInt();
    };
    const auto antes = historicoCA();
    // Locates the order, opens the detail, runs the given steps and closes. Closing is part of the
    // helper because it is the closing that approves the modification.
    auto abreEFecha = [&](std::function<void(TF_OrdemCompraDetalhe*)> fn) {
        registro->MainTable->Locate("Número Ordem Compra", {idV});
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
            ASSERT_TRUE(d);
            fn(d);
            d->close();
        });
        registro->findChild<QToolButton*>("B_Altera")->click();
    };
    abreEFecha([&](TF_OrdemCompraDetalhe* d) {
        ASSERT_TRUE(d->btnModificar->isEnabled());
        d->btnModificar->click();
        EXPECT_TRUE(d->v_modifica);
        // Read while the window is still open, so it shows the status the button itself stored,
        // before the closing acts on the modification.
        EXPECT_EQ(
            one("SELECT SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", idV}})
                .toText(),
            "FE");
    });
    // Goes from the order to its modification through ID_MODIFICA_OC, so it counts approvals of
    // the one the order currently points to.
    const auto aprovacoes = [&] {
        return one("SELECT M.VEZES_APROVADA FROM KORVA_PEC.MODIFICA_OC M JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
                   "O.ID_MODIFICA_OC = M.ID_MODIFICA_OC WHERE O.ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", idV}})
            .toInt();
    };
    EXPECT_EQ(aprovacoes(), 1);
    EXPECT_EQ(historicoCA(), antes + 1);
    // An empty visit: the detail opens and closes with no step in between, and the approval count
    // must stay at 1.
    abreEFecha([](TF_OrdemCompraDetalhe*) {});
    EXPECT_EQ(aprovacoes(), 1) << "a second closing does not approve it again";
    InstalaRelogin(nullptr);
}

// Fills a new order with the least the header needs and saves it with the window's own button.
TEST_F(Janela, NewOrderIsSavedFromTheHeader) {
    const auto antes = one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt();
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        auto& t = *d->Sessao.MainTable;
        ASSERT_EQ(t.State(), db::DatasetState::Insert);
        t.FieldByName("Código Pecuarista").SetValue(101);
        // Setting a field from code does not stand for leaving the control, so the handlers are
        // called by hand. The rancher goes first because the property is checked against it.
        d->Cabecalho.SaiPecuarista();
        t.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(1);
        d->Cabecalho.SaiPropriedade(QString());
        t.FieldByName("Código Assessor").SetValue(201);
        d->Cabecalho.SaiAssessor();
        d->B_Grava->click();
        // A refused look-up or a failed check on saving would leave a message here; the texts are
        // joined so that a failure shows them.
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("|").toStdString();
    });
    registro->findChild<QToolButton*>("B_Novo")->click();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt(), antes + 1);
    // Takes the highest id as the new order, which holds as long as new orders get ids above those
    // in the demo data. The adviser proves that the value set in the header reached the table.
    EXPECT_EQ(one("SELECT ID_ENTIDADE_ACESSOR FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = "
                  "(SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO)"),
              Value(201));
}

}  // namespace
}  // namespace korva::purchase::teste
