// Bank 246: ABC do Brasil.
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips {

namespace {

// Gives bank 246 its code, name and file-handling choice, inherits all other behaviour from
// TbsBancoAgencia5, and registers one instance under its class name.
class TbsBanco246 final : public TbsBancoAgencia5 {
public:
    TbsBanco246() : TbsBancoAgencia5("246", TbsArquivoBanco::Recusa) {}

    QString GetNomeBanco() const override { return QStringLiteral("ABC do Brasil"); }
};

}  // namespace

void RegistrarBanco246() { detail::RegistrarClasse("TbsBanco246", std::make_unique<TbsBanco246>()); }

}  // namespace korva::bankslips
