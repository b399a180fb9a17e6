// Rules of an order's items: checks before posting, price situation,
// totals per tax group, and the negotiation terms.
#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "purchase/AuditoriaItens.h"
#include "purchase/ItensOrdemCompra.h"

namespace korva::purchase::teste {
namespace {

// Reads a decimal written with a comma, such as "18,5". The parse result is dereferenced without a
// check, so pass only text that is a valid number.
Money M(const char* texto) { return *Money::parse(texto); }
// Keeps a missing value apart from a zero one: nullptr gives nullopt, "0" gives an amount of zero.
// The totals test depends on this, since a discount of 0 and no discount row are different inputs.
std::optional<Money> O(const char* texto) { return texto ? std::optional<Money>(M(texto)) : std::nullopt; }
QString U(const char* s) { return QString::fromUtf8(s); }

// The lookups that would go to the database are replaced by lambdas over small in-memory sets, so
// the rules run without one. VerificaCamposItem covers the fields themselves; VerificaFinalItem
// covers what is asked once the price is settled.
TEST(RegrasItens, BeforePostChecksInOrder) {
    // Order 1 holds species 10 (item 100) and 20 (item 200); breeds "NEL", "ANG";
    // species 30 exists but has no weighing class for the company.
    const std::set<QString> racas{"NEL", "ANG"};
    const std::map<int, qint64> itens{{10, 100}, {20, 200}};
    ConsultasItem c;
    c.racaExiste = [&](const QString& r) { return racas.count(r) > 0; };
    c.especieExiste = [](int e) { return e == 10 || e == 20 || e == 30; };
    // A species is repeated only when another item holds it. Species 10 belongs to item 100, so
    // saving item 100 with 10 gives false, while item 200 changing to 10 gives true. A new item
    // has id 0, which matches neither stored item, so 10 and 20 are both repeated for it.
    c.especieRepetida = [&](int e, qint64 id) { return itens.count(e) && itens.at(e) != id; };
    c.temClassificacaoPesagem = [](int e) { return e != 30; };

    struct Caso {
        const char* nome;
        ItemEmEdicao item;
        const char* mensagem;  // nullptr: accepted
        bool erro;
    };
    // Quantity, weight and price start out valid, so a case spoils just the field it is about and
    // the expected message can come only from that field.
    auto item = [](bool inserindo, const char* raca, const char* especie, std::optional<int> anterior = {},
                   qint64 id = 0) {
        ItemEmEdicao i;
        i.inserindo = inserindo;
        i.codigoRaca = raca;
        i.especie = especie;
        i.quantidade = "10";
        i.pesoMedio = "18,5";
        i.valorArroba = "300";
        i.especieAnterior = anterior;
        i.idItem = id;
        return i;
    };
    // Blanks count as not informed: two spaces in the quantity and one in the price are refused
    // just like the empty weight.
    ItemEmEdicao semQuantidade = item(true, "NEL", "30");
    semQuantidade.quantidade = "  ";
    ItemEmEdicao semPeso = item(true, "NEL", "30");
    semPeso.pesoMedio = "";
    ItemEmEdicao semValor = item(true, "NEL", "30");
    semValor.valorArroba = " ";
    // Species 40 is unknown to `especieExiste` but passes `temClassificacaoPesagem`, which rejects
    // only 30. That suits the final check, which accepts it once justified; this item is not run
    // through the field check.
    ItemEmEdicao semJustificativa = item(true, "NEL", "40");
    ItemEmEdicao quantidadeNegativa = item(true, "NEL", "30");
    quantidadeNegativa.quantidade = "-3";
    ItemEmEdicao pesoNegativo = item(true, "NEL", "30");
    pesoNegativo.pesoMedio = "-0,5";
    ItemEmEdicao valorNegativo = item(true, "NEL", "30");
    valorNegativo.valorArroba = "-300";
    // Only the repeated species sets `erro`; the other refusals leave it false. Text that is not a
    // number, "abc", gets the same answer as the unknown species 99. The last row accepts species
    // 30 although it has no weighing class, because that is left to VerificaFinalItem.
    const Caso casos[] = {
        {"quantidade negativa", quantidadeNegativa, "ATENÇÃO: A quantidade não pode ser negativa! ", false},
        {"peso negativo", pesoNegativo, "ATENÇÃO: A média de peso não pode ser negativa! ", false},
        {"valor negativo", valorNegativo, "ATENÇÃO: O valor unitário não pode ser negativo! ", false},
        {"raça vazia", item(true, " ", "30"), "ATENÇÃO: Raça não informada! ", false},
        {"espécie vazia", item(true, "NEL", ""), "ATENÇÃO: Espécie não informada! ", false},
        {"quantidade", semQuantidade, "ATENÇÃO: Quantidade não informada! ", false},
        {"peso", semPeso, "ATENÇÃO: Média de peso não informada! ", false},
        {"valor", semValor, "ATENÇÃO: Valor unitário não informado! ", false},
        {"raça desconhecida", item(true, "XYZ", "30"), "Atenção: Raça não cadastrada!", false},
        {"espécie desconhecida", item(true, "NEL", "99"), "Atenção: Espécie não cadastrada!", false},
        {"espécie não numérica", item(true, "NEL", "abc"), "Atenção: Espécie não cadastrada!", false},
        {"repetida na inclusão", item(true, "NEL", "10"),
         "Atenção: A espécie informada já foi cadastrada para esta ordem de compra.", true},
        {"trocada para uma repetida", item(false, "NEL", "10", 20, 200),
         "Atenção: A espécie informada já foi cadastrada para esta ordem de compra.", true},
        {"gravada de novo sem troca", item(false, "ANG", "10", 10, 100), nullptr, false},
        {"nova espécie", item(true, "NEL", "30"), nullptr, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const auto r = VerificaCamposItem(k.item, c);
        // This has to be an ASSERT: if acceptance and expectation differ, the lines below would
        // compare a message with a null text. Accepted items have no result to inspect and are
        // skipped.
        ASSERT_EQ(r.has_value(), k.mensagem != nullptr);
        if (!r) continue;
        EXPECT_EQ(r->mensagem, U(k.mensagem));
        EXPECT_EQ(r->erro, k.erro);
    }

    // After the price: the justification, then the weighing class.
    semJustificativa.exigeJustificativa = true;
    // A justification made of blanks does not satisfy the requirement. It is asked for only when
    // `exigeJustificativa` is set, which is why the item of species 30 further down gets past it
    // to the weighing class.
    semJustificativa.justificativa = "  ";
    EXPECT_EQ(VerificaFinalItem(semJustificativa, c)->mensagem,
              U("É necessário informar uma Justificativa para a inclusão do item!"));
    semJustificativa.justificativa = "pedido do gerente";
    EXPECT_FALSE(VerificaFinalItem(semJustificativa, c));
    EXPECT_EQ(VerificaFinalItem(item(true, "NEL", "30"), c)->mensagem,
              U("Atenção! Não existe classificação pesagem para a Espécie Informada!"));
}

// The quota holds one price per payment form: 300 for "VI" and 310 for "PR". Method "G" refuses a
// price above what is allowed, while "C" accepts it and marks the item "A". In both, a price
// within the quota is "O" and one covered only by a release is "L".
TEST(RegrasItens, PriceSituationByQuota) {
    const Cota cota{M("300"), M("310")};
    struct Caso {
        const char* metodo;
        const char* forma;
        const char* preco;
        bool temCota;
        std::optional<Liberacao> lib;
        const char* situacao;  // nullptr: refused
        const char* mensagem;
    };
    // A release names its form and its own ceiling. With libVista, 305 is above the quota of 300
    // but within 305, so it is "L"; at 305,01 the refusal quotes 305,00, the released price, and
    // not the quota.
    const Liberacao libVista{"VI", M("305")}, libPrazo{"PR", M("320")};
    const Caso casos[] = {
        // Hard limit: at the quota price "O", one cent above refused with the allowed value.
        {"G", "VI", "300", true, {}, "O", ""},
        {"G", "VI", "299,99", true, {}, "O", ""},
        {"G", "VI", "300,01", true, {}, nullptr, "Valor ultrapassa a Cota! O Valor à Vista permitido é 300,00"},
        {"G", "PR", "310", true, {}, "O", ""},
        {"G", "PR", "310,01", true, {}, nullptr, "Valor ultrapassa a Cota! O Valor à Prazo permitido é 310,00"},
        {"G", "VI", "1", false, {}, nullptr, "Não existe Cota para esta data! "},
        // A release raises the allowed price of its form only; above the quota it is "L".
        {"G", "VI", "305", true, libVista, "L", ""},
        {"G", "VI", "305,01", true, libVista, nullptr, "Valor ultrapassa a Cota! O Valor à Vista permitido é 305,00"},
        {"G", "PR", "320", true, libPrazo, "L", ""},
        {"G", "PR", "310", true, libPrazo, "O", ""},
        // Flagging method: never refused.
        {"C", "VI", "300", true, {}, "O", ""},
        {"C", "VI", "299,99", true, {}, "O", ""},
        {"C", "VI", "300,01", true, {}, "A", ""},
        {"C", "PR", "310,01", true, {}, "A", ""},
        {"C", "VI", "1", false, {}, "A", ""},
        {"C", "VI", "304,99", true, libVista, "L", ""},
        {"C", "VI", "305,01", true, libVista, "A", ""},
        {"C", "PR", "320", true, libPrazo, "L", ""},
        {"C", "PR", "320,01", true, libPrazo, "A", ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.metodo) + " " + k.forma + " " + k.preco + (k.lib ? " lib" : ""));
        // A day without a quota is passed as nullopt, not as a quota of zero. Then "G" refuses
        // even a price of 1 with a message of its own, and "C" marks it "A".
        const auto r =
            SituacaoPorCota(k.metodo, k.forma, M(k.preco), k.temCota ? std::optional(cota) : std::nullopt, k.lib);
        EXPECT_EQ(r.aceito, k.situacao != nullptr);
        // Accepted prices are checked by situation and by its description, which must agree with
        // DescricaoSituacaoItem. Refused ones are checked by message only.
        if (k.situacao) {
            EXPECT_EQ(r.situacao, k.situacao);
            EXPECT_EQ(r.descricao, DescricaoSituacaoItem(k.situacao));
        } else {
            EXPECT_EQ(r.mensagem, U(k.mensagem));
        }
    }
    EXPECT_EQ(DescricaoSituacaoItem("A"), U("Ag. Liberação"));
    // The allowed price in the message carries a thousands separator, 1.500,00. The 0 quota for
    // "PR" plays no part, as the form asked about is "VI".
    EXPECT_EQ(SituacaoPorCota("G", "VI", M("1500,01"), Cota{M("1500"), M("0")}, {}).mensagem,
              U("Valor ultrapassa a Cota! O Valor à Vista permitido é 1.500,00"));
}

// Both limits are inclusive. With a base of 300 and a margin of 15, prices up to 300 are "PO",
// those up to 300 + 15 = 315 are "DM", and 315,01 is already "AM".
TEST(RegrasItens, OriginationBoundaries) {
    const std::pair<const char*, const char*> casos[] = {
        {"299,99", "PO"}, {"300", "PO"}, {"300,01", "DM"}, {"315", "DM"}, {"315,01", "AM"},
    };
    for (const auto& [preco, situacao] : casos) {
        SCOPED_TRACE(preco);
        const auto r = SituacaoPorFaixa(M("300"), M("15"), M(preco));
        EXPECT_EQ(r.situacao, situacao);
    }
    EXPECT_EQ(SituacaoPorFaixa(M("300"), M("15"), M("315")).descricao, U("Preço Dentro da Margem"));
}

TEST(RegrasItens, TotalsPerTaxGroup) {
    // Arguments run from the line's own figures to the tax ones: heads, weight, price, the item's
    // pauta, the table's pauta, discount, ICMS and funrural. A nullptr in the last five stands for
    // a value that was not found.
    auto linha = [](const char* qtd, const char* peso, const char* valor, const char* pautaItem, const char* pautaTab,
                    const char* desconto, const char* icms, const char* funrural) {
        return LinhaTotais{M(qtd), M(peso), M(valor), O(pautaItem), O(pautaTab), O(desconto), O(icms), O(funrural)};
    };
    struct Caso {
        const char* nome;
        std::vector<LinhaTotais> linhas;
        TotaisOrdem esperado;
    };
    // The order's value is heads × weight × price, 10 × 18 × 300 = 54000, but taxes are taken on
    // the pauta value: 1,5% of 25000 is 375. In the first case the table's 2500 wins over the
    // item's own 100, which is used only when the table has none, as in 4 × 1800,555 = 7202,22.
    const Caso casos[] = {
        // 10 × 2500 pauta = 25000; ICMS 12% with a 0 discount is not reduced; funrural 1,5%.
        {"desconto 0",
         {linha("10", "18", "300", "100", "2500", "0", "12", "1,5")},
         {M("54000"), M("25000"), M("10"), M("3000"), M("375")}},
        // A 41,67% discount reduces: 25000 × 12% × 41,67% = 1250,10.
        {"desconto reduz",
         {linha("10", "18", "300", nullptr, "2500", "41,67", "12", "1,5")},
         {M("54000"), M("25000"), M("10"), M("1250,1"), M("375")}},
        // No tax row for the species: the item's own pauta, no discount, no ICMS.
        {"sem pauta",
         {linha("4", "16,5", "290", "1800,555", nullptr, nullptr, "12", "2,3")},
         {M("19140"), M("7202,22"), M("4"), M("0"), M("165,65")}},
        // No state row and no item pauta either: nothing taxed.
        {"sem estado nem pauta",
         {linha("3", "15", "280", nullptr, nullptr, nullptr, nullptr, "1,5")},
         {M("12600"), M("0"), M("3"), M("0"), M("0")}},
        // Two species of one group are rounded together; a second group apart.
        {"grupos",
         {linha("1", "15", "300", nullptr, "0,05", "0", "10", nullptr),
          linha("1", "15", "300", nullptr, "0,05", "0", "10", nullptr),
          linha("2", "10", "250,5", nullptr, "1000", "50", "7", "1,5")},
         {M("14010"), M("2000,1"), M("4"), M("70,01"), M("30")}},
    };
    // In the last case the two lines at 10% have a pauta of 0,05 + 0,05 = 0,10, so their ICMS is
    // 0,01; taken line by line it would be 0,005 twice, and rounding each could not give that sum.
    // The third line adds 2000 × 7% × 50% = 70, for 70,01 in total.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const auto t = CalculaTotaisItens(k.linhas);
        EXPECT_EQ(t.valorTotal, k.esperado.valorTotal);
        EXPECT_EQ(t.valorPauta, k.esperado.valorPauta);
        EXPECT_EQ(t.cabecas, k.esperado.cabecas);
        // Four decimals are printed on failure so that a difference hidden by two-digit rounding
        // can be seen.
        EXPECT_EQ(t.valorIcms, k.esperado.valorIcms) << t.valorIcms.format(4);
        EXPECT_EQ(t.valorFunrural, k.esperado.valorFunrural) << t.valorFunrural.format(4);
    }
}

// An empty result means the order's rate is left as it is, whereas Money() sets it to zero.
// Without a rancher nothing changes, even when `livre` is set. With one, `livre` gives zero
// whatever the other fields hold.
TEST(RegrasNegociacao, FunruralRate) {
    const Money pj = M("1,5"), pf = M("1,2");
    struct Caso {
        const char* nome;
        std::optional<PecuaristaFunrural> p;
        bool livre;
        std::optional<Money> esperado;
    };
    // Incidence "R", or an empty one, takes the general rate by kind of person: 1,5 for "J" and
    // 1,2 for "F". Incidence "F" takes the rancher's own rate. The own rate of 9 in the "R" rows
    // differs from both general rates, so using it by mistake would show.
    const Caso casos[] = {
        {"sem pecuarista", std::nullopt, false, std::nullopt},
        {"sem pecuarista, livre", std::nullopt, true, std::nullopt},
        {"revenda jurídica", PecuaristaFunrural{1, "J", "R", M("9")}, false, pj},
        {"revenda física", PecuaristaFunrural{1, "F", "R", M("9")}, false, pf},
        {"incidência vazia conta como R", PecuaristaFunrural{1, "F", "", M("9")}, false, pf},
        {"alíquota própria", PecuaristaFunrural{1, "J", "F", M("2,05")}, false, M("2,05")},
        {"não destaca: mantém", PecuaristaFunrural{0, "F", "R", M("9")}, false, std::nullopt},
        {"não destaca, livre: zera", PecuaristaFunrural{0, "F", "R", M("9")}, true, Money()},
        {"livre", PecuaristaFunrural{1, "F", "F", M("2,05")}, true, Money()},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(AliquotaFunrural(k.p, pj, pf, k.livre), k.esperado);
    }
}

// The steps share `n` and build on one another, so their order matters. The first argument is the
// tick and the second tells whether the order is being edited. The result is a colour that follows
// the stored answer, or nothing when unticked.
TEST(RegrasNegociacao, FuturesToggle) {
    NegociacaoFutura n{"R", "Recusado", "não", "preço baixo"};
    // Unticking outside edit leaves the stored answer.
    EXPECT_FALSE(HabilitaNegociacaoFutura(false, false, n));
    EXPECT_EQ(n.situacao, "R");
    EXPECT_EQ(HabilitaNegociacaoFutura(true, true, n), 0xBD7176u);  // an answer is kept
    // Unticking during an edit wipes all four texts of the answer. That is what lets the next tick
    // start again at "P"; with the old "R" still there, the tick would have kept it, as it did
    // just above.
    EXPECT_FALSE(HabilitaNegociacaoFutura(false, true, n));
    EXPECT_TRUE(n.situacao.isEmpty() && n.descricao.isEmpty() && n.resposta.isEmpty() && n.justificativa.isEmpty());
    EXPECT_EQ(HabilitaNegociacaoFutura(true, true, n), 0xFFF493u);
    EXPECT_EQ(n.situacao, "P");
    EXPECT_EQ(n.descricao, "Pendente");
    n.situacao = "A";
    // Outside an edit, ticking still returns the colour of the current answer.
    EXPECT_EQ(HabilitaNegociacaoFutura(true, false, n), 0x9EBD79u);
}

TEST(RegrasNegociacao, LiveWeightTotals) {
    // 10000 kg at origin, 52% negotiated, 9800 kg on the scale; 20 carcasses of 260 kg.
    const std::vector<Money> pesagens(20, M("260"));
    // The carcasses weigh 20 × 260 = 5200 kg, which is 52% of the 10000 kg at origin. The trip
    // loss per head is (10000 - 9800) / 20 = 10. The agreed yield is also 5200 kg, so the
    // difference per head is 0.
    auto t = CalculaTotaisPesoVivo(M("10000"), M("52"), M("9800"), pesagens);
    EXPECT_EQ(t.rendimentoReal, M("52"));
    EXPECT_EQ(t.pesoLiquidoBalancao, M("9800"));
    EXPECT_EQ(t.quebraPesoViagemCb, M("10"));
    EXPECT_EQ(t.quebraSobraCb, M("0"));
    // Rounding of the per-head figures, and a 0 origin weight.
    t = CalculaTotaisPesoVivo(M("0"), M("52,555"), M("10"), {M("100"), M("100"), M("101")});
    // An origin weight of 0 cannot be a divisor, so the yield is 0. The per-head figures are still
    // worked out and may be negative: (0 - 10) / 3 = -3,33 and (0 - 301) / 3 = -100,33.
    EXPECT_EQ(t.rendimentoReal, M("0"));
    EXPECT_EQ(t.quebraPesoViagemCb, M("-3,33"));
    EXPECT_EQ(t.quebraSobraCb, M("-100,33"));
    // Without weighings the figures are 0 and the scale weight stays.
    t = CalculaTotaisPesoVivo(M("10000"), M("52"), M("9800"), {});
    // With no weighings there are no heads to divide by.
    EXPECT_EQ(t.rendimentoReal, Money());
    EXPECT_EQ(t.quebraSobraCb, Money());
    EXPECT_EQ(t.pesoLiquidoBalancao, M("9800"));
}

TEST(RegrasNegociacao, CommissionTypeAndMessage) {
    // Both letters have to match: "P" with "T" and "F" with "E" are each turned down.
    EXPECT_TRUE(UtilizaAliquotaPorEspecie("P", "E"));
    EXPECT_FALSE(UtilizaAliquotaPorEspecie("P", "T"));
    EXPECT_FALSE(UtilizaAliquotaPorEspecie("F", "E"));
    EXPECT_EQ(MensagemAliquotaNaoCadastrada(7),
              U("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies informadas nos "
                "itens no Tipo de Comissão [7]"));
}

TEST(RegrasItens, IncludeRuleAndEditorLocks) {
    // An approved order looks at the first flag and a received one at the second, each regardless
    // of the other. A flag of 2 does not count as on, and a pending order is not opened by either.
    EXPECT_TRUE(HabilitaBotaoInclui("AP", 1, 0));
    EXPECT_TRUE(HabilitaBotaoInclui("RE", 0, 1));
    EXPECT_FALSE(HabilitaBotaoInclui("AP", 2, 0));
    EXPECT_FALSE(HabilitaBotaoInclui("PE", 1, 1));

    struct Caso {
        const char* nome;
        ContextoEditorItem c;
        bool livre, comissao, justificativa, valor;
    };
    const ComissaoEspecieDados porEspecie{3, 1, 1};
    // The first two context fields tell a change from an inclusion. A closed order is locked when
    // the fourth field holds 5 and free when it holds 0. A change to an approved order is locked
    // until the justification is both required and filled in, as with " ok ", while an inclusion
    // is free with the text still empty.
    const Caso casos[] = {
        {"pendente, inclusão", {false, true, "PE", 0, false, 0, 1, 0, porEspecie, ""}, true, true, false, true},
        {"modificação de fechado", {true, false, "FE", 5, false, 0, 1, 0, porEspecie, ""}, false, false, false, true},
        {"fechado sem modificação", {true, false, "FE", 0, false, 0, 1, 0, porEspecie, ""}, true, true, false, true},
        {"aprovado com cota, alteração",
         {true, false, "AP", 0, true, 0, 1, 0, porEspecie, ""},
         false,
         false,
         false,
         true},
        {"aprovado, alteração com justificativa",
         {true, false, "AP", 0, true, 1, 1, 0, porEspecie, " ok "},
         true,
         true,
         true,
         true},
        {"aprovado, inclusão", {false, true, "AP", 0, true, 0, 1, 0, porEspecie, ""}, true, true, true, true},
        {"preços negociados", {false, true, "PE", 0, false, 0, 2, 1, {3, 1, 0}, ""}, true, false, false, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const auto e = EstadoDoEditorItem(k.c);
        EXPECT_EQ(e.especieERaca, k.livre);
        // Average weight and the new-item action follow the same lock as species and breed, so one
        // expected value serves all of them. Quantity stays open in all these cases, even when the
        // rest is locked.
        EXPECT_EQ(e.pesoMedio, k.livre);
        EXPECT_EQ(e.novo, k.livre);
        EXPECT_TRUE(e.quantidade);
        EXPECT_TRUE(e.comissaoVisivel);
        EXPECT_EQ(e.comissaoHabilitada, k.comissao);
        EXPECT_EQ(e.justificativa, k.justificativa);
        // The editor grows from 256 to 344 only when the justification is shown, so height and
        // field have to change together.
        EXPECT_EQ(e.altura, k.justificativa ? 344 : 256);
        EXPECT_EQ(e.valorUnitario, k.valor);
    }
    // The cases above all carry commission data for the species, and it is visible even where it
    // is disabled. An empty context has none, so the commission is hidden.
    EXPECT_FALSE(EstadoDoEditorItem({}).comissaoVisivel);
}

}  // namespace
}  // namespace korva::purchase::teste

