#pragma once
// The 400-character collection file of bank 341, which bank 653 shares: the
// two differ only in the bank code and name they write and expect.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips::cnab400_341 {

// Header, one detail per title, trailer. Clears Remessa first; true.
bool GerarRemessa(const TbsBancoBiblioteca& banco, TbsCobranca& ACobranca, QStringList& Remessa);
// Replaces the batch's titles with one per detail record; true. The titles
// change only when the whole file has been read.
bool LerRetorno(const TbsBancoBiblioteca& banco, TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno);

}  // namespace korva::bankslips::cnab400_341

namespace korva::bankslips {

// A library bank whose remittance and return are these files (341 and 653).
class TbsBancoArquivos341 : public TbsBancoBiblioteca {
public:
    explicit TbsBancoArquivos341(const char* codigo) : TbsBancoBiblioteca(codigo, TbsArquivoBanco::Proprio) {}

    bool GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const override;
    bool LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const override;
    bool LerRetornoLinhas(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno) const override;
};

}  // namespace korva::bankslips
