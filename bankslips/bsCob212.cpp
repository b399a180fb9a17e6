// Bank 212: Banco Original S/A.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

namespace {

// Gives bank 212 its code, name and file-handling choice, inherits all other behaviour from
// TbsBancoAgencia5, and registers one instance under its class name.
class TbsBanco212 final : public TbsBancoAgencia5 {
public:
    TbsBanco212() : TbsBancoAgencia5("212", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral(" Banco Original S/A"); }
};

}  // namespace

void RegistrarBanco212() { detail::RegistrarClasse("TbsBanco212", std::make_unique<TbsBanco212>()); }

}  // namespace korva::bankslips
