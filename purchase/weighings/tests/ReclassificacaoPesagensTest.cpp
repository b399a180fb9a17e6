/*
 * Checks the rules behind the reclassification window by calling its functions directly, without
 * any window. The fixture gives the weighed lot one light weighing and one with a slaughter
 * record; the tests of listing, confirming and closing load its rows with
 * AbrePesagensReclassificacao and hand them to GravaReclassificacao or EncerraLote. Results are
 * read back from the database, not from the loaded rows, so a change that was never stored shows
 * up. The dead-animal checks work on the same lot, while the cell checks need no database.
 */
#include <gtest/gtest.h>

#include "frame/Excecoes.h"
#include "purchase/weighings/MortosLote.h"
#include "purchase/weighings/ReclassificacaoPesagens.h"
#include "purchase/weighings/tests/PesagensTeste.h"

namespace korva::purchase::weighings::teste {
namespace {

using db::Value;
using korva::ui::Button;

class Reclassificacao : public PesagensTeste {
protected:
    // The base set-up comes first because it finds the lot. The ids are then read in ascending
    // order, so ids[0] is the lowest, and the tests name weighings by that position.
    void SetUp() override {
        PesagensTeste::SetUp();
        ids.clear();
        db::Cursor c = db->query(
            "SELECT ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L ORDER BY "
            "ID_CARCACA_PESAGEM",
            {{"L", id(loteBalanca)}});
        while (c.next()) ids.push_back(c.value(0).toInt());
        // The tests reach up to ids[3]. googletest does not run a test's body after a fatal
        // failure in SetUp, so a smaller lot stops here instead of reading past the end.
        ASSERT_GE(ids.size(), 4u);
        // The second weighing is light; the third has a slaughter record placing it first.
        db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO1 = 90, PESO2 = 89.5 WHERE ID_CARCACA_PESAGEM = :K",
                    {{"K", id(ids[1])}});
        // Sequence 0 puts this weighing ahead of the others although its id is the third; it is
        // also the one row whose slaughter record the confirmation can be seen to update.
        db->execute(
            "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE) VALUES "
            "(9501, :K, 0)",
            {{"K", id(ids[2])}});
    }
    // Column and table are put into the SQL text because a bind can carry just a value; the key is
    // bound. It serves both tables because each has ID_CARCACA_PESAGEM.
    Value campo(const char* coluna, qint64 k, const char* tabela = "CARCACA_PESAGEM") {
        return one(std::string("SELECT ") + coluna + " FROM KORVA_PEC." + tabela + " WHERE ID_CARCACA_PESAGEM = :K",
                   {{"K", id(k)}});
    }
    // A lot counts as closed when its closing date is set; it is asked of the database on each
    // call, so it also sees changes made after the rows were loaded.
    bool encerrado() {
        return !one("SELECT DATA_ENCERRAMENTO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L",
                    {{"L", id(loteBalanca)}})
                    .isNull();
    }
    std::vector<qint64> ids;
};

TEST_F(Reclassificacao, ListsTheCompleteWeighingsBySlaughterSequence) {
    // A weighing without a quality is incomplete: it drops out of the rows but still counts in
    // pesadas, hence one row less than there are ids.
    db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_QUALIDADE_CARCACA = NULL WHERE ID_CARCACA_PESAGEM = :K",
                {{"K", id(ids[3])}});
    const PesagensDoLote d = AbrePesagensReclassificacao(*db, loteBalanca);
    ASSERT_EQ(d.linhas.size(), ids.size() - 1);
    EXPECT_EQ(d.pesadas, static_cast<qint64>(ids.size()));
    EXPECT_EQ(d.codigoEmpresa, 1);
    // The expected order is ids[2] with sequence 0, ids[0] with sequence 1, then the light ids[1],
    // whose two halves add up to 90 + 89.5 = 179.5.
    EXPECT_EQ(d.linhas[0].id, ids[2]);
    EXPECT_EQ(d.linhas[0].seq, 0);
    EXPECT_EQ(d.linhas[1].id, ids[0]);
    EXPECT_EQ(d.linhas[1].seq, 1);
    EXPECT_DOUBLE_EQ(d.linhas[2].pesoTotal, 179.5);
    for (const auto& l : d.linhas) EXPECT_NE(l.id, ids[3]);
    EXPECT_TRUE(d.linhas[0].descricaoEspecie.startsWith("1-"));
}