namespace korva::purchase::teste {
namespace {

TEST(RegrasItens, AuditRowOnlyAfterTheChangeSucceeds) {
    struct Caso {
        const char* nome;
        AcaoItem acao;
        int resultado;            // 1 done, 0 refused or answered No, -1 throws
        const char* acaoGravada;  // nullptr: no row
    };
    const Caso casos[] = {
        {"alteração feita", AcaoItem::Altera, 1, "update"},
        {"exclusão feita", AcaoItem::Exclui, 1, "delete"},
        {"exclusão respondida Não", AcaoItem::Exclui, 0, nullptr},
        {"alteração recusada", AcaoItem::Altera, -1, nullptr},
    };
    const QString texto = ObservacaoAuditoriaItem("BOI", "10", "18,5", "300");
    EXPECT_EQ(texto, QString::fromUtf8("Espécie: BOI - Quantidade: 10 - Peso: 18,5 - Valor: 300"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<QStringList> linhas;
        // Declared inside the loop so that a change done in an earlier case cannot satisfy the
        // check in `grava`.
        bool feito = false;
        // Stands in for the change itself and has three outcomes: done, answered No, or an
        // exception. Only the first may lead to a row.
        auto executa = [&] {
            if (c.resultado < 0) throw std::runtime_error("recusado");
            feito = c.resultado == 1;
            return feito;
        };
        auto grava = [&](const QString& o, const QString& a, const QString& f) {
            // The row is written after the change, never before it.
            EXPECT_TRUE(feito);
            linhas.push_back({o, a, f});
        };
        try {
            EXPECT_EQ(ExecutaComAuditoria(c.acao, texto, executa, grava), c.resultado == 1);
        } catch (const std::runtime_error&) {
            // The exception must come through ExecutaComAuditoria to the caller, and only the case
            // that throws may arrive here.
            EXPECT_EQ(c.resultado, -1);
        }
        // Checked with ASSERT because the first row is read next; an empty list would make that
        // access invalid.
        ASSERT_EQ(linhas.size(), c.acaoGravada ? 1u : 0u);
        if (c.acaoGravada) {
            EXPECT_EQ(linhas[0], (QStringList{texto, c.acaoGravada, "F_OrdemCompraItens"}));
        }
    }
}

}  // namespace
}  // namespace korva::purchase::teste
