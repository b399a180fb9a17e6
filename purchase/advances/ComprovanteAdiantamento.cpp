/*
 * Lays out the advance voucher as a report with one title band and a page footer. The data comes
 * from the editor's row, the order passed in, and two lookups in the database: one for adviser and
 * property, one for the bank name. The variable y runs down the band and sets the position of each
 * following row, so the frame round the payee and the band height come out of the rows actually
 * placed. The report is returned to the caller, and nothing is printed here.
 */
#include "purchase/advances/ComprovanteAdiantamento.h"

#include "db/Dataset.h"
#include "format/DisplayFormat.h"
#include "purchase/advances/RegrasAdiantamento.h"
#include "shared/RotinasBanco.h"

namespace korva::purchase {

using korva::db::Value;

namespace {

// Blank only when both parts are null. With one part present the separator is still printed, so
// code 12 with the name "Centro" gives "12 - Centro".
QString juntos(const Value& codigo, const Value& nome) {
    if (codigo.isNull() && nome.isNull()) return {};
    return codigo.toQString() + QStringLiteral(" - ") + nome.toQString();
}

// Gives the voucher's rows a common height of 5 and font size 8. The element is returned so that a
// caller can go on to set its alignment.
korva::report::Element& rotulo(korva::report::Band& b, const QString& t, double x, double y, double w,
                               bool negrito = false) {
    return b.addLabel(t, QRectF(x, y, w, 5)).size(8).bold(negrito);
}

}  // namespace

korva::report::Report ComprovanteAdiantamento(const korva::db::Dataset& a, const OrdemAdiantamentos& ordem,
                                              const QString& especie) {
    // A column the dataset does not have reads as a null Value, so it is treated like an empty
    // column instead of stopping the voucher.
    auto v = [&](const char* campo) {
        const auto* f = a.FindField(campo);
        return f ? f->Value() : Value();
    };
    Value assessor, nomeAssessor, propriedade, nomePropriedade;
    {
        // The left joins keep the order's row when it has no adviser or no property, so one
        // missing does not blank the other. If the order is not found, the four values stay null
        // and juntos prints nothing for them.
        auto c = korva::frame::ConexaoDataBase().query(
            "SELECT A.CODIGO_ENTIDADE, A.NOME, P.ID_PROPRIEDADE_RURAL, P.DESCRICAO\n"
            "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O\n"
            "  LEFT JOIN KORVA_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
            "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
            " WHERE O.ID_ORDEM_COMPRA_GADO = :O",
            {{"O", ordem.numero}});
        if (c.next()) {
            assessor = c.value(0);
            nomeAssessor = c.value(1);
            propriedade = c.value(2);
            nomePropriedade = c.value(3);
        }
    }
    const Value banco = v("Banco");
    // The bank name is looked up only when the advance has a bank code; without one the bank row
    // stays blank.
    const Value nomeBanco = banco.isNull()
                                ? Value()
                                : korva::frame::BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                                           QStringLiteral("CODIGO_BANCO"), {}, banco);
    const Value data = v("Data Pagamento");