TEST_F(Reclassificacao, ConfirmingClassesEveryWeightMirrorsTheRecordAndReleasesAndClosesTheWeighing) {
    // Both rounds run on the same lot, so the second also confirms one already closed. The round
    // without half B has to come first: its columns are checked to be null before the other round
    // fills them.
    for (bool bandaB : {false, true}) {
        SCOPED_TRACE(bandaB);
        PesagensDoLote d = AbrePesagensReclassificacao(*db, loteBalanca);
        // A reference, so the edits land in the vector handed to GravaReclassificacao; a copy
        // would leave the rows as loaded.
        auto& primeira = d.linhas[0];  // the weighing with the slaughter record
        primeira.qualidadeA = 2.0;
        primeira.tipificacaoA = 1.0;
        // Half B is filled in both rounds. With bandaB false these values are still passed on, and
        // the null checks below show that they are not stored.
        primeira.tipificacaoB = 3.0;
        primeira.qualidadeB = 1.0;
        GravaReclassificacao(*db, loteBalanca, d.codigoEmpresa, d.linhas, bandaB);
        EXPECT_FALSE(db->inTransaction());
        // Every weighing is marked, including those whose row was not edited.
        EXPECT_EQ(conta(loteBalanca, "MODIFICADO = 1"), static_cast<qint64>(ids.size()));
        // 179.5 kg falls in the class from 0 to 199.99, and the heavier ids[0] in the one from 200
        // to 400. The other company's class also covers both weights, so a search that ignored the
        // company could pick it.
        EXPECT_EQ(campo("ID_CLASSIFICACAO_PESAGEM", ids[1]).toInt(), 9101);
        EXPECT_EQ(campo("ID_CLASSIFICACAO_PESAGEM", ids[0]).toInt(), 9102);
        EXPECT_EQ(campo("ID_QUALIDADE_CARCACA", ids[2]).toInt(), 2);
        // The slaughter record receives the same quality, typification and species under its own
        // column names.
        EXPECT_EQ(campo("ID_QUALIDADE", ids[2], "REGISTRO_ABATE").toInt(), 2);
        EXPECT_EQ(campo("ID_TIPIFICACAO", ids[2], "REGISTRO_ABATE").toInt(), 1);
        EXPECT_EQ(campo("ID_ESPECIE", ids[2], "REGISTRO_ABATE").toInt(), 1);
        EXPECT_EQ(campo("ID_TIPIFICACAO_GADO_B", ids[2]).isNull(), !bandaB);
        EXPECT_EQ(campo("ID_QUALIDADE_B", ids[2], "REGISTRO_ABATE").isNull(), !bandaB);
        EXPECT_EQ(conta(loteBalanca, "LIBERADO_ENTRADA = 1"), static_cast<qint64>(ids.size()));
        EXPECT_TRUE(encerrado());
    }
}

TEST_F(Reclassificacao, AWeightBetweenTwoClassesStopsTheConfirmationAndChangesNothing) {
    // The light weighing (179.5 kg) falls between 150 and 200; the scale's others are heavier.
    db->execute("UPDATE KORVA_PEC.CLASSIFICACAO_PESAGEM SET PESO_FINAL = 150 WHERE ID_CLASSIFICACAO_PESAGEM = 9101");
    const PesagensDoLote d = AbrePesagensReclassificacao(*db, loteBalanca);
    // If nothing is thrown, FAIL ends the test; otherwise the handler checks the text and the test
    // goes on to the state of the database.
    try {
        GravaReclassificacao(*db, loteBalanca, d.codigoEmpresa, d.linhas, false);
        FAIL() << "confirmed";
    } catch (const korva::frame::Erro& e) {
        // The fixture gave all the lot's weighings species 1, so the first row's description also
        // serves for the light one that fails.
        const QString descricao = d.linhas.front().descricaoEspecie;
        EXPECT_EQ(e.mensagem().toStdString(),
                  ("Atenção! Classificação Pesagem não localizada! Espécie: " + descricao + " Peso: 179,5 Empresa: 1")
                      .toStdString());
    }
    EXPECT_FALSE(db->inTransaction());
    // The light weighing is the third row and the two before it do have a class, so a count of
    // zero shows that nothing was kept of them either.
    EXPECT_EQ(conta(loteBalanca, "MODIFICADO = 1"), 0);
    EXPECT_FALSE(encerrado());
}

