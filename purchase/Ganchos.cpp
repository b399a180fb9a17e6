#include "purchase/Ganchos.h"

#include "services/U_SEFAZ.h"

namespace korva::purchase {

namespace {

// The taxpayer registry through its window, created for the call and not shown.
class ConsultaCadastroSefaz : public ConsultaCadastro {
public:
    int ConsultaCNPJ(double empresa, const QString& cnpj, const QString& uf) override {
        korva::services::TF_SEFAZ janela;
        return janela.ConsultaCNPJ(empresa, cnpj, uf);
    }
};

std::unique_ptr<AcoesRegistro>& acoes() {
    static std::unique_ptr<AcoesRegistro> a = std::make_unique<AcoesRegistro>();
    return a;
}
std::unique_ptr<ConsultaCadastro>& cadastro() {
    static std::unique_ptr<ConsultaCadastro> c = std::make_unique<ConsultaCadastroSefaz>();
    return c;
}
}  // namespace

AcoesRegistro& acoesRegistro() { return *acoes(); }
ConsultaCadastro& consultaCadastro() { return *cadastro(); }

void InstalaAcoesRegistro(std::unique_ptr<AcoesRegistro> a) {
    acoes() = a ? std::move(a) : std::make_unique<AcoesRegistro>();
}
void InstalaConsultaCadastro(std::unique_ptr<ConsultaCadastro> c) {
    cadastro() = c ? std::move(c) : std::make_unique<ConsultaCadastroSefaz>();
}

}  // namespace korva::purchase