    korva::report::Report r;
    r.title = QStringLiteral("Adiantamento Ordem Compra Matéria-Prima");
    // Widths are taken from the page, so the right edge of the rows follows a change of paper or
    // margins. The left columns are fixed.
    const double largura = r.page.printableWidth();
    auto& t = r.titleBand;
    const QImage logo = korva::frame::LogotipoEmpresa();
    if (!logo.isNull()) t.addImage(logo, QRectF(0, 0, 40, 14));
    t.addLabel(QStringLiteral("Adiantamento Ordem Compra Matéria-Prima"), QRectF(45, 2, largura - 45, 8))
        .size(13)
        .bold()
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    t.addLine(QPointF(0, 16), QPointF(largura, 16));
    // Label and value pairs in printing order. Adding or removing a pair moves the payee box down
    // or up without further changes. Null dates and amounts become empty text here, so they are
    // not formatted as a zero.
    const std::pair<const char*, QString> linhas[] = {
        {"Adiantamento da Ordem de Compra:", ordem.numero.toQString()},
        {"Assessor Pecuário:", juntos(assessor, nomeAssessor)},
        {"Pecuarista:", juntos(ordem.codigoPecuarista, ordem.pecuarista)},
        {"Propriedade:", juntos(propriedade, nomePropriedade)},
        {"Data Pagamentoto:",
         data.isNull() ? QString()
                       : korva::format::formatDateTime(QStringLiteral("dd/mm/yyyy"), data.toQVariant().toDateTime())},
        {"Tipo:", v("Tipo").toQString()},
        {"Valor:", v("Valor").isNull()
                       ? QString()
                       : korva::format::formatFloat(QStringLiteral("##,###,##0.00"), v("Valor").toDouble())},
        {"Espécie Título:", especie},
        {"Conta Contábil:", juntos(v("CODIGO_EMPENHO"), v("DESCRICAO_EMPENHO"))},
        {"Local:", juntos(v("CODIGO_EMPRESA_LOCAL"), v("RAZAO_SOCIAL_EMPRESA"))}};
    double y = 19;
    for (const auto& [rot, valor] : linhas) {
        // The labels are plain char literals with accents, hence the conversion from UTF-8. Label
        // columns end at 55 and values start at 57.
        rotulo(t, QString::fromUtf8(rot), 0, y, 55, true).aligned(Qt::AlignRight | Qt::AlignVCenter);
        rotulo(t, valor, 57, y, largura - 57);
        y += 6;
    }
    y += 2;
    // Remembers the top of the payee box, as its height is known only after its rows. Ten rows of
    // 6 from 19 end at 79, and the gap of 2 puts the top at 81.
    const double caixa = y;
    rotulo(t, QStringLiteral("Favorecido"), 2, y + 1, 40, true);
    y += 7;
    rotulo(t, QStringLiteral("Nome:"), 2, y, 20, true);
    // Starting at 23 with a width of largura - 25 stops 2 short of the right edge, inside the
    // frame drawn later. The CNPJ/CPF value keeps the same margin with 111 and 113.
    rotulo(t, v("Favorecido").toQString(), 23, y, largura - 25);
    y += 6;
    rotulo(t, QStringLiteral("Banco:"), 2, y, 20, true);
    rotulo(t, juntos(banco, nomeBanco), 23, y, largura - 25);
    y += 6;
    rotulo(t, QStringLiteral("Agência:"), 2, y, 20, true);
    rotulo(t, v("Agência").toQString(), 23, y, 30);
    rotulo(t, QStringLiteral("Dígito:"), 55, y, 15, true);
    rotulo(t, v("DIGITO_AGENCIA").toQString(), 71, y, 10);
    rotulo(t, QStringLiteral("CNPJ/CPF:"), 90, y, 20, true);
    rotulo(t, v("CNPJ_CPF_FAVORECIDO").toQString(), 111, y, largura - 113);
    y += 6;
    rotulo(t, QStringLiteral("Conta:"), 2, y, 20, true);
    rotulo(t, v("Conta Corrente").toQString(), 23, y, 30);
    rotulo(t, QStringLiteral("Dígito:"), 55, y, 15, true);
    rotulo(t, v("DIGITO_CONTA_CORRENTE").toQString(), 71, y, 10);
    y += 6;
    rotulo(t, QStringLiteral("Tipo:"), 2, y, 20, true);
    // The value 2 prints as savings; any other value prints as a current account.
    rotulo(t, v("TIPO_CONTA").toDouble() == 2 ? QStringLiteral("Conta Poupança") : QStringLiteral("Conta Corrente"), 23,
           y, 60);
    y += 7;
    // With the top at 81, the rows bring y to 119, so the frame is 38 high and the band 121. A row
    // added to the box has to advance y before this point to be enclosed.
    t.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, caixa, largura, y - caixa));
    t.height = y + 2;

    auto& f = r.pageFooter;
    f.height = 8;
    f.addLine(QPointF(0, 1), QPointF(largura, 1));
    f.addLabel(QStringLiteral("KORVA - Sistemas Corporativos"), QRectF(0, 2, 60, 4)).size(7);
    f.addLabel(korva::frame::UsuarioBanco(), QRectF(70, 2, 40, 4)).size(7);
    f.addLabel(QStringLiteral("Emissão"), QRectF(120, 2, 15, 4)).size(7);
    // In this format mm is the month, so the minutes are written nn.
    f.addSystem(korva::report::SystemVar::PrintDateTime, QRectF(136, 2, 40, 4), QStringLiteral("dd/mm/yyyy hh:nn"))
        .size(7);
    return r;
}

}  // namespace korva::purchase