TEST(ValidaCelulaTest, EmptyCellsAreRefusedHalfBOnlyWhileShown) {
    // A null mensagem marks a case in which the empty cell is accepted: half B while its columns
    // are hidden.
    const struct {
        ColunaPesagem coluna;
        bool bandaB;
        const char* mensagem;
    } casos[] = {
        {ColunaPesagem::Especie, false, "Espécie é um campo obrigatório. Por favor, verifique!"},
        {ColunaPesagem::TipificacaoA, false, "Tipificação é um campo obrigatório. Por favor, verifique!"},
        {ColunaPesagem::QualidadeA, false, "Qualidade é um campo obrigatório. Por favor, verifique!"},
        {ColunaPesagem::Classe, false, "Classificação da Pesagem é um campo obrigatório. Por favor, verifique!"},
        {ColunaPesagem::TipificacaoB, true, "Tipificação é campo obrigatório. Por favor, verifique!"},
        {ColunaPesagem::QualidadeB, true, "Qualidade é um campo obrigatório. Por favor, verifique!"},
        {ColunaPesagem::TipificacaoB, false, nullptr},
        {ColunaPesagem::QualidadeB, false, nullptr},
    };
    for (const auto& c : casos) {
        const auto r = ValidaCelula(c.coluna, Value(), c.bandaB);
        if (c.mensagem)
            EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.mensagem));
        else
            EXPECT_FALSE(r);
        // A filled cell passes in every case, so a refusal comes from the missing value and not
        // from the column.
        EXPECT_FALSE(ValidaCelula(c.coluna, Value(3.0), c.bandaB));
        EXPECT_EQ(ValidaCelula(c.coluna, Value(std::string("")), c.bandaB).has_value(), c.mensagem != nullptr);
    }
}

TEST_F(Reclassificacao, ClosingAsksRefusesAClosedLotAndWaitsForTheDeadAnimalsWhenAsked) {
    const PesagensDoLote d = AbrePesagensReclassificacao(*db, loteBalanca);
    int mortosPedidos = 0;
    bool mortosConfirmados = false;
    // Takes the place of the dead-animal window: it counts how often it is asked and answers that
    // the counts were not confirmed.
    const auto mortos = [&] {
        ++mortosPedidos;
        return mortosConfirmados;
    };
    // After a No the dead animals are not asked for; the count of 1 after the next call proves it.
    ui.answer(Button::No);
    EXPECT_FALSE(EncerraLote(*db, loteBalanca, d, mortos));
    EXPECT_EQ(ui.lastMessage(), "Deseja Encerrar o Lote?");

    // The demo company asks for the dead animals: not stored, not closed.
    ui.answer(Button::Yes);
    EXPECT_FALSE(EncerraLote(*db, loteBalanca, d, mortos));
    EXPECT_EQ(mortosPedidos, 1);
    EXPECT_FALSE(encerrado());

    // With the parameter off the callback is skipped: the count stays at 1 and the lot closes
    // although the callback would have refused.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET INFORMAR_ANIMAIS_MORTOS = 0 WHERE CODIGO_EMPRESA = 1");
    ui.answer(Button::Yes);
    EXPECT_TRUE(EncerraLote(*db, loteBalanca, d, mortos));
    EXPECT_EQ(mortosPedidos, 1);
    EXPECT_TRUE(encerrado());
    // One message for each of the three calls so far, the question itself; a successful closing
    // adds none.
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 3);

    // The rows were loaded while the lot was open, so the refusal has to come from the lot's
    // present state in the database.
    ui.answer(Button::Yes);
    EXPECT_FALSE(EncerraLote(*db, loteBalanca, d, mortos));
    EXPECT_EQ(ui.lastMessage(), "Atenção!\rEste Lote já foi encerrado.");
    EXPECT_EQ(ui.calls.back().caption, "Atenção");
    EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Warning);
}

