// Bank 653: its files are those of bank 341 with its own code and name.
#include "bankslips/bsCob341Cnab400.h"
#include "bankslips/bsCob653.h"

namespace korva::bankslips {

bool TbsBanco653::GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const {
    return cnab400_341::GerarRemessa(*this, ACobranca, Remessa);
}

bool TbsBanco653::LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const {
    return cnab400_341::LerRetorno(*this, ACobranca, Retorno);
}

}  // namespace korva::bankslips
