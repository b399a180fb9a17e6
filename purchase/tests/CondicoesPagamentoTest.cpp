#include <gtest/gtest.h>

#include "purchase/CondicoesPagamento.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using korva::ui::Icon;

// A pending order of the demo with its terms removed, the payment forms of
// the demo (1 cash, 2 thirty days, 3 fifteen days) and species "DUP".
class CondicoesTeste : public OrdemCompraTeste {
public:
    // The table's preparations reach these through a reference.
    using HostDbFixture::db;

    void SetUp() override {
        OrdemCompraTeste::SetUp();
        id = ordem("PE", 2);
        ASSERT_GT(id, 0);
        db->execute("DELETE FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
        db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET VALOR_TOTAL = 123456.78 WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", id}});
        o = *LeOrdemDaCondicao(*db, id);
    }
    // A term of the form and percentage, with species and its computed values.
    CondicaoPagamento termo(qint64 forma, std::optional<double> percentual) {
        CondicaoPagamento t;
        EXPECT_TRUE(EscolheFormaPagamento(*db, o, t, forma));
        t.percentual = percentual;
        t.sequencialEspecie = 1;
        t.especieTitulo = "DUP";
        return t;
    }
    void guarda(double percentual) {
        CondicaoPagamento t = termo(2, percentual);
        ASSERT_TRUE(GravaCondicao(*db, o, t, 0, "Ordem de Compra"));
    }
    void caixa(const db::DateTime& dia, double valor) {
        db->execute("DELETE FROM KORVA_PEC.ALCADA_COMPRA_DIARIA WHERE CODIGO_EMPRESA = 1 AND DATA = :D", {{"D", dia}});
        db->execute(
            "INSERT INTO KORVA_PEC.ALCADA_COMPRA_DIARIA (CODIGO_EMPRESA, DATA, CAIXA_DISPONIVEL) VALUES (1, :D, "
            ":V)",
            {{"D", dia}, {"V", valor}});
    }

    qint64 id = 0;
    OrdemDaCondicao o;
};

TEST_F(CondicoesTeste, InstalmentIsNotRoundedAndTheDaysCashDecidesItsState) {
    CondicaoPagamento t = termo(2, 33.333);
    caixa(*t.data, 41000);
    CalculaParcela(*db, o, t);
    EXPECT_DOUBLE_EQ(t.valorParcela, 33.333 * 123456.78 / 100);  // 41151.8484774, not 41151.85
    EXPECT_DOUBLE_EQ(t.caixaDisponivel, 41000);
    EXPECT_EQ(t.statusCx, "Excedido");

    // Stored as computed; the list reads it back with the day's live cash.
    ASSERT_TRUE(GravaCondicao(*db, o, t, 0, "Ordem de Compra"));
    caixa(*t.data, 50000);
    const auto lista = ListaCondicoes(*db, o);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_NEAR(lista[0].valorParcela, 41151.8484774, 1e-6);
    EXPECT_DOUBLE_EQ(lista[0].caixaDisponivel, 50000);
    EXPECT_EQ(lista[0].statusCx, "Excedido");  // the stored cash still falls short
    EXPECT_EQ(lista[0].descricaoFormaPagamento, "A Prazo");
    EXPECT_EQ(lista[0].especieTitulo, "DUP");

    const struct {
        double caixa, parcela;
        const char* estado;
    } casos[] = {{100, 100, "OK"}, {100, 100.01, "Excedido"}, {0, 0, "OK"}, {0, 0.0001, "Excedido"}};
    for (const auto& c : casos) EXPECT_EQ(StatusCaixa(c.caixa, c.parcela), c.estado) << c.caixa << " " << c.parcela;
    // A day without cash counts as none.
    EXPECT_DOUBLE_EQ(CaixaDisponivel(*db, 1, db::DateTime::fromParts(2040, 1, 2)), 0);
}

// Under the limit only a pending order stays editable; without it nothing is touched.
TEST(CondicoesRegras, CashLimitLocksEditingOfOrdersPastPending) {
    EXPECT_EQ(EdicaoLiberadaPelaAlcada(1, "PE"), true);
    EXPECT_EQ(EdicaoLiberadaPelaAlcada(1, "FE"), false);
    EXPECT_EQ(EdicaoLiberadaPelaAlcada(0, "FE"), std::nullopt);
}

TEST_F(CondicoesTeste, DueDateFollowsTheFormsDaysAndTheBusinessDayUnderTheCashLimit) {
    const db::DateTime abate = o.dataAbate->date();
    CondicaoPagamento t;
    ASSERT_TRUE(EscolheFormaPagamento(*db, o, t, 2));
    EXPECT_EQ(*t.data, abate.addDays(30));
    EXPECT_EQ(t.formaPagamento, "PR");
    EXPECT_EQ(t.descricaoFormaPagamento, "A Prazo");

    // Same days again: a date typed meanwhile stays; other days: proposed anew.
    t.data = abate.addDays(33);
    ASSERT_TRUE(EscolheFormaPagamento(*db, o, t, 2));
    EXPECT_EQ(*t.data, abate.addDays(33));
    ASSERT_TRUE(EscolheFormaPagamento(*db, o, t, 1));
    EXPECT_EQ(*t.data, abate);
    EXPECT_EQ(t.descricaoFormaPagamento, "A Vista");

    // Under the cash limit a weekend due date moves to the next business day.
    o.ativaAlcadaCompra = 1;
    o.dataAbate = db::DateTime::fromParts(2031, 3, 10);  // a Monday; +15 days is a Tuesday, +30 a Tuesday
    db->execute("UPDATE KORVA_MAT.FORMA_PAGAMENTO SET DIAS = 12 WHERE CODIGO_FORMA_PAGAMENTO = 3");  // a Saturday
    CondicaoPagamento u;
    ASSERT_TRUE(EscolheFormaPagamento(*db, o, u, 3));
    EXPECT_EQ(*u.data, db::DateTime::fromParts(2031, 3, 24));

    // A code of no form leaves empty values.
    CondicaoPagamento v;
    EXPECT_FALSE(EscolheFormaPagamento(*db, o, v, 999));
    EXPECT_EQ(v.codigo, 0);
    EXPECT_TRUE(v.descricao.isEmpty());
    EXPECT_FALSE(v.dias);
}

TEST_F(CondicoesTeste, SpeciesLookupSetsOrClearsAndWarns) {
    CondicaoPagamento t;
    EXPECT_TRUE(EscolheEspecie(*db, t, "TIT"));
    EXPECT_EQ(t.sequencialEspecie, 2);
    EXPECT_EQ(t.especieTitulo, "TIT");
    EXPECT_FALSE(EscolheEspecie(*db, t, "XYZ"));
    EXPECT_EQ(t.sequencialEspecie, 0);
    EXPECT_TRUE(t.especieTitulo.isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"Atenção, Espécie é um campo necessário"});
}

