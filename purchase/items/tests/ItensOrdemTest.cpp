// The item dataset of an order without its window: the price situation read
// from the quotas, releases, origination table and negotiated prices of the
// database, the discount tables following the species, the closed-lot check
// and the totals with the instalments.
#include <gtest/gtest.h>

#include "frame/Excecoes.h"
#include "purchase/Ganchos.h"
#include "purchase/items/ItensOrdem.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Works on the items dataset of a pending order with exactly one item, of species 1. The order's
// row is kept in edit mode, because the dataset writes totals into it and reads the price table
// from it.
class ItensOrdemTeste : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        busca();
        id = ordem("PE", 2);
        vaiPara(id);
        tabela->Edit();
        // Built after the order has been found and put into editing, since it takes its order from
        // the session when it opens.
        itens = std::make_unique<ItensOrdem>(*sessao);
        itens->Abre();
        ASSERT_EQ(itens->Q_Item_Ordem_Compra_Gado.RecordCount(), 1);
        uf = tabela->FieldByName("UF").Value();
    }
    void TearDown() override {
        // Removed first: the recorder one test installs points at a list local to that test, which
        // no longer exists here. The dataset goes next, before the session it was built on.
        InstalaTabelasDescontoItem(nullptr);
        itens.reset();
        OrdemCompraTeste::TearDown();
    }
    // `sets` goes into the statement as it stands, so it has to be a complete SET list with its
    // own quotes.
    void parametros(const std::string& sets) {
        db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET " + sets + " WHERE CODIGO_EMPRESA = 1");
    }
    // Posts the order's item with this price and form; the situation, or "!" and the message when refused.
    QString posta(double preco, const char* forma) {
        auto& i = itens->Q_Item_Ordem_Compra_Gado;
        i.Edit();
        i.FieldByName("Valor Arroba").SetValue(preco);
        i.FieldByName("FORMA_PAGAMENTO").SetValue(forma);
        // Drops earlier messages so that a refusal reports the one raised by this Post.
        ui.calls.clear();
        QString r;
        try {
            i.Post();
            r = i.FieldByName("SITUACAO").Value().toQString() + " " +
                i.FieldByName("DESCRICAO_SITUACAO").Value().toQString();
        } catch (const korva::Abort&) {
            // A refused Post leaves the dataset in edit mode; Cancel brings it back so that the
            // next case can start.
            r = "! " + ui.lastMessage();
            i.Cancel();
        }
        // The posted change is only held in the dataset, and dropping it here gives each case the
        // same stored item to start from.
        i.CancelUpdates();
        return r;
    }
    // One number serves both the quota and its single line. The line is for the order's own state,
    // as a quota is kept per species and state.
    void cota(int idCota, const Value& data, int especie, double avista, double aprazo) {
        db->execute(
            "INSERT INTO KORVA_PEC.COTA_COMPRA_GADO (ID_COTA_COMPRA_GADO, CODIGO_EMPRESA, DATA) VALUES (:I, 1, :D)",
            {{"I", idCota}, {"D", data}});
        db->execute(
            "INSERT INTO KORVA_PEC.ITEM_COTA_COMPRA_GADO (ID_ITEM_COTA_COMPRA_GADO, ID_COTA_COMPRA_GADO, "
            "ID_ESPECIE_GADO, UF, PRECO_AVISTA, PRECO_APRAZO) VALUES (:I, :I, :E, :UF, :V, :P)",
            {{"I", idCota}, {"E", especie}, {"UF", uf}, {"V", avista}, {"P", aprazo}});
    }
    // Releases species 1 of this order up to `valor`, for one payment form and for the same day as
    // the quotas, dia(2).
    void liberacao(int idLib, const char* forma, double valor) {
        db->execute(
            "INSERT INTO KORVA_PEC.LIBERACAO_COTA (ID_LIBERACAO_COTA, CODIGO_EMPRESA, ID_ORDEM_COMPRA_GADO, "
            "ID_ESPECIE_GADO, FORMA_PAGAMENTO, DATA_VENCIMENTO, VALOR_ARROBA_LIBERADO) VALUES (:I, 1, :O, 1, :F, :D, "
            ":V)",
            {{"I", idLib}, {"O", static_cast<long long>(id)}, {"F", forma}, {"D", dia(2)}, {"V", valor}});
    }

    qint64 id = 0;
    Value uf;
    std::unique_ptr<ItensOrdem> itens;
};