TEST_F(Reclassificacao, DeadAnimalCountsAreCheckedAgainstTheWeighingsAndTheReceipt) {
    // Two weighings in the pens' sequestration, one dead in transit.
    db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_TIPIFICACAO_GADO = 61 WHERE ID_CARCACA_PESAGEM IN (:A, :B)",
                {{"A", id(ids[0])}, {"B", id(ids[1])}});
    db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_TIPIFICACAO_GADO = 60 WHERE ID_CARCACA_PESAGEM = :A",
                {{"A", id(ids[2])}});
    // Received means dead plus live animals over the lot's pens. NVL is needed because adding a
    // null gives null, and SUM would then skip that pen altogether.
    const qint64 recebida =
        one("SELECT SUM(NVL(QUANTIDADE_MORTO, 0) + NVL(QUANTIDADE, 0)) FROM KORVA_PEC.LOTE_ABATE_CURRAL WHERE "
            "ID_LOTE_ABATE = :L",
            {{"L", id(loteBalanca)}})
            .toInt();
    const QString excesso = QStringLiteral(
                                "\"Operação não permitida! Quantidade de animais Pesadas(%1) ultrapassou a "
                                "quantidade Recebida(%2)!")
                                .arg(recebida + 2)
                                .arg(recebida);
    // Each case changes one thing from the first, which matches the lot: one dead in transit, two
    // in sequestration and no more weighed than received. The parameters are the transit
    // typification, then the sequestration one.
    const struct {
        const char* caso;
        const char* parametros;
        qint64 viagem, sequestro, pesadas;
        QString mensagem;
    } casos[] = {
        {"passes", "60, 61", 1, 2, recebida, QString()},
        {"no transit typification", "NULL, 61", 1, 2, recebida,
         "Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem nos Parametros de Compra Gado! "
         "Verifique!"},
        {"no pens typification", "60, 0", 1, 2, recebida,
         "Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro nos Parametros de Compra Gado! "
         "Verifique!"},
        {"sequestration differs", "60, 61", 1, 3, recebida,
         "\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens cadastradas para este "
         "Lote! Verifique!"},
        {"transit differs", "60, 61", 0, 2, recebida,
         "\"Atenção! A quantidade de animais mortos em Viagem não confere com as pesagens cadastradas para este Lote! "
         "Verifique!"},
        {"more weighed than received", "60, 61", 1, 2, recebida + 2, excesso},
    };
    for (const auto& c : casos) {
        const QString p = QString::fromUtf8(c.parametros);
        // Both parameters are written in each round, so no case depends on the one before. "NULL,
        // 61" is split at the comma into NULL and 61; a null and a 0 both count as no
        // typification.
        db->execute(("UPDATE KORVA_PEC.PARAMETROS SET TIPIFICACAO_MORTOS = " + p.section(',', 0, 0) +
                     ", TIPIFICACAO_SEQUESTRO = " + p.section(',', 1, 1) + " WHERE CODIGO_EMPRESA = 1")
                        .toStdString());
        MortosLote m{loteBalanca, c.viagem, c.sequestro, 1, c.pesadas};
        // No refusal becomes a null QString, which equals the text expected by the case that
        // passes; the case's name is printed on a mismatch.
        EXPECT_EQ(ValidaMortos(*db, m).value_or(QString()), c.mensagem) << c.caso;
    }
}

}  // namespace
}  // namespace korva::purchase::weighings::teste
