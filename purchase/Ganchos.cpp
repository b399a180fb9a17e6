#include "purchase/Ganchos.h"

namespace korva::purchase {

namespace {
std::unique_ptr<AcoesRegistro>& acoes() {
    static std::unique_ptr<AcoesRegistro> a = std::make_unique<AcoesRegistro>();
    return a;
}
std::unique_ptr<ConsultaCadastro>& cadastro() {
    static std::unique_ptr<ConsultaCadastro> c = std::make_unique<ConsultaCadastro>();
    return c;
}
}  // namespace

AcoesRegistro& acoesRegistro() { return *acoes(); }
ConsultaCadastro& consultaCadastro() { return *cadastro(); }

void InstalaAcoesRegistro(std::unique_ptr<AcoesRegistro> a) {
    acoes() = a ? std::move(a) : std::make_unique<AcoesRegistro>();
}
void InstalaConsultaCadastro(std::unique_ptr<ConsultaCadastro> c) {
    cadastro() = c ? std::move(c) : std::make_unique<ConsultaCadastro>();
}

}  // namespace korva::purchase
