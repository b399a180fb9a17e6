/*
 * Replaces the base report hook and adds one on the page header; both reach CarregaLogo, whose tag
 * check keeps the loading to one attempt.
 */
#include "dialogs/U_Relatorio_Default5.h"

namespace korva::frame {

using namespace korva::report;

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    QRLabel4.text = QStringLiteral(" KORVA - Sistemas Corporativos");
    QuickRep.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
    QRBand2.beforePrint = [this](Band&, const PrintContext&) { QRBand2BeforePrint(); };
}

}  // namespace korva::frame