TEST_F(CondicoesTeste, SaveChecksRefuseInOrderWithTheirMessages) {
    const QString soma = "Soma do Percentual não deve ultrapassar 100%";
    struct Caso {
        const char* nome;
        std::function<void(CondicoesTeste&, CondicaoPagamento&, double&)> prepara;
        QString mensagem;
        bool erro = false;
    };
    const std::vector<Caso> casos = {
        {"no percentage", [](auto&, auto& t, auto&) { t.percentual.reset(); },
         "Atenção, Percentual é um campo necessário"},
        {"zero percentage", [](auto&, auto& t, auto&) { t.percentual = 0; },
         "Atenção, Percentual é um campo necessário"},
        {"above 100", [](auto&, auto& t, auto&) { t.percentual = 100.5; }, soma},
        {"new term past the stored sum",
         [](auto& f, auto& t, auto&) {
             f.guarda(95);
             t.percentual = 6;
         },
         soma},
        {"edited term past the stored sum",
         [](auto& f, auto& t, auto& lembrado) {
             f.guarda(40);
             f.guarda(60);
             t = ListaCondicoes(*f.db, f.o)[1];
             lembrado = *t.percentual;
             t.percentual = 70;
         },
         soma},
        {"due date before the slaughter", [](auto& f, auto& t, auto&) { t.data = f.o.dataAbate->addDays(-1); },
         "A Data do Pagamento não pode ser menor do que a Data do Abate !"},
        {"no species", [](auto&, auto& t, auto&) { t.especieTitulo.clear(); }, "Informe a espécie corretamente !"},
        {"company's minimum days",
         [](auto& f, auto&, auto&) {
             f.db->execute("UPDATE KORVA.CONFIG_KORVA SET EMPENHO_A_PRAZO = '3.1.01'");
             f.db->execute("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 45 WHERE CODIGO_EMPRESA = 1");
         },
         "A forma de pagamento nao será gravada!\rA data informada deverá ser maior que 45 dias! Por favor, verifique "
         "a configuração nos Parametros Financeiros, Guia Vencimentos! ",
         true},
        {"account's minimum days",
         [](auto& f, auto&, auto&) {
             f.db->execute("UPDATE KORVA.CONFIG_KORVA SET EMPENHO_A_PRAZO = '3.1.01'");
             f.db->execute("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10 WHERE CODIGO_EMPRESA = 1");
             f.db->execute(
                 "INSERT INTO KORVA_FIN.PARAMETROS_EMPENHO (CODIGO_EMPRESA, CODIGO_EMPENHO, "
                 "DIAS_MINIMO_VENCIMENTO) VALUES (1, '3.1.01', 40)");
         },
         "A forma de pagamento nao será gravada!\rPara a conta contabil 3.1.01 a data informada deverá ser maior que "
         "40 dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia Vencimentos!",
         true},
        {"negotiated minimum term",
         [](auto& f, auto&, auto&) {
             f.o.validarCotaOc = 2;
             f.o.informarPrecoTabelaOc = 1;
             f.o.diasPrazoNegociado = 45;
         },
         "Atenção! Forma de Pagamento não permitida. Esta forma de pagamento possui 30 dias de prazo e o Prazo Mínimo "
         "negociado é de 45 dias"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case in a transaction of its own, undone at the end.
        const OrdemDaCondicao antes = o;
        db->startTransaction();
        CondicaoPagamento t = termo(2, 50);
        double lembrado = 0;
        c.prepara(*this, t, lembrado);
        ui.calls.clear();
        EXPECT_FALSE(GravaCondicao(*db, o, t, lembrado, "Ordem de Compra"));
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, c.mensagem);
        EXPECT_EQ(ui.calls[0].icon, c.erro ? Icon::Error : Icon::Warning);
        if (c.erro) {
            EXPECT_EQ(ui.calls[0].caption, "Ordem de Compra");
        }
        db->rollback();
        o = antes;
    }
}

