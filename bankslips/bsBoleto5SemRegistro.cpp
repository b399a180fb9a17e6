/*
 * Describes the slip for unregistered titles in a TbsDesenhoBoleto and passes it to MontarBoleto
 * with the form. It differs from the general form in its sizes, its switches and the captions it
 * replaces by label name.
 */
#include "bankslips/bsBoleto5SemRegistro.h"

#include "bankslips/bsDesenhoBoleto.h"

namespace korva::bankslips {

TBoletoSemRegistro::TBoletoSemRegistro() : TbsFormularioBoleto(QStringLiteral("TBoletoSemRegistro")) {
    TbsDesenhoBoleto d;
    d.Variante = TbsVarianteBoleto::SemRegistro;
    d.AlturaRecibo = 388;
    d.CIP = false;
    d.EnderecoCedente = false;
    d.Parcela = true;
    d.DesvioRecibo = 30;
    // Left, top, width and height: the bars start at the left edge, end at x 389 and run from y
    // 316 to 365.
    d.CodigoBarras = QRectF(0, 316, 389, 49);
    d.Logos = {QStringLiteral("Real"), QString()};
    d.Legendas = {
        {QStringLiteral("lblNomeCedente"), QStringLiteral("Cedente")},
        {QStringLiteral("lblAgenciaCodigoCedente"), QStringLiteral("Agência/Código Cedente")},
        {QStringLiteral("lblSacado"), QStringLiteral("Sacado")},
        {QStringLiteral("lblSacadoEntrega"), QStringLiteral("NOME DO SACADO")},
        {QStringLiteral("lblSacadoCPFCGC"), QStringLiteral("CPF/CNPJ do Sacado")},
        {QStringLiteral("lblDataDocumento"), QStringLiteral("Data de Emissão")},
        {QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Sacado")},
        {QStringLiteral("lblInstrucoes"),
         QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                        "cedente.)")},
    };
    MontarBoleto(*this, d);
}

}  // namespace korva::bankslips