TEST_F(ItensOrdemTeste, QuotaSituationReadsTheLatestQuotaOfTheDayAndTheReleaseOfTheItemsForm) {
    parametros("VALIDAR_COTA_OC = 1");
    cota(1, dia(2), 1, 280, 290);
    cota(2, dia(2), 1, 300, 310);   // the latest quota of the slaughter day counts
    cota(3, dia(-7), 1, 200, 200);  // the quota of the order's date, when the parameter says so
    // Method 'G' refuses a price above the quota, 'F' stores it as waiting. A release counts just
    // for its own form: with 320 released for cash, 310 in cash passes, yet 311 on term is still
    // held against the 310 quota. In the last row the quota of the order's date, 200, applies, so
    // 250 has to wait although it is below 300.
    struct Caso {
        const char* metodo;
        const char* forma;
        double preco;
        int liberacao;  // 0 none, 1 cash 320, 2 term 330
        bool dataDigitacao;
        const char* esperado;
    } casos[] = {
        {"G", "VI", 300, 0, false, "O Ok"},
        {"G", "VI", 300.01, 0, false, "! Valor ultrapassa a Cota! O Valor à Vista permitido é 300,00"},
        {"G", "PR", 310.01, 0, false, "! Valor ultrapassa a Cota! O Valor à Prazo permitido é 310,00"},
        {"G", "VI", 310, 1, false, "L Liberado"},
        {"G", "PR", 311, 1, false, "! Valor ultrapassa a Cota! O Valor à Prazo permitido é 310,00"},
        {"G", "PR", 330, 2, false, "L Liberado"},
        {"F", "VI", 299.99, 0, false, "O Ok"},
        {"F", "VI", 300.01, 0, false, "A Ag. Liberação"},
        {"F", "VI", 300.01, 1, false, "L Liberado"},
        {"F", "VI", 250, 0, true, "A Ag. Liberação"},
    };
    for (const auto& c : casos) {
        // Each case sees only the release it names, none left from the case before.
        db->execute("DELETE FROM KORVA_PEC.LIBERACAO_COTA");
        if (c.liberacao == 1) liberacao(1, "VI", 320);
        if (c.liberacao == 2) liberacao(2, "PR", 330);
        parametros(std::string("VALIDAR_COTA_METODO = '") + c.metodo +
                   "', COTA_ABATE_DATA_DIGITACAO = " + (c.dataDigitacao ? "1" : "0"));
        EXPECT_EQ(posta(c.preco, c.forma), QString::fromUtf8(c.esperado))
            << c.metodo << " " << c.forma << " " << c.preco << " " << c.liberacao;
    }
    // No quota for the day.
    db->execute("DELETE FROM KORVA_PEC.ITEM_COTA_COMPRA_GADO");
    parametros("VALIDAR_COTA_METODO = 'G', COTA_ABATE_DATA_DIGITACAO = 0");
    // Without a quota even a price of 1 is refused under 'G', and under 'F' it waits for release.
    EXPECT_EQ(posta(1, "VI"), "! Não existe Cota para esta data! ");
    parametros("VALIDAR_COTA_METODO = 'F'");
    EXPECT_EQ(posta(1, "VI"), "A Ag. Liberação");
}

TEST_F(ItensOrdemTeste, OriginationAndNegotiatedPricesGiveTheMarginSituation) {
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO (ID_PRECO_ORIGINACAO, CODIGO_EMPRESA, DATA_INICIO, DATA_FIM, "
        "DESCRICAO) VALUES (77, 1, :D, :D, 'Tabela Maio')",
        {{"D", dia(0)}});
    // Set in the order's row without saving: the price check takes the table's number from the row
    // being edited.
    tabela->FieldByName("ID_PRECO_ORIGINACAO").SetValue(77);
    parametros("VALIDAR_COTA_OC = 2, INFORMAR_PRECO_TABELA_OC = 0");
    EXPECT_EQ(posta(300, "VI"), "! Atenção! Espécie 1-" +
                                    itens->Q_Item_Ordem_Compra_Gado.FieldByName("Espécie do Gado").Value().toQString() +
                                    " não localizada na Tabela de Preço Originação 77 - Tabela Maio");
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM (ID_PRECO_ORIGINACAO_ITEM, ID_PRECO_ORIGINACAO, "
        "ID_ESPECIE_GADO, VALOR_BASE, VALOR_MARGEM_NEGOCIACAO) VALUES (501, 77, 1, 300, 10)");
    EXPECT_EQ(posta(300, "VI"), "PO Preço Ok");
    // 310 is exactly 300 + 10, so the limit itself still counts as within the margin. One cent
    // more is "AM", which is stored and not refused.
    EXPECT_EQ(posta(310, "VI"), "DM Preço Dentro da Margem");
    EXPECT_EQ(posta(310.01, "VI"), "AM Preço Acima da Margem");

    parametros("INFORMAR_PRECO_TABELA_OC = 1");
    // The table does hold species 1 by now, but with this parameter the order needs a negotiated
    // row of its own.
    EXPECT_EQ(posta(300, "VI"), "! Atenção! Espécie não informada em \"Preços Negociados\"");
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC (ID_PRECO_ORIGINACAO_ITEM_OC, ID_ORDEM_COMPRA_GADO, "
        "ID_PRECO_ORIGINACAO_ITEM, VALOR_TABELA, VALOR_NEGOCIADO) VALUES (1, :O, 501, 290, 295)",
        {{"O", static_cast<long long>(id)}});
    // The same 300 was "PO" against the table's base. The order's row has 290 and 295, so 300 is
    // now above both and still within 10 of each.
    EXPECT_EQ(posta(300, "VI"), "DM Preço Dentro da Margem");
    EXPECT_EQ(itens->NegociacaoEspecie(1)->negociado, Money::fromUnits(295));
}

