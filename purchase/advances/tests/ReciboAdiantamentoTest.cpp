/*
 * Lays the advance receipt out with no database and checks the text it would draw. The sample data
 * goes into the report, the layout turns it into pages of drawing operations, and the test counts
 * exact strings among them, so a count of 2 proves that both copies carry the text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "purchase/advances/U_RAdiantamentoRecibo.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "ui/ScriptedUi.h"

namespace korva::purchase::teste {
namespace {

DadosRecibo dados() {
    DadosRecibo d;
    // In cents: 153075 must come out as "R$ 1.530,75" in figures and as the same amount in words.
    d.valor = Money::fromCents(153075);
    d.razaoSocial = "Frigorífico Korva Ltda";
    d.filial = "Rodovia BR-163 1200";
    d.endereco = "Campo Grande-79000-000";
    d.cidade = "Campo Grande";
    d.fone = "(67) 3333-4444";
    d.cgc = "12.345.678/0001-90";
    d.inscricaoEstadual = "28.123.456-7";
    d.pecuarista = "João Batista Moreira";
    d.rgInscricao = "123456";
    d.uf = "MS";
    d.propriedade = "Fazenda Santa Helena";
    d.cidadePecuarista = "Dourados";
    d.cpfCnpj = "529.982.247-25";
    d.emissao = "17 de Dezembro de 2026";
    return d;
}

// Keeps the whole string of each text operation, so count() later matches only an operation whose
// complete text is equal, not a part of one.
QStringList textos(const report::Document& doc) {
    QStringList out;
    for (const auto& p : doc.pages)
        for (const auto& op : p.ops)
            if (op.kind == report::DrawOp::Text) out << op.text;
    return out;
}

TEST(ReciboAdiantamento, TwoCopiesOnOnePageWithTheAmountInWords) {
    ui::ScriptedUi ui;
    TF_RAdiantamentoRecibo r(dados());  // no database: the logo fails quietly
    const auto doc = report::layout(r.Relatorio());
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = textos(doc);
    EXPECT_EQ(t.count("(MIL QUINHENTOS E TRINTA REAIS E SETENTA E CINCO CENTAVOS)"), 2) << t.join('|').toStdString();
    EXPECT_EQ(t.count("DECLARO, para os devidos fins de direito, ter recebido da firma Frigorífico Korva Ltda"), 2);
    EXPECT_EQ(t.count("Campo Grande, 17 de Dezembro de 2026"), 2);
    EXPECT_EQ(t.count("R$ 1.530,75"), 2);
    EXPECT_EQ(t.count("1ª Via"), 1);
    EXPECT_EQ(t.count("2ª Via"), 1);
    EXPECT_EQ(t.count("Cópia"), 1);
    EXPECT_EQ(t.count("relativo ao negócio de compra de gado de João Batista Moreira"), 2);

    // Written as a PDF for a look (KORVA_TELAS names a folder).
    const QString pasta = qEnvironmentVariable("KORVA_TELAS");
    // An unset variable reads as an empty string, so an ordinary run writes no file.
    if (!pasta.isEmpty()) {
        ASSERT_TRUE(report::writePdf(doc, QDir(pasta).filePath("recibo_adiantamento.pdf")));
    }
}

}  // namespace
}  // namespace korva::purchase::teste
