#pragma once
// Bank 104's two file layouts, chosen by TbsBanco104::GerarRemessa (by the
// batch's LayoutArquivo) and LerRetorno (by the length of the first line).
// Each writer clears the list first; each reader replaces the batch's titles
// only once the whole file has been read.
#include "bankslips/bsCobranca.h"

namespace korva::bankslips::cob104 {

inline constexpr const char* kCodigo = "104";
inline constexpr const char* kNome = "Caixa Econ. Federal";

bool GerarRemessaCnab240(TbsCobranca& ACobranca, QStringList& Remessa);
bool LerRetornoCnab240(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno);
bool GerarRemessaCnab400(TbsCobranca& ACobranca, QStringList& Remessa);
bool LerRetornoCnab400(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno);

}  // namespace korva::bankslips::cob104
