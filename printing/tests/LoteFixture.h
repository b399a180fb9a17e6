#pragma once
// A demo database with one slaughter lot built per test: the lot's header
// rows (order, rancher, property, receipt, pen) and carcasses added by hand,
// so each golden page shows exactly the case it is about.
#include <QFile>
#include <QString>
#include <QStringList>
#include <string>

#include "hostdb/tests/HostDbFixture.h"
#include "printing/ContextoImpressao.h"
#include "printing/VisualizacaoTexto.h"
#include "textprinter/TextPrinter.h"
#include "ui/ScriptedUi.h"

namespace korva::printing::test {

inline constexpr int kLote = 9001;
inline constexpr int kOrdem = 9001;

class LoteFixture : public korva::hostdb::test::HostDbFixture {
protected:
    void SetUp() override {
        HostDbFixture::SetUp();
        korva::db::Connection::registerName("Data_Base", db.get());
        // These tests read the pages: the list goes straight to the print dialog instead of the preview.
        DefineVisualizador([](korva::textprinter::TextPrinter& rd) { rd.Setup(); });
        run("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (9001, 9001, 'José da Silva')");
        run("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (9001, 9001, 'Fazenda Boa Vista', '79002-000')");
        run("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL, "
            "ID_ENTIDADE_PROPRIETARIO, DATA_ABATE) VALUES (9001, 1, 9001, 9001, TO_DATE('06/03/2026', 'DD/MM/YYYY'))");
        run("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
            "ID_ENTIDADE_PROPRIETARIO) VALUES (9001, 9001, 9001, 9001)");
        run("INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (9001, 9001, 1, 40)");
        run("INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (91, 'MI', 'MERCADO "
            "INTERNO')");
        run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
            "DATA_INICIO, OBSERVACOES, ID_DESTINO_ABATE) VALUES (9001, 9001, 12, 3, "
            "TO_DATE('05/03/2026 07:30', 'DD/MM/YYYY HH24:MI'), 'Lote sem ocorrências', 91)");
        run("INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, QUANTIDADE) VALUES (9001, 9001, 9001, 40)");
        run("INSERT INTO KORVA_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, DESCRICAO) VALUES (91, 'PESADO')");
        run("INSERT INTO KORVA_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, DESCRICAO) VALUES (92, 'LEVE')");
        run("INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (91, 'NORMAL')");
        run("INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (92, 'REGULAR')");
        run("INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO) VALUES (91, 'B', 'BOA')");
        run("INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO) VALUES (92, 'N', "
            "'NORMAL')");
        run("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, PESAGEM) VALUES (9, 'BUBALINO', 'U')");
    }

    void TearDown() override {
        DefineVisualizador({});
        korva::db::Connection::unregisterName("Data_Base");
        HostDbFixture::TearDown();
    }

    void run(const std::string& sql) { db->execute(sql); }

    // Sets the sub-layout and the list layout (Null when empty).
    void layouts(const std::string& romaneio, const std::string& pesagem) {
        db->execute("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ROMANEIO_ORDEM_COMPRA = :R, LAYOUT_PESAGEM_CARCACA = :P",
                    {{"R", romaneio.empty() ? korva::db::Value() : korva::db::Value(romaneio)},
                     {"P", pesagem.empty() ? korva::db::Value() : korva::db::Value(pesagem)}});
    }

    // One carcass of the lot: halves numbered 2n-1 and 2n, class 91, quality
    // 91, typification 91 unless told.
    void carcaca(int id, double peso1, double peso2, int especie = 1, int tipificacao = 91, int classe = 91,
                 int qualidade = 91) {
        db->execute(
            "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, CARCACA2, PESO1, "
            "PESO2, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO) VALUES "
            "(:ID, :LOTE, :N1, :N2, :P1, :P2, :E, :C, :Q, :T)",
            {{"ID", id},
             {"LOTE", kLote},
             {"N1", 2 * (id % 1000) - 1},
             {"N2", 2 * (id % 1000)},
             {"P1", peso1},
             {"P2", peso2},
             {"E", especie},
             {"C", classe},
             {"Q", qualidade},
             {"T", tipificacao}});
    }

    // The print button's context for the fixture's lot on `rd`.
    static ContextoImpressao contexto(korva::textprinter::TextPrinter& rd) {
        ContextoImpressao c;
        c.RDprint1 = &rd;
        c.IdLoteAbate = kLote;
        c.CodigoEmpresa = 1;
        return c;
    }

    static QString golden(const QString& nome) {
        QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + "/printing/tests/golden/" + nome);
        if (!f.open(QIODevice::ReadOnly)) return "<sem o arquivo " + nome + ">";
        return QString::fromLatin1(f.readAll());
    }

    // Pages as the text file has them, with plain line ends for reading.
    static QString paginas(const korva::textprinter::TextPrinter& rd) { return rd.Texto().replace("\r\n", "\n"); }

    korva::ui::ScriptedUi ui;
};

}  // namespace korva::printing::test
