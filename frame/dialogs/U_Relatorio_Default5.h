#pragma once
// TF_Relatorio_Default5: the letter-head template of the newer listings; it
// also loads the logo before each page header.
#include "dialogs/U_Relatorio_Default.h"

namespace korva::frame {

class TF_Relatorio_Default5 : public TF_Relatorio_Default {
public:
    TF_Relatorio_Default5();
    void QuickRepBeforePrint() { CarregaLogo(); }
    void QRBand2BeforePrint() { CarregaLogo(); }
};

}  // namespace korva::frame