TEST_F(CondicoesTeste, EditingBackToTheRememberedShareAndStatusRereadsPass) {
    guarda(40);
    guarda(60);
    CondicaoPagamento t = ListaCondicoes(*db, o)[1];
    t.percentual = 60;
    EXPECT_TRUE(GravaCondicao(*db, o, t, 60, "Ordem de Compra"));
    // While the status is re-read no check runs.
    CondicaoPagamento u = termo(2, 250);
    EXPECT_FALSE(ValidaCondicao(*db, o, u, 0, true));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Any settled lot refuses a change, not only the lot the window focuses.
TEST_F(CondicoesTeste, ASettledLotOfTheOrderRefusesAnyChangeAndDropsIt) {
    const qint64 calculada = ordem("AC", -9);
    OrdemDaCondicao ac = *LeOrdemDaCondicao(*db, calculada);
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) "
        "VALUES (9001, :O, 9001, 0)",
        {{"O", calculada}});  // another lot of the order, listed first
    CondicaoPagamento t = ListaCondicoes(*db, ac).at(0);
    const auto r = ValidaCondicao(*db, ac, t, *t.percentual);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, "Operação não Permitida!\r\nOrdem de Compra Faturada!");
    EXPECT_TRUE(r->cancelaAlteracoes);
    // Once the settlement is cancelled the term may change again.
    db->execute("UPDATE KORVA_PEC.ACERTO SET CANCELADO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", calculada}});
    EXPECT_FALSE(ValidaCondicao(*db, ac, t, *t.percentual));
}

