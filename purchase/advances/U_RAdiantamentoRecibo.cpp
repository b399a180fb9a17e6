/*
 * Lays out an advance receipt as two nearly identical bands of one report and fills in the
 * company's data from the database. The constructor places the known values as fixed labels
 * through monta, while the logo, declaration, amount in words and place and date are named
 * elements that the print hooks fill later. Those hooks capture the object and the report points
 * at its row source, so the object must stay alive, at the same address, for as long as the report
 * from Relatorio is used.
 */
#include "purchase/advances/U_RAdiantamentoRecibo.h"

#include "frame/shared/RotinasBanco.h"
#include "purchase/advances/Extenso.h"

namespace korva::purchase {

using korva::report::Band;
using korva::report::BandKind;
using korva::report::Element;

// Columns are read by position, so the SELECT order and the indexes below must change together. An
// unknown company leaves d as it came, and the left join keeps a company that has no city row.
void LeEmpresaRecibo(DadosRecibo& d, const korva::db::Value& codigoEmpresa) {
    auto c = frame::ConexaoDataBase().query(
        "SELECT /*PRG# 3362*/ E.RAZAO_SOCIAL, E.ENDERECO || ' ' || E.NUMERO \"Filial\",\n"
        "       CI.DESCRICAO || '-' || E.CEP \"Endereço\", CI.DESCRICAO CIDADE, E.FAX, E.CGC, E.INSCRICAO_ESTADUAL\n"
        "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = E.CODIGO_CIDADE\n"
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", codigoEmpresa}});
    if (!c.next()) return;
    d.razaoSocial = c.value(0).toQString();
    // The query puts a space between street and number; trimming removes it when one of them is
    // empty.
    d.filial = c.value(1).toQString().trimmed();
    d.endereco = c.value(2).toQString();
    d.cidade = c.value(3).toQString();
    d.fone = c.value(4).toQString();
    d.cgc = c.value(5).toQString();
    d.inscricaoEstadual = c.value(6).toQString();
}

// The parameter is moved into d_ first, so everything after that, including monta, must read d_
// and not dados.
TF_RAdiantamentoRecibo::TF_RAdiantamentoRecibo(DadosRecibo dados)
    : d_(std::move(dados)), report_(std::make_unique<korva::report::Report>()) {
    auto& r = *report_;
    r.title = QStringLiteral("Recibo de Adiantamento");
    r.page.marginTop = r.page.marginBottom = 8;
    monta(r.titleBand, QStringLiteral("1ª Via"), false);
    monta(r.detail, QStringLiteral("2ª Via"), true);
    // Runs for the whole report and finds the elements by the names given in monta; a name changed
    // on one side only would leave the text blank without an error.
    r.beforePrint = [this](korva::report::Report& rep) {
        LoadLogoTipo();
        for (Band* b : {&rep.titleBand, &rep.detail}) {
            if (auto* e = b->element("Declaracao"))
                e->text =
                    QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma ") + d_.razaoSocial;
            if (auto* e = b->element("LocalData")) e->text = d_.cidade + QStringLiteral(", ") + d_.emissao;
        }
    };
    for (Band* b : {&r.titleBand, &r.detail}) {
        // Each band writes only its own amount in words. The logo call repeats the one in the
        // report's hook, and the flag in LoadLogoTipo makes the later call do nothing.
        b->beforePrint = [this](Band& band, const korva::report::PrintContext&) {
            LoadLogoTipo();
            if (auto* e = band.element("Extenso"))
                e->text = QStringLiteral("(") + MaiusculasAZ(Extenso(d_.valor)) + QStringLiteral(")");
        };
    }
    // The second copy is the detail band: it prints once, over one row.
    umaLinha_.addRow({QVariant(1)});
    // The report keeps a pointer to this member, which is why the row source is not a local
    // variable.
    r.source = &umaLinha_;
}

void TF_RAdiantamentoRecibo::LoadLogoTipo() {
    if (logoCarregado_) return;
    // Set before the attempt, so a missing logo or an exception is not tried again for the second
    // band; the receipt then prints without a picture.
    logoCarregado_ = true;
    try {
        const QImage logo = frame::LogotipoEmpresa();
        if (logo.isNull()) return;
        for (Band* b : {&report_->titleBand, &report_->detail})
            if (auto* e = b->element("Logo")) e->image = logo;
    } catch (...) {
    }
}

// Draws one copy; y runs down the page as rows are added. The body starts at 42 and its last row
// starts at 124 and is 5 high, ending at 129, just inside the 130-high frame. The band is 135
// high, which leaves 5 between the copies. An added row needs both heights raised.
void TF_RAdiantamentoRecibo::monta(Band& b, const QString& via, bool copia) {
    const double w = report_->page.printableWidth();
    // Halves go to the even digit: 0.125 prints as 0.12 and 0.135 as 0.14.
    const QString valor = QStringLiteral("R$ ") + QString::fromStdString(d_.valor.roundHalfEven(2).format(2, true));
    b.height = 135;
    b.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, 0, w, 130));
    b.addImage(QImage(), QRectF(2, 2, 30, 18)).named("Logo");
    b.addLabel(QStringLiteral("Recibo"), QRectF(w / 2 - 25, 2, 50, 8)).bold().size(14).aligned(Qt::AlignCenter);
    b.addLabel(via, QRectF(w - 42, 2, 40, 6)).bold().aligned(Qt::AlignRight | Qt::AlignVCenter);
    if (copia) b.addLabel(QStringLiteral("Cópia"), QRectF(w - 42, 8, 40, 6)).aligned(Qt::AlignRight | Qt::AlignVCenter);
    double y = 14;
    // Captures y by reference, so a call prints at the current row and does not advance it; two
    // calls in a row share a line. The caption takes 24 of the width: x 34 and width 60 put the
    // text from 58 to 94, clear of the next pair at 96.
    auto linha = [&](const QString& rotulo, const QString& texto, double x, double largura) {
        b.addLabel(rotulo, QRectF(x, y, 24, 5)).bold().size(8);
        b.addLabel(texto, QRectF(x + 24, y, largura - 24, 5)).size(8);
    };
    linha(QStringLiteral("Empresa:"), d_.razaoSocial, 34, w - 90);
    y += 5;
    linha(QStringLiteral("Filial:"), d_.filial, 34, w - 90);
    y += 5;
    // Has no caption, so 58 (34 + 24) and w - 114 (w - 90 - 24) line it up with the texts above.
    b.addLabel(d_.endereco, QRectF(58, y, w - 114, 5)).size(8);
    y += 5;
    linha(QStringLiteral("Fone/Fax"), d_.fone, 34, 60);
    linha(QStringLiteral("Inscr. Est."), d_.inscricaoEstadual, 96, 60);
    y += 5;
    linha(QStringLiteral("CNPJ"), d_.cgc, 34, 70);
    b.addLabel(QStringLiteral("Valor Recebido"), QRectF(w - 62, 16, 60, 5)).bold().size(8);
    b.addLabel(valor, QRectF(w - 62, 22, 60, 8)).bold().size(12).aligned(Qt::AlignRight | Qt::AlignVCenter);
    y = 42;
    b.addLine(QPointF(0, y - 2), QPointF(w, y - 2));
    b.addLabel(QString(), QRectF(4, y, w - 8, 6)).named("Declaracao").size(9);
    y += 7;
    b.addLabel(QStringLiteral("a importância líquida de ") + valor, QRectF(4, y, w - 8, 6)).size(9);
    y += 7;
    // Higher than the other rows and wrapped, because a large amount in words may need a second
    // line; y then moves by 11 instead of 7.
    b.addLabel(QString(), QRectF(4, y, w - 8, 10)).named("Extenso").size(9).bold().wrapped();
    y += 11;
    b.addLabel(QStringLiteral("referente ao pagamento de: adiantamento para compras futuras"), QRectF(4, y, w - 8, 6))
        .size(9);
    y += 7;
    b.addLabel(QStringLiteral("relativo ao negócio de compra de gado de ") + d_.pecuarista, QRectF(4, y, w - 8, 6))
        .size(9);
    y += 7;
    b.addLabel(QStringLiteral("I.E. Nº ") + d_.rgInscricao + QStringLiteral("    UF ") + d_.uf, QRectF(4, y, w - 8, 6))
        .size(9);
    y += 7;
    b.addLabel(QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                              "nada mais tendo a receber."),
               QRectF(4, y, w - 8, 10))
        .size(9)
        .wrapped();
    y += 12;
    b.addLabel(QString(), QRectF(4, y, w - 8, 6)).named("LocalData").size(9).aligned(Qt::AlignRight | Qt::AlignVCenter);
    y += 12;
    b.addLine(QPointF(w / 2 - 50, y), QPointF(w / 2 + 50, y));
    b.addLabel(QStringLiteral("Assinatura"), QRectF(w / 2 - 50, y + 0.5, 100, 5)).size(8).aligned(Qt::AlignCenter);
    y += 7;
    linha(QStringLiteral("Nome:"), d_.pecuarista, 4, w / 2);
    linha(QStringLiteral("CPF/CNPJ:"), d_.cpfCnpj, w / 2 + 4, w / 2 - 8);
    y += 5;
    linha(QStringLiteral("Endereço:"), d_.propriedade, 4, w / 2);
    linha(QStringLiteral("Cidade:"), d_.cidadePecuarista, w / 2 + 4, w / 2 - 8);
}

}  // namespace korva::purchase
