#pragma once
// The printed purchase order: its report queries and its two layouts (the
// order, `ppReport1`, and the approval attachment, `ppReportAnexo`), the
// preview of the register's print button, the two stored PDFs that closing
// an order writes, and the e-mail of the order to the rancher.
#include <QObject>
#include <QString>
#include <memory>

#include "report/Report.h"

namespace korva::db {
class Dataset;
}
namespace korva::report {
class DatasetRowSource;
}

namespace korva::purchase {

class TF_OrdemCompra;

class RelatorioOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit RelatorioOrdemCompra(QObject* parent = nullptr);
    ~RelatorioOrdemCompra() override;

    // One row per item of the order (none for an order without items).
    korva::db::Dataset* Q_Relatorio;
    korva::db::Dataset* Q_RelatorioAdiantamento;
    korva::db::Dataset* QNegociacaoEspecie;
    korva::db::Dataset* Q_Forma_Pagamento;

    // Opens Q_Relatorio for the order; with `anexo` also the negotiated prices and the terms.
    void Abre(double idOrdemCompraGado, bool anexo = false);
    void Fecha();

    // The layouts over the open Q_Relatorio; each call builds a fresh report.
    korva::report::Report& ppReport1();
    korva::report::Report& ppReportAnexo();

    // Lays `r` out and writes it as PDF; false (and `erro`) when it cannot.
    bool GravaPdf(korva::report::Report& r, const QString& arquivo, QString* erro = nullptr);

private:
    korva::report::Report& novoRelatorio(double alturaCabecalho);
    void cabecalhoPartes(korva::report::Band& b, double& y);
    void rodapeAdiantamentos(korva::report::Band& b, double y, bool anexo);
    bool abreAdiantamentos(const QVariant& idOrdem);

    std::unique_ptr<korva::report::DatasetRowSource> fonte_;
    korva::report::Report relatorio_;
};

// Preview of the register's current order (tool button B_Print).
void B_PrintClick(TF_OrdemCompra& registro);
// E-mail of the register's current order to its rancher (tool button b_enviar).
void b_enviarClick(TF_OrdemCompra& registro);

// For closing an order. Both write through the module's connection and join
// a transaction the caller holds (else they run in one of their own).
//
// The approval attachment: when the company uses approvals and the order has
// items, replaces the order's row of KORVA_GER.WORKFLOW_ANEXO (table 8) with
// the attachment's PDF. Returns true when it wrote one.
bool gerarAnexoParaAprovacao(double idOrdemCompraGado);
// The order's PDF into ORDEM_COMPRA_GADO.PDF_ACEITE_NEGOCIACAO_M_FUTURO (a
// futures-market negotiation). Returns true when it wrote one.
bool gravaPDFOrdemCompra(double AIdOrdemCompraGado);

// The e-mail of one order, as the register's button runs it after its question.
void EnviaOrdemCompra(double idOrdemCompraGado);

}  // namespace korva::purchase