TEST_F(ItensOrdemTeste, DiscountTablesFollowTheSpeciesOnlyForItemsThatPass) {
    // Notes the first two arguments of each call; the second one is the species. The list belongs
    // to the test, the recorder only points to it.
    struct Registro : TabelasDescontoItem {
        QStringList* chamadas;
        void Inclui(double e, double esp, double) override { *chamadas << QString("I %1 %2").arg(e).arg(esp); }
        void Exclui(double e, double esp, double, double) override { *chamadas << QString("E %1 %2").arg(e).arg(esp); }
    };
    QStringList chamadas;
    auto r = std::make_unique<Registro>();
    r->chamadas = &chamadas;
    InstalaTabelasDescontoItem(std::move(r));
    parametros("CONTROLE_DESCONTO = 1");
    auto& i = itens->Q_Item_Ordem_Compra_Gado;
    // The species changes from 1 to 2: the old tables go, the new ones come.
    i.Edit();
    i.FieldByName("Código").SetValue(2);
    i.Post();
    i.ApplyUpdates();
    // The order matters: the tables of species 1 are removed before those of species 2 are added.
    EXPECT_EQ(chamadas, QStringList({"E 1 1", "I 1 2"}));
    // A refused new item (species 2 again) touches nothing.
    chamadas.clear();
    i.Append();
    for (const auto& [campo, valor] :
         {std::pair{"CODIGO_RACA", Value("NEL")}, std::pair{"Código", Value(2)}, std::pair{"Quantidade", Value(5)},
          std::pair{"Média de Peso", Value(17)}, std::pair{"Valor Arroba", Value(300)}})
        i.FieldByName(campo).SetValue(valor);
    // The item changed above now holds species 2, so this one is a duplicate. The refused Post
    // leaves the new row open, which is why correcting the species and posting again is enough.
    EXPECT_THROW(i.Post(), korva::Abort);
    EXPECT_EQ(ui.lastMessage(), "Atenção: A espécie informada já foi cadastrada para esta ordem de compra.");
    EXPECT_TRUE(chamadas.isEmpty());
    i.FieldByName("Código").SetValue(3);
    i.Post();
    EXPECT_EQ(chamadas, QStringList({"I 1 3"}));
    EXPECT_EQ(i.FieldByName("FORMA_PAGAMENTO").Value().toQString(), "VI");
    chamadas.clear();
    i.Delete();
    EXPECT_EQ(chamadas, QStringList({"E 1 3"}));
}

TEST_F(ItensOrdemTeste, AClosedLotStopsItemChangesUnderTheNegotiatedSpeciesControl) {
    db->execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = :D, USUARIO_ENCERRAMENTO = 'ANA' WHERE "
        "ID_ORDEM_COMPRA_GADO = :O",
        {{"D", dia(0)}, {"O", static_cast<long long>(id)}});
    // The update above touches nothing when the order has no lot, so one is added here and a
    // closed lot exists either way.
    if (one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", static_cast<long long>(id)}})
            .toInt() == 0)
        db->execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA_ENCERRAMENTO, "
            "USUARIO_ENCERRAMENTO) VALUES (99001, :O, :D, 'ANA')",
            {{"D", dia(0)}, {"O", static_cast<long long>(id)}});
    // The lot is closed already, but the check lets changes through until the parameter is
    // switched on.
    EXPECT_TRUE(itens->validarLoteEncerradoComNegociacaoOC());
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET VALIDAR_ESPECIE_NEGOCIADA_OC = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_FALSE(itens->validarLoteEncerradoComNegociacaoOC());
    EXPECT_EQ(ui.lastMessage(), "Atenção!! O Lote já foi encerrado.");
}

