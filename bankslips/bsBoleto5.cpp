/*
 * Describes the general slip with little more than its variant and logo names, then passes it to
 * MontarBoleto with the form.
 */
#include "bankslips/bsBoleto5.h"

#include "bankslips/bsDesenhoBoleto.h"

namespace korva::bankslips {

TBoleto::TBoleto() : TbsFormularioBoleto(QStringLiteral("TBoleto")) {
    TbsDesenhoBoleto d;
    d.Variante = TbsVarianteBoleto::Geral;
    // The list ends with a null name, so it has one entry more than there are named logos.
    d.Logos = {
        QStringLiteral("Itau"),       QStringLiteral("Santander"), QStringLiteral("Real"),    QStringLiteral("Sicoob"),
        QStringLiteral("Sicredi"),    QStringLiteral("Daycoval"),  QStringLiteral("Pine"),    QStringLiteral("Fibra"),
        QStringLiteral("Industrial"), QStringLiteral("Original"),  QStringLiteral("ABC"),     QStringLiteral("Voiter"),
        QStringLiteral("QI"),         QStringLiteral("UY3"),       QStringLiteral("Finaxis"), QString()};
    MontarBoleto(*this, d);
}

}  // namespace korva::bankslips