TEST_F(CondicoesTeste, StoredTermsCarryBothKeysEmptyRowsAreDroppedAndInstalmentsFollowTheTotal) {
    CondicaoPagamento t = termo(2, 25);
    ASSERT_TRUE(GravaCondicao(*db, o, t, 0, "Ordem de Compra"));
    ASSERT_TRUE(t.id);
    EXPECT_EQ(one("SELECT ID_FORMA_PAGAMENTO_ORDEM_COMPRA FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE "
                  "ID_FORMA_PAGAMEN_ORDEM_COMPRA = :K",
                  {{"K", *t.id}})
                  .toInt(),
              *t.id);
    EXPECT_EQ(one("SELECT FORMA_PAGAMENTO || '/' || TIPO || '/' || DIAS || '/' || ESPECIE_TITULO FROM "
                  "KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = :K",
                  {{"K", *t.id}})
                  .toText(),
              "PR/PR/30/DUP");
    EXPECT_FALSE(db->inTransaction());

    // A row with its species but neither form nor share passes and is dropped.
    CondicaoPagamento vazio;
    vazio.especieTitulo = "DUP";
    EXPECT_TRUE(GravaCondicao(*db, o, vazio, 0, "Ordem de Compra"));
    EXPECT_FALSE(vazio.id);
    EXPECT_EQ(ListaCondicoes(*db, o).size(), 1u);

    o.valorTotal = 1000.10;
    AtualizaParcelas(*db, o);
    EXPECT_DOUBLE_EQ(ListaCondicoes(*db, o)[0].valorParcela, 250.025);

    ExcluiCondicao(*db, *t.id);
    EXPECT_TRUE(ListaCondicoes(*db, o).empty());
}

