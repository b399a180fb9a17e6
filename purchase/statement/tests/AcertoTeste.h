/*
 * Rebuilds an existing order in the database with fixed figures, so that statement tests can
 * compare exact amounts. SetUp empties the order of its own lots, settlements and producer
 * invoices, then inserts the lots before their prices and the settlement before the rows that link
 * it to lots and notes. A test asks for the statement with pedido(), may switch the company's
 * layout with layout() and reads a rendered file back through textoPdf(). Derived fixtures call
 * this SetUp first and build on idOrdem.
 */
#pragma once
// The demo database with one order of company 1 rebuilt as a small settled
// order: lots 9101 (two price rows, 15 heads) and 9102 (one row, 8 heads)
// in settlement 9500 (funrural 1733,65 at 1,5 %, advance 10000, expenses
// 300), a goods-receipt note with IRRF, CSLL and the levy table values.
#include <QProcess>

#include "purchase/statement/ConsultasAcerto.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {

class AcertoTeste : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        // The order needs an owner because the e-mail tests write to that entity's address.
        idOrdem = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = 1 "
                      "AND ID_ENTIDADE_PROPRIETARIO IS NOT NULL")
                      .toInt();
        const db::Params o{{"O", idOrdem}};
        // Dead weight matches the 'M' rows that preco() writes, and clearing the contract keeps
        // the order off the contract report.
        db->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'AC', PESO_MORTO = 1, FUNRURAL_LIVRE = 0, "
            "ID_CONTRATO_MP = NULL, PARTICIPA_PROGRAMA_BONUS = 0 WHERE ID_ORDEM_COMPRA_GADO = :O",
            o);
        // Rows left from the demo data would add to the totals, so they go before the fixed ones
        // come in.
        db->execute("DELETE FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O", o);
        db->execute("DELETE FROM KORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :O", o);
        db->execute("DELETE FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_ORDEM_COMPRA_GADO = :O", o);
        db->execute(
            "INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO, GRAXARIA, DESCONTO) "
            "VALUES (9001, 'N', 'NORMAL', 0, 0)");
        db->execute(
            "INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO, GRAXARIA, DESCONTO) "
            "VALUES (9002, 'G', 'GRAXARIA', 1, 0)");
        // Lot 9101 gets number 41 and sequence 1, lot 9102 number 42 and sequence 2.
        for (int l : {9101, 9102})
            db->execute(
                "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
                "DATA_INICIO, OBSERVACOES_ACERTO) VALUES (:L, :O, :N, :S, NULL, :OBS)",
                {{"L", l}, {"O", idOrdem}, {"N", l - 9100 + 40}, {"S", l - 9100}, {"OBS", "Pago em duas parcelas"}});
        preco(9101, 10, 2500.00, 300.00);
        preco(9101, 5, 1230.50, 295.50);
        preco(9102, 8, 1999.99, 310.00);
        // These two heads are outside the 23 (10 + 5 + 8) of the goods-receipt note, so a
        // statement that wrongly counts rendering shows a different total.
        preco(9102, 2, 500, 100, 9002);  // rendering
        db->execute(
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, SITUACAO, NUMERO_NOTA) "
            "VALUES (97001, 1, 'A', '5501')");
        // At 15 kg the arroba the lots are worth 74240,85 and 41333,13, whose 1,5 % is 1113,61 +
        // 620,00 = 1733,61. The settled 1733,65 is 0,04 more, which leaves a remainder to be
        // placed on a lot.
        db->execute(
            "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, SITUACAO_ACERTO, "
            "CANCELADO, ENCERRADO, ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, VALOR_DESPESAS, VALOR_ADIANTAMENTO, "
            "VALOR_FUNDESA_CABECA, ALIQUOTA_FUNDEPEC, ALIQUOTA_FUNDEINFRA, ACERTO_PESSOA_JURIDICA, "
            "SEQUENCIAL_NOTA_ENTRADA) VALUES (9500, :O, 1, 'C', 0, 1, 1.5, 1733.65, 300, 10000, 0, 0.2, 0.1, 0, "
            "97001)",
            o);
        for (int l : {9101, 9102})
            db->execute("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (9500, :L)", {{"L", l}});
        db->execute(
            "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO_NOTA) VALUES (9500, "
            "97001, 'E')");
        // The settlement row has no columns filled for these two withheld taxes; the amounts hang
        // on note 97001, to which it is linked.
        db->execute(
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (97001, 97001, 1, 5, 100)");
        db->execute(
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (97002, 97001, 1, 11, 50)");
        // 23 heads at 2000 (fundepec) and 1000 (fundeinfra) per head: 92,00 and 23,00.
        db->execute(
            "INSERT INTO KORVA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNIT_PAUTA_FUNDEPEC, VALOR_UNIT_PAUTA_FUNDEINFRA) VALUES (97001, "
            "97001, 1, 23, 2000, 1000)");
        layout("C");
    }

    // The gross weight is the net plus one kilo a head: 10 heads at 2500,00 net give 2510,00.
    // Without a typification the row is a normal one, not rendering.
    void preco(int lote, int cabecas, double liquido, double unitario, int tipificacao = 9001) {
        db->execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
            "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, TIPO_PESO, QUANTIDADE, PESO, PESO_LIQUIDO, VALOR_UNITARIO) "
            "VALUES (KORVA_PEC.SQ_LOTE_ABATE_PRECO.NEXTVAL, :L, 1, :T, 1, 'M', :Q, :P, :PL, :U)",
            {{"L", lote},
             {"T", tipificacao},
             {"Q", cabecas},
             {"P", liquido + cabecas},
             {"PL", liquido},
             {"U", unitario}});
    }
    // Changes the row company 1 already has and inserts none. IMPRIME_INSS is switched on with it,
    // so the funrural is deducted and not just shown.
    void layout(const char* l) {
        db->execute("UPDATE KORVA_PEC.PARAMETROS SET LAYOUT_ACERTO = :L, IMPRIME_INSS = 1 WHERE CODIGO_EMPRESA = 1",
                    {{"L", l}});
    }
    // The window's rate of 2,3 differs from the settlement's 1,5, so the amounts reveal which of
    // the two was used.
    acerto::PedidoRelatorio pedido(bool reciboUnico = true) const {
        acerto::PedidoRelatorio p;
        p.ordem = static_cast<double>(idOrdem);
        p.filtraLote = false;
        p.reciboUnico = reciboUnico;
        p.aliquotaFunrural = 2.3;
        return p;
    }
    // Needs pdftotext on the path; if it cannot start, the result is an empty string. The "-"
    // sends the text to standard output and -layout keeps the columns side by side.
    static QString textoPdf(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    long long idOrdem = 0;
};

}  // namespace korva::purchase::teste
