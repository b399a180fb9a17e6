#pragma once
// Where the register and the order's record call into windows and services
// built apart from them. Each hook has a default that does nothing or
// allows; the window or service that provides the real behaviour installs
// its own (InstalaGanchos...), and tests install doubles.
#include <QString>
#include <memory>

namespace korva::purchase {

class TF_OrdemCompra;

// Controls of the detail window that a refused save check focuses.
enum class CampoDetalhe { Pecuarista, Propriedade, DataAbate, Procedencia };

// The detail window as the order's checks see it while one is open.
class DetalheAberto {
public:
    virtual ~DetalheAberto() = default;
    virtual bool Mostrando() const { return false; }
    // Focuses a control when it can take the focus; failures are ignored.
    virtual void Foca(CampoDetalhe) {}
    // The items' include rule: changes allowed on an approved or received order.
    virtual bool habilitaBotaoInclui() const { return false; }
};

// What the register's buttons open. Defaults: new and change do nothing;
// delete is the register's own (question, delete in a transaction).
enum class AcaoDetalhe { Novo, Altera, Exclui };

class AcoesRegistro {
public:
    virtual ~AcoesRegistro() = default;
    // True when handled; false lets the register's own default run.
    virtual bool AbreDetalhe(TF_OrdemCompra&, AcaoDetalhe) { return false; }
    virtual void Fechar(TF_OrdemCompra&) {}
    virtual void Cancelar(TF_OrdemCompra&) {}
    virtual void Aprovar(TF_OrdemCompra&) {}
    virtual void Imprimir(TF_OrdemCompra&) {}
    virtual void Enviar(TF_OrdemCompra&) {}
    virtual void Filtrar(TF_OrdemCompra&) {}
    virtual void Reprogramar(TF_OrdemCompra&) {}
    virtual void FecharPrevisao(TF_OrdemCompra&) {}
};

// The taxpayer-registry query of a legal-entity rancher: 0 active, 1 not
// active, -1 could not be checked. Default: active.
class ConsultaCadastro {
public:
    virtual ~ConsultaCadastro() = default;
    virtual int ConsultaCNPJ(double /*empresa*/, const QString& /*cnpj*/, const QString& /*uf*/) { return 0; }
};

AcoesRegistro& acoesRegistro();
ConsultaCadastro& consultaCadastro();
// Installs a hook (nullptr restores the default).
void InstalaAcoesRegistro(std::unique_ptr<AcoesRegistro> a);
void InstalaConsultaCadastro(std::unique_ptr<ConsultaCadastro> c);

}  // namespace korva::purchase