// The price release before invoicing, one case per row of a table; each case
// starts from a "PR" term, the order's items "OK" and no quota or release.
TEST_F(CondicoesTeste, PriceReleaseHoldsEachRowAgainstQuotaAndReleasesOfThePaymentMode) {
    const auto itens = [&] {
        return QString::fromStdString(
            one("SELECT MIN(SITUACAO) || MAX(SITUACAO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE "
                "ID_ORDEM_COMPRA_GADO = :O",
                {{"O", id}})
                .toText());
    };
    const auto termo = [&](const char* forma) {
        db->execute(
            "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
            "ID_ORDEM_COMPRA_GADO, FORMA_PAGAMENTO, PORCENTAGEM) VALUES (KORVA_PEC.SQ_FORMA_PAGAMENTO_COMPRA.NEXTVAL, "
            ":O, :F, 50)",
            {{"O", id}, {"F", forma}});
    };
    const auto cota = [&](double avista, double aprazo) {
        db->execute(
            "INSERT INTO KORVA_PEC.COTA_COMPRA_GADO (ID_COTA_COMPRA_GADO, CODIGO_EMPRESA, DATA) VALUES (1, 1, :D)",
            {{"D", o.dataAbate->date()}});
        db->execute(
            "INSERT INTO KORVA_PEC.ITEM_COTA_COMPRA_GADO (ID_ITEM_COTA_COMPRA_GADO, ID_COTA_COMPRA_GADO, "
            "ID_ESPECIE_GADO, UF, PRECO_AVISTA, PRECO_APRAZO) VALUES (1, 1, 1, 'MS', :V, :P)",
            {{"V", avista}, {"P", aprazo}});
    };
    const auto liberacao = [&](const char* forma, double valor) {
        db->execute(
            "INSERT INTO KORVA_PEC.LIBERACAO_COTA (ID_LIBERACAO_COTA, CODIGO_EMPRESA, ID_ORDEM_COMPRA_GADO, "
            "ID_ESPECIE_GADO, FORMA_PAGAMENTO, DATA_VENCIMENTO, VALOR_ARROBA_LIBERADO) VALUES (1, 1, :O, 1, :F, "
            ":D, :V)",
            {{"O", id}, {"F", forma}, {"D", o.dataAbate->date()}, {"V", valor}});
    };
    struct Caso {
        const char* nome;
        std::function<void(LiberacaoPrecoOrdem&, PrecoLiberacao&)> prepara;
        const char* mensagem;  // nullptr: passes
        const char* marca;     // the items' state after it ("OO": untouched)
    };
    const std::vector<Caso> casos = {
        {"check not in use", [&](auto& l, auto&) { l.utilizaLiberacaoPreco = 0; }, nullptr, "OO"},
        {"no term",
         [&](auto&, auto&) {
             db->execute("DELETE FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O",
                         {{"O", id}});
         },
         "É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!", "OO"},
        {"no quota", [&](auto& l, auto&) { l.validarCotaOc = 1; }, "Não Existe Cota Cadastrada para esta Data!", "AA"},
        {"above the term quota",
         [&](auto& l, auto& p) {
             l.validarCotaOc = 1;
             cota(300, 310);
             p.valorUnitarioOriginal = 315;
         },
         "O Valor Negociado Ultrapassa o valor da cota 310,00 !", "AA"},
        {"a cash term switches to the cash quota",
         [&](auto& l, auto& p) {
             l.validarCotaOc = 1;
             cota(300, 310);
             termo("VI");
             p.valorUnitarioOriginal = 305;
         },
         "O Valor Negociado Ultrapassa o valor da cota 300,00 !", "AA"},
        {"above the quota without a release",
         [&](auto& l, auto&) {
             l.validarCotaOc = 1;
             cota(300, 310);
         },
         "É Necessário Fazer a Liberação de Preço para este Lote!", "AA"},
        {"above the term release", [&](auto&, auto&) { liberacao("PR", 311.5); },
         "Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é 311,50", "AA"},
        {"a cash release does not serve a term order", [&](auto&, auto&) { liberacao("VI", 400); },
         "É Necessário Fazer a Liberação de Preço para este Lote!", "AA"},
        {"above the cash release",
         [&](auto&, auto& p) {
             termo("VI");
             liberacao("VI", 1234.5);
             p.valorUnitario = 1300;
         },
         "Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 1.234,50", "AA"},
        {"the newest release decides",
         [&](auto&, auto& p) {
             liberacao("PR", 311);
             db->execute(
                 "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO_LIBERADO (ID_LOTE_ABATE_PRECO_LIBERADO, "
                 "ID_LOTE_ABATE_PRECO, PRECO_LIBERADO) VALUES (2, :P, 313)",
                 {{"P", p.idLoteAbatePreco}});
         },
         nullptr, "LL"},
        {"calculated price covers the unit price", [&](auto&, auto& p) { p.unitarioCalculado = 312; }, nullptr, "LL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db->startTransaction();
        termo("PR");
        LiberacaoPrecoOrdem l{.uf = "MS", .data = o.dataAbate, .dataAbate = o.dataAbate, .utilizaLiberacaoPreco = 1};
        PrecoLiberacao p{.idLoteAbatePreco = 77,
                         .idEspecieGado = 1,
                         .valorUnitario = 312,
                         .unitarioCalculado = 305,
                         .valorUnitarioOriginal = 300};
        c.prepara(l, p);
        ui.calls.clear();
        EXPECT_EQ(ValidaLiberacaoPrecoFormaPagamento(*db, o, l, {p}), c.mensagem == nullptr);
        EXPECT_EQ(ui.messages(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        EXPECT_EQ(itens(), c.marca);
        db->rollback();
    }
}

}  // namespace
}  // namespace korva::purchase::teste
