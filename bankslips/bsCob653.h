#pragma once
// Bank 653: Indusval. Declared in a header because its remittance and return
// files (CNAB 400) live in a unit of their own.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

class TbsBanco653 final : public TbsBancoBiblioteca {
public:
    TbsBanco653() : TbsBancoBiblioteca("653", TbsArquivoBanco::Proprio) {}

    QString GetNomeBanco() const override;
    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override;
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override;
    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override;
    bool GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const override;
    bool LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const override;
};

}  // namespace korva::bankslips
