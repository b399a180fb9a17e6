// The statement read from the database and printed: the figures of the three
// layouts on one settled order, the lots they cover and what each PDF says.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "purchase/statement/RelatoriosAcerto.h"
#include "purchase/statement/tests/AcertoTeste.h"
#include "report/Layout.h"
#include "report/Render.h"

namespace korva::purchase::teste {
namespace {

using acerto::DadosAcerto;
using acerto::LayoutAcerto;
using acerto::PreparaRelatorioAcerto;
using acerto::RelatorioAcerto;
using db::Value;

// Turns expected figures written with a decimal comma into exact Money, so the tests compare
// without rounding through a double. They change rows of the settled order, call
// PreparaRelatorioAcerto to read the figures, compare those with values built here, and in several
// cases print the result and search the PDF text. Data has to be prepared after the rows or the
// company layout change, since what was read earlier does not follow them. The text must parse, as
// the result is dereferenced directly.
Money m(const char* s) { return *Money::parse(s); }

class RelatorioAcertoBanco : public AcertoTeste {
protected:
    // Lays the statement out, writes it as PDF (kept under KORVA_KEEP_PDF
    // when set) and returns its text.
    QString imprime(DadosAcerto d, const QString& nome, bool contasCabecalho = false) {
        RelatorioAcerto r(std::move(d), contasCabecalho);
        // A layout without a report gives an empty text, so a search for a wanted word then fails,
        // while a check that a word is absent would still pass.
        if (!r.relatorio()) return {};
        const QString pdf = pasta.filePath(nome + ".pdf");
        QString erro;
        EXPECT_TRUE(korva::report::writePdf(korva::report::layout(*r.relatorio()), pdf, &erro)) << erro.toStdString();
        if (qEnvironmentVariableIsSet("KORVA_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("KORVA_KEEP_PDF") + "/" + nome + ".pdf");
        return textoPdf(pdf);
    }
    static void contem(const QString& texto, const QStringList& partes) {
        // EXPECT instead of ASSERT lists every missing part in one run, each with the full text of
        // the PDF.
        for (const QString& s : partes)
            EXPECT_TRUE(texto.contains(s)) << s.toStdString() << "\n" << texto.toStdString();
    }
    QTemporaryDir pasta;
};

TEST_F(RelatorioAcertoBanco, LayoutCReadsTheSettlementLeviesAndShowsTheInvoiceBoxWithZeroWithoutInvoices) {
    const DadosAcerto d = PreparaRelatorioAcerto(*db, pedido());
    // Layout C is read into the same data as layout B; the two differ in the invoice box and in
    // the lots they cover.
    ASSERT_EQ(d.layout, LayoutAcerto::B);
    // The rendering row stays out; three price rows, one statement.
    ASSERT_EQ(d.b.linhas.size(), 3u);
    ASSERT_EQ(d.b.grupos.size(), 1u);
    // A single statement is kept under key 0; with one statement per lot the keys are the lot ids.
    const auto& g = d.b.grupos.at(0);
    EXPECT_EQ(g.bruto, m("115573,9767"));
    EXPECT_EQ(g.funrural, m("1733,65"));
    // Fundepec and fundeinfra from the note's items at the settlement's rates.
    EXPECT_EQ(g.fundepec, m("92"));
    EXPECT_EQ(g.fundeinfra, m("23"));
    EXPECT_EQ(g.adiantamento, m("10000"));
    // 115573,9767 − 1733,65 − 92 − 10000 − 23 = 103725,3267. The four decimals stay instead of
    // being rounded to cents, and the expenses, IRRF and CSLL that layout A deducts are left out.
    EXPECT_EQ(g.liquido, m("115573,9767") - m("1733,65") - m("92") - m("10000") - m("23"));
    EXPECT_EQ(d.notas.valorNotas, Money());
    // With no invoices the difference is the whole gross value, 115573,9767, shown as 115.573,98.
    EXPECT_EQ(d.notas.diferenca, QStringLiteral("115.573,98 (Complemento)"));
    EXPECT_EQ(d.cabecalho.lotes, QStringLiteral("41, 42"));
    // Layout "C" covers every lot of the order whatever the lot list says.
    acerto::ListaLotes({9102});
    auto filtrado = pedido();
    filtrado.filtraLote = true;
    EXPECT_EQ(PreparaRelatorioAcerto(*db, filtrado).lotes, (std::vector<qint64>{9101, 9102}));

    const QString t = imprime(d, "acerto_c");
    contem(t, {"Acerto", "Lote / Sequencia:", "Valor Líquido:", "Funrural:", "Fundepec:", "92,00", "1.733,65",
               "Resumo por Acabamento de Carcaça", "Notas Recebidas:", "Valor Notas Recebidas:", "0,00",
               "115.573,98 (Complemento)", "Vencimento:", "Pago em duas parcelas"});
    EXPECT_FALSE(t.contains("(Devolução)"));
}

TEST_F(RelatorioAcertoBanco, LayoutBPerLotUsesTheLotFilterAndEachLotsOwnFigures) {
    layout("B");
    // The list holds only 9102, and the filter flag decides whether it counts: with the flag off
    // further down, both lots come back although the list is unchanged.
    acerto::ListaLotes({9102});
    auto p = pedido(false);
    p.filtraLote = true;
    const DadosAcerto soLote = PreparaRelatorioAcerto(*db, p);
    ASSERT_EQ(soLote.b.grupos.size(), 1u);
    EXPECT_EQ(soLote.b.grupos.begin()->first, 9102);
    EXPECT_EQ(soLote.lotes, std::vector<qint64>{9102});

    p.filtraLote = false;
    // At 2,50 a head, 15 heads give 37,50 for lot 9101 and 8 heads give 20 for lot 9102; these
    // take the place of the 92 of fundepec.
    db->execute("UPDATE KORVA_PEC.ACERTO SET VALOR_FUNDESA_CABECA = 2.5");
    const DadosAcerto d = PreparaRelatorioAcerto(*db, p);
    ASSERT_EQ(d.b.grupos.size(), 2u);
    const auto& g1 = d.b.grupos.at(9101);
    const auto& g2 = d.b.grupos.at(9102);
    EXPECT_EQ(g1.funrural, m("1113,65"));
    EXPECT_EQ(g2.funrural, m("620"));
    // Fundesa of each lot's heads replaces its fundepec share.
    EXPECT_EQ(g1.fundepec, m("37,5"));
    EXPECT_EQ(g2.fundepec, m("20"));
    EXPECT_EQ(g1.adiantamento + g2.adiantamento, m("10000"));
    // Fundesa totals 57,50 here, so the two nets must add up to 103759,8267. Checking the sum
    // shows that splitting the order between its lots loses no part of it.
    EXPECT_EQ(g1.liquido + g2.liquido, m("115573,9767") - m("1733,65") - m("57,5") - m("10000") - m("23"));

    const QString t = imprime(d, "acerto_b_lotes");
    contem(t, {"41 / 1", "42 / 2", "Fundesa:", "37,50", "20,00"});
    // Layout B has no producer-invoice box.
    EXPECT_FALSE(t.contains("Notas Recebidas"));
}

// Before any live settlement only layout A deducts the table fundepec; layouts
// B and C take it from the settlements' invoices, so there is none to deduct.
TEST_F(RelatorioAcertoBanco, BeforeASettlementOnlyLayoutADeductsTheTableFundepec) {
    db->execute("UPDATE KORVA_PEC.ACERTO SET CANCELADO = 1 WHERE ID_ACERTO = 9500");
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET ALIQUOTA_FUNDEPEC = 1 WHERE CODIGO_EMPRESA = 1");
    // The state is found through the postal code of the order's property. The subquery carries :O,
    // so each statement built with it has to bind O.
    const std::string uf =
        "(SELECT CI.UF FROM KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON "
        "PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP JOIN "
        "KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE WHERE O.ID_ORDEM_COMPRA_GADO = :O)";
    // With a null state, UF = NULL would match no row in the delete and the new price would belong
    // to no state, so the test stops here instead.
    ASSERT_FALSE(one("SELECT " + uf + " FROM DUAL", {{"O", idOrdem}}).isNull());
    db->execute("DELETE FROM KORVA_PEC.PAUTA_COMPRA_GADO WHERE ID_ESPECIE_GADO = 1 AND UF = " + uf, {{"O", idOrdem}});
    db->execute(
        "INSERT INTO KORVA_PEC.PAUTA_COMPRA_GADO (ID_ESPECIE_GADO, UF, VALOR) SELECT 1, " + uf + ", 2000 FROM DUAL",
        {{"O", idOrdem}});
    layout("A");
    // 25 heads of every price row at 2000 and 1 %.
    EXPECT_EQ(PreparaRelatorioAcerto(*db, pedido()).a.fundepec, m("500"));
    for (const char* l : {"B", "C"}) {
        layout(l);
        const DadosAcerto d = PreparaRelatorioAcerto(*db, pedido());
        ASSERT_EQ(d.b.grupos.size(), 1u) << l;
        EXPECT_EQ(d.b.grupos.at(0).fundepec, Money()) << l;
        // Gross less funrural is the whole calculation here: with the settlement cancelled,
        // neither the advance nor fundeinfra is deducted.
        EXPECT_EQ(d.b.grupos.at(0).liquido, m("115573,9767") - d.b.grupos.at(0).funrural) << l;
    }
}

// The header's rancher and property are those of the first lot's pens, not the order's.
TEST_F(RelatorioAcertoBanco, TheHeaderTakesTheRancherAndPropertyOfTheLotsPens) {
    layout("A");
    const Value outraPropriedade =
        one("SELECT MIN(ID_PROPRIEDADE_RURAL) FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL <> (SELECT "
            "ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O)",
            {{"O", idOrdem}});
    ASSERT_FALSE(outraPropriedade.isNull());
    const Value outroDono =
        one("SELECT MIN(ID_ENTIDADE) FROM KORVA_VEN.ENTIDADE WHERE NOME IS NOT NULL AND ID_ENTIDADE <> (SELECT "
            "ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O)",
            {{"O", idOrdem}});
    ASSERT_FALSE(outroDono.isNull());
    // The header is reached from lot 9101 through its pen row to the receipt item and on to the
    // receipt, so all three rows are needed. The receipt carries a property and an owner that
    // differ from the order's, which tells the two sources apart.
    db->execute(
        "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
        "ID_ENTIDADE_PROPRIETARIO) VALUES (97001, :O, :P, :E)",
        {{"O", idOrdem}, {"P", outraPropriedade}, {"E", outroDono}});
    db->execute(
        "INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (97001, 97001, 1, 15)");
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
        "QUANTIDADE) VALUES (97001, 9101, 97001, 15)");
    const DadosAcerto d = PreparaRelatorioAcerto(*db, pedido());
    EXPECT_EQ(d.cabecalho.propriedade.toStdString(),
              one("SELECT DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P",
                  {{"P", outraPropriedade}})
                  .toText());
    // The pens' receipt names the lot's rancher, who is not the order's.
    EXPECT_EQ(d.cabecalho.pecuarista.toStdString(),
              one("SELECT NOME FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :E", {{"E", outroDono}}).toText());
    EXPECT_NE(d.cabecalho.pecuarista.toStdString(), "João Batista Moreira");
}

TEST_F(RelatorioAcertoBanco, LayoutAFiguresAndItsPrint) {
    layout("A");
    const DadosAcerto d = PreparaRelatorioAcerto(*db, pedido());
    ASSERT_EQ(d.layout, LayoutAcerto::A);
    EXPECT_EQ(d.a.totalGeral, m("115573,9767"));
    EXPECT_EQ(d.a.irrf, m("100"));
    EXPECT_EQ(d.a.csll, m("50"));
    EXPECT_EQ(d.a.despesas, m("300"));
    // round(115573,9767 − 300 − 10000 − 1733,65 − 100 − 50, 2) − 92 − 23.
    EXPECT_EQ(d.a.liquido, m("103275,33"));
    const QString t = imprime(d, "acerto_a");
    contem(t, {"Ordem Compra:", "Assessor Pecuário:", "Totais", "Despesas", "Adiantamento", "IRRF", "CSLL", "Funrural",
               "Fundepec", "Fundeinfra", "103.275,33", "Vencimento(s):", "MORVELAN Software", "Emissão:"});
    // Brazil hides the currency line; without the bonus programme no "Total Geral" caption.
    EXPECT_FALSE(t.contains("Moneda:"));
    EXPECT_FALSE(t.contains("Total Geral"));
    db->execute("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 595");
    EXPECT_TRUE(imprime(PreparaRelatorioAcerto(*db, pedido()), "acerto_a_moeda").contains("Moneda:"));
}

TEST_F(RelatorioAcertoBanco, LayoutAShowsTheRanchersAccountsInTheHeaderOrTheSettlementsAfterTheRemarks) {
    layout("A");
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTA_BANCARIA_FAVORECIDO = 1");
    // Clearing the table leaves the two accounts inserted next as the rancher's whole list, so the
    // account numbers found in the text can only come from them.
    db->execute("DELETE FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE");
    for (const auto& [id, conta] : {std::pair{97001, "11111"}, std::pair{97002, "22222"}})
        db->execute(
            "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
            "AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, NOME, TIPO_CONTA, CNPJ_CPF_FAVORECIDO) SELECT :I, "
            "ID_ENTIDADE_PROPRIETARIO, 341, '0456', '7', :C, '9', 'JOAO FAVORECIDO', 1, '123.456.789-09' FROM "
            "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"I", id}, {"C", conta}, {"O", idOrdem}});
    auto texto = [&](bool cabecalho, const QString& nome) {
        return imprime(PreparaRelatorioAcerto(*db, pedido()), nome, cabecalho);
    };
    // No account chosen for the settlement: all the rancher's, after the remarks.
    QString t = texto(false, "todas");
    contem(t, {"Favorecido", "CNPJ/CPF", "11111", "22222", "Corrente", "JOAO FAVORECIDO"});
    EXPECT_FALSE(t.contains("CONTAS BANCÁRIAS"));
    // The choice is stored by order, not by settlement; once one account is chosen, the other
    // drops out of the list after the remarks.
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO_CONTA_BANCARIA (ID_ACERTO_CONTA_BANCARIA, ID_ORDEM_COMPRA_GADO, "
        "ID_CONTA_CORRENTE_ENTIDADE) VALUES (97001, :O, 97002)",
        {{"O", idOrdem}});
    t = texto(false, "escolhida");
    EXPECT_TRUE(t.contains("22222"));
    EXPECT_FALSE(t.contains("11111"));
    // Asked for in the header: every account there, none after the remarks.
    t = texto(true, "cabecalho");
    contem(t, {"CONTAS BANCÁRIAS", "Conta Corrente:", "11111-9", "22222-9", "0456-7"});
    // The search is case-sensitive: it looks for the caption and does not match the holder's name,
    // which is in capitals.
    EXPECT_FALSE(t.contains("Favorecido"));
}

TEST_F(RelatorioAcertoBanco, SummariesByQualityAndAgeAndTheLotsFoetusWeighings) {
    layout("B");
    // Two carcasses of four teeth (ID 2) and one of two teeth (ID 1), youngest first.
    const struct {
        int id, idade;
        double peso1, peso2;
    } carcacas[] = {{97001, 2, 150, 151}, {97002, 2, 140, 141}, {97003, 1, 120, 121}};
    for (const auto& c : carcacas) {
        db->execute(
            "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2) VALUES (:I, "
            "9101, :P1, :P2)",
            {{"I", c.id}, {"P1", c.peso1}, {"P2", c.peso2}});
        db->execute(
            "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, ID_IDADE) VALUES (:I, :I, "
            ":A)",
            {{"I", c.id}, {"A", c.idade}});
    }
    // A reversed foetus weighing stays out.
    for (const auto& [id, estornado] : {std::pair{97001, 0}, std::pair{97002, 1}})
        db->execute(
            "INSERT INTO KORVA_PEC.PESAGEM_FETO (ID_PESAGEM_FETO, ID_LOTE_ABATE, SEQUENCIA_CARCACA, PESO, TARA, "
            "ESTORNADO) VALUES (:I, 9101, 12, 8.25, 0.5, :E)",
            {{"I", id}, {"E", estornado}});
    const DadosAcerto d = PreparaRelatorioAcerto(*db, pedido());
    ASSERT_EQ(d.idade.size(), 2u);
    EXPECT_EQ(d.idade[0].idade, QStringLiteral("Dois dentes"));
    EXPECT_EQ(d.idade[1].cabecas, m("2"));
    // Both weights of each carcass count: 150 + 151 + 140 + 141 = 582 kg. Over 2 heads that is 291
    // kg each, and at 15 kg to the arroba 19,4.
    EXPECT_EQ(d.idade[1].peso, m("582"));
    EXPECT_EQ(d.idade[1].mediaKg, m("291"));
    EXPECT_EQ(d.idade[1].mediaArroba, m("19,4"));
    // Foetus weighings are kept by lot id even on a single statement, while the quality summary
    // uses the statement's key 0.
    ASSERT_EQ(d.fetos.at(9101).size(), 1u);
    // PESO is the net weight, so the gross is 8,25 plus the tare of 0,5.
    EXPECT_EQ(d.fetos.at(9101)[0].bruto, m("8,75"));
    ASSERT_EQ(d.qualidade.at(0).size(), 1u);
    EXPECT_EQ(d.qualidade.at(0)[0].percentual, m("100"));
    contem(imprime(d, "resumos"), {"Resumo por Idade do Animal", "Dois dentes", "Quatro dentes", "291,00",
                                   "Pesagem Feto", "8,250", "8,750", "0,500"});
}

TEST_F(RelatorioAcertoBanco, AContractOrderAlwaysUsesTheContractLayout) {
    layout("A");
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_CONTRATO_MP = 7, VALOR_BASE_MACHO = 300, "
        "PERCENTUAL_ACRESCIMO_FUNRURAL = 2, AJUSTE_MACHO_PRAZO = 5, TIPO_AJUSTE_MACHO_PRAZO = 'V' WHERE "
        "ID_ORDEM_COMPRA_GADO = :O",
        {{"O", idOrdem}});
    auto p = pedido();
    // The request says that the order has a contract; company layout A stays set to show that it
    // is overruled.
    p.possuiContrato = true;
    const DadosAcerto d = PreparaRelatorioAcerto(*db, p);
    ASSERT_EQ(d.layout, LayoutAcerto::Contrato);
    ASSERT_FALSE(d.b.linhas.empty());
    // 300 raised by 2 % is 306, and the fixed 5 added after that gives 311; adding the 5 first
    // would give 311,1.
    EXPECT_EQ(d.b.linhas.front().valorBase, m("311"));
    const QString t = imprime(d, "acerto_contrato");
    contem(t, {"Faixa de", "Valor Base", "Negociado", "Valor Acerto", "Médias (@): Valor Base"});
}

TEST_F(RelatorioAcertoBanco, LayoutChoiceAndTheLotsOfTheCurrentLotsSettlement) {
    // A contract wins over the company's letter. The " b" case shows that a blank in front and
    // lower case are accepted; B and C share one layout, and an unknown or empty letter gives
    // Nenhum.
    struct Caso {
        bool contrato;
        const char* layout;
        LayoutAcerto esperado;
    } casos[] = {{true, "A", LayoutAcerto::Contrato}, {false, "A", LayoutAcerto::A},
                 {false, " b", LayoutAcerto::B},      {false, "C", LayoutAcerto::B},
                 {false, "X", LayoutAcerto::Nenhum},  {false, "", LayoutAcerto::Nenhum}};
    for (const auto& c : casos) EXPECT_EQ(acerto::EscolheLayout(c.contrato, c.layout), c.esperado) << c.layout;

    // Settlement 9500 is closed ("C"): only the lot itself.
    EXPECT_EQ(acerto::LotesDoAcerto(*db, 9102), std::vector<double>{9102});
    db->execute("UPDATE KORVA_PEC.ACERTO SET SITUACAO_ACERTO = 'A' WHERE ID_ACERTO = 9500");
    EXPECT_EQ(acerto::LotesDoAcerto(*db, 9102), (std::vector<double>{9101, 9102}));
    // An unknown company layout has no report.
    layout("X");
    RelatorioAcerto r(PreparaRelatorioAcerto(*db, pedido()));
    EXPECT_EQ(r.relatorio(), nullptr);
}

}  // namespace
}  // namespace korva::purchase::teste

namespace korva::purchase::teste {
namespace {

// Built on OrdemCompraTeste, so it reads the settled demo orders and not the one that AcertoTeste
// supplies.
class AcertoDemo : public OrdemCompraTeste {};

TEST_F(AcertoDemo, EverySettledDemoOrderHasAStatementWithItsFunruralAndProducerInvoice) {
    // Holds one entry per live settlement, not per order. The figures are read for the whole
    // order, so the funrural comparison expects each demo order to have a single live settlement.
    std::vector<std::pair<double, double>> ordens;  // order, settled funrural
    auto q = db->query(
        "SELECT A.ID_ORDEM_COMPRA_GADO, A.VALOR_FUNRURAL FROM KORVA_PEC.ACERTO A WHERE A.CANCELADO = 0 ORDER BY 1");
    while (q.next()) ordens.emplace_back(q.value(0).toDouble(), q.value(1).toDouble());
    // The rows are collected and the query closed first, because the loop below runs queries of
    // its own on the same database object.
    q.close();
    ASSERT_FALSE(ordens.empty());
    for (const auto& [ordem, funrural] : ordens) {
        acerto::PedidoRelatorio p;
        p.ordem = ordem;
        p.filtraLote = false;
        const acerto::DadosAcerto d = acerto::PreparaRelatorioAcerto(*db, p);
        ASSERT_NE(d.layout, acerto::LayoutAcerto::Nenhum) << ordem;
        // Layout A keeps its totals in a, the others in b. Reading the funrural with at(0) needs
        // the single statement and throws if the groups are keyed by lot.
        const Money bruto = d.layout == acerto::LayoutAcerto::A ? d.a.totalGeral : d.b.brutoOrdem;
        const Money f = d.layout == acerto::LayoutAcerto::A ? d.a.funrural : d.b.grupos.at(0).funrural;
        EXPECT_GT(bruto, Money()) << ordem;
        EXPECT_EQ(f, Money::fromDouble(funrural)) << ordem;
        EXPECT_GT(d.notas.valorNotas, Money()) << ordem;
        EXPECT_FALSE(d.cabecalho.emailsPecuarista.isEmpty()) << ordem;
        acerto::RelatorioAcerto r(d);
        // An unknown layout has no report, so the check against Nenhum has to come before this
        // dereference.
        const auto doc = korva::report::layout(*r.relatorio());
        EXPECT_GE(doc.pageCount(), 1);
        if (qEnvironmentVariableIsSet("KORVA_KEEP_PDF"))
            korva::report::writePdf(doc,
                                    qEnvironmentVariable("KORVA_KEEP_PDF") + QStringLiteral("/demo_%1.pdf").arg(ordem));
    }
}

}  // namespace
}  // namespace korva::purchase::teste
