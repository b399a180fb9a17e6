/*
 * Describes the slip of bank 104 in a TbsDesenhoBoleto, changing sizes, captions and service
 * lines, and hands it to MontarBoleto together with the form. The description is local, so every
 * setting must be made before that last call.
 */
#include "bankslips/bsBoleto104.h"

#include "bankslips/bsDesenhoBoleto.h"

namespace korva::bankslips {

TBoleto104::TBoleto104() : TbsFormularioBoleto(QStringLiteral("TBoleto104")) {
    TbsDesenhoBoleto d;
    d.Variante = TbsVarianteBoleto::Banco104;
    d.AlturaRecibo = 390;
    d.AlturaDetalhe = 380;
    d.CIP = false;
    d.DesvioColunas = -15;
    // Left, top, width and height: the bars run from x 21 to 434 and from y 316 to 366.
    d.CodigoBarras = QRectF(21, 316, 413, 50);
    d.Logos = {QString()};
    // Each pair is a label's name and the caption it gets.
    d.Legendas = {
        {QStringLiteral("lblLocalPagamento"), QStringLiteral("Local de Pagamento")},
        {QStringLiteral("lblMoraMulta"), QStringLiteral("(+) Mora/Multa/Juros")},
        {QStringLiteral("lblOutrasDeducoes"), QStringLiteral("(-) Outras Deduções/Abatimentos")},
        {QStringLiteral("lblValorDescontoAbatimento"), QStringLiteral("(-) Desconto")},
        {QStringLiteral("lblEspecieMoeda"), QStringLiteral("Espécie Moeda")},
        {QStringLiteral("lblQuantidadeMoeda"), QStringLiteral("Quantidade Moeda ")},
        {QStringLiteral("lblValorMoeda"), QStringLiteral("xValor")},
    };
    d.MemoServico = {
        QStringLiteral("SAC - Serviço de Atendimento ao Consumidor: informações, reclamações, sugestões e elogios"),
        QStringLiteral("Pessoas com deficiência auditiva ou de fala: atendimento especializado pelo SAC"),
        QStringLiteral("Ouvidoria: para reclamações não solucionadas pelo SAC - consulte os canais no site do banco"),
    };
    MontarBoleto(*this, d);
}

}  // namespace korva::bankslips