TEST_F(ItensOrdemTeste, TotalsGoIntoTheOrderRowAndTheInstalmentsFollowTheNewTotal) {
    db->execute(
        "UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET QUANTIDADE = 10, PESO_MEDIO = 18, VALOR_ARROBA = 300 WHERE "
        "ID_ORDEM_COMPRA_GADO = :O",
        {{"O", static_cast<long long>(id)}});
    const TotaisOrdem t = itens->CalculaTotais();
    // 10 heads × 18 × 300 = 54000. The figures were changed by SQL beside the open dataset, so the
    // total has to come from what is stored.
    EXPECT_EQ(t.valorTotal, Money::fromUnits(54000));
    EXPECT_EQ(tabela->FieldByName("Valor Total").AsMoney(), Money::fromUnits(54000));
    EXPECT_EQ(tabela->FieldByName("CABECA").Value().toInt(), 10);
    auto c = db->query(
        "SELECT PORCENTAGEM, VALOR_PARCELA FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", static_cast<long long>(id)}});
    int n = 0;
    while (c.next()) {
        ++n;
        // Each instalment is its percentage of the new total: one of 50 % would be 27000.
        EXPECT_DOUBLE_EQ(c.value(1).toDouble(), 54000 * c.value(0).toDouble() / 100);
    }
    // Without this an order that has no instalments would pass with nothing compared.
    EXPECT_GT(n, 0);
}

TEST_F(ItensOrdemTeste, CommissionRatesFollowTheAdviserOnlyOnAnOrderUnderModification) {
    const auto taxa = [&] {
        return one("SELECT ALIQUOTA_COMISSAO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", static_cast<long long>(id)}})
            .toDouble();
    };
    const double antes = taxa();
    db->execute("UPDATE KORVA_PEC.TIPO_COMISSAO_ESPECIE SET ALIQUOTA_COMISSAO = 3.5 WHERE ID_ESPECIE_GADO = 1");
    // Carries the adviser whose rates were last applied from call to call; 0 means none yet. A
    // call that changes nothing leaves it at 0, so a later one can still apply the rates.
    int anterior = 0;
    // A pending order keeps its rates.
    itens->AtualizaComissaoItens(anterior);
    EXPECT_EQ(taxa(), antes);
    EXPECT_EQ(anterior, 0);
    EXPECT_EQ(itens->comissao.utiliza, 1);
    // Under modification the new adviser's rates are stored, once per adviser.
    tabela->FieldByName("Situação").SetValue("FE");
    tabela->FieldByName("ID_MODIFICA_OC").SetValue(5);
    itens->AtualizaComissaoItens(anterior);
    EXPECT_EQ(taxa(), 3.5);
    EXPECT_EQ(anterior, tabela->FieldByName("Código Assessor").Value().toInt());
    db->execute("UPDATE KORVA_PEC.TIPO_COMISSAO_ESPECIE SET ALIQUOTA_COMISSAO = 4 WHERE ID_ESPECIE_GADO = 1");
    itens->AtualizaComissaoItens(anterior);
    // The stored rate stays at 3.5 although the type now says 4, because the adviser is the one
    // already noted. Setting the variable back to 0 makes the next call work again.
    EXPECT_EQ(taxa(), 3.5);
    // A type that is not a percentage per species gives 0; a missing rate names the type.
    db->execute("UPDATE KORVA_PEC.TIPO_COMISSAO SET TIPO_VALOR_PERCENTUAL = NULL");
    anterior = 0;
    itens->AtualizaComissaoItens(anterior);
    EXPECT_EQ(itens->comissao.utiliza, 0);
    EXPECT_EQ(taxa(), 0);
    db->execute("UPDATE KORVA_PEC.TIPO_COMISSAO SET TIPO_VALOR_PERCENTUAL = 'E'");
    db->execute("DELETE FROM KORVA_PEC.TIPO_COMISSAO_ESPECIE WHERE ID_ESPECIE_GADO = 1");
    anterior = 0;
    try {
        // Caught by hand and not with EXPECT_THROW because the text of the error is checked too:
        // it has to end with the commission type's number.
        itens->AtualizaComissaoItens(anterior);
        ADD_FAILURE() << "a missing rate must stop the refresh";
    } catch (const korva::frame::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith("Tipo de Comissão [1]")) << e.what();
    }
    // The failed refresh must not leave an item open for editing, and the rate stays at the 0
    // stored by the step before.
    EXPECT_EQ(itens->Q_Item_Ordem_Compra_Gado.State(), db::DatasetState::Browse);
    EXPECT_EQ(taxa(), 0);
}

}  // namespace
}  // namespace korva::purchase::teste
