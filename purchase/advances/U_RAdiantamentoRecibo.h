#pragma once
// TF_RAdiantamentoRecibo: the receipt the rancher signs for an advance, one
// page with two copies ("1ª Via" as the title band, "2ª Via" as the detail band).
#include <QImage>
#include <QString>
#include <memory>

#include "core/Money.h"
#include "db/Value.h"
#include "report/Report.h"
#include "report/RowSource.h"

namespace korva::purchase {

struct DadosRecibo {
    korva::Money valor;
    // The order's company.
    QString razaoSocial, filial, endereco, cidade, fone, cgc, inscricaoEstadual;
    // The order's register row.
    QString pecuarista, rgInscricao, uf, propriedade, cidadePecuarista, cpfCnpj, emissao;
};

// The company of the order (the detail window's Q_Empresa) read into the receipt's fields.
void LeEmpresaRecibo(DadosRecibo& d, const korva::db::Value& codigoEmpresa);

class TF_RAdiantamentoRecibo {
public:
    explicit TF_RAdiantamentoRecibo(DadosRecibo dados);
    korva::report::Report& Relatorio() { return *report_; }
    // The logo of both copies, loaded once per report instance; failures ignored.
    void LoadLogoTipo();

private:
    void monta(korva::report::Band& band, const QString& via, bool copia);
    DadosRecibo d_;
    std::unique_ptr<korva::report::Report> report_;
    korva::report::TableRowSource umaLinha_;
    bool logoCarregado_ = false;
};

}  // namespace korva::purchase
