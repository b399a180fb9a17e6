#pragma once
// The three layouts of the settlement statement on the report engine: report
// A (grouped rows, one statement), report B (one group per statement, also
// for the company layout "C") and the contract report (B with the contract
// price build-up, landscape). Each is built from prepared data
// (ConsultasAcerto.h); the satellite lists are drawn in the group footer and
// the summary.
#include <QImage>
#include <memory>

#include "purchase/statement/ConsultasAcerto.h"
#include "report/Report.h"
#include "report/RowSource.h"

namespace korva::purchase::acerto {

class RelatorioAcerto {
public:
    // `imprimeContasCabecalho`: the rancher's bank accounts in report A's header.
    explicit RelatorioAcerto(DadosAcerto dados, bool imprimeContasCabecalho = false);
    RelatorioAcerto(const RelatorioAcerto&) = delete;
    RelatorioAcerto& operator=(const RelatorioAcerto&) = delete;

    const DadosAcerto& dados() const { return d_; }
    // The chosen layout; nullptr when the order has none (an unknown company layout).
    korva::report::Report* relatorio() { return d_.layout == LayoutAcerto::Nenhum ? nullptr : &r_; }

    // The display format of report A's totals for the order's currency.
    static QString FormatoTotal(const QString& moeda);

private:
    void montaA();
    void montaB(bool contrato);
    void rodape();
    void carregaLogo();

    DadosAcerto d_;
    bool contasCabecalho_;
    korva::report::Report r_;
    korva::report::TableRowSource linhas_;
    bool logoCarregado_ = false;
};

}  // namespace korva::purchase::acerto
