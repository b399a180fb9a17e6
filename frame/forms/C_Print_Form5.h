#pragma once
// TF_Print_Form5: base of the report windows (parameters, then preview, print
// or export). The preview and print buttons run the descendant's handler
// through a guard, so a second click (or a click on the other button) while
// one runs is ignored. It also carries the exports: a dataset to a
// spreadsheet file, a report to PDF, and opening a written spreadsheet.
//
// Descendants override B_VisualizaClick/B_ImprimeClick, or set
// EventoVisualizaFilho/EventoImprimeFilho, and place their parameters in
// areaCliente().
#include <QString>
#include <functional>

#include "db/Dataset.h"
#include "forms/FormularioBase.h"
#include "report/Report.h"

class QToolButton;

namespace korva::widgets {
class PrintDialog;
}

namespace korva::frame {

class TF_Print_Form5 : public FormularioBase {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);

    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QToolButton* B_Exportar;
    QToolButton* B_Envia;
    QToolButton* B_Sair;
    // The print dialog, page range enabled.
    korva::widgets::PrintDialog* PrintDialog1;

    // A preview or print handler is running.
    bool BotaoClicado = false;
    // The descendant's handlers behind the guard; by default the virtual ones.
    std::function<void(QObject*)> EventoVisualizaFilho;
    std::function<void(QObject*)> EventoImprimeFilho;

    // For descendants.
    korva::db::Dataset* MainTable = nullptr;
    korva::report::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    void B_SairClick();
    void ToolButton6Click();
    // The print dialog.
    void B_ConfiguraClick();
    // The guard wrappers the two buttons run.
    void ExecutaVisualizaFilho();
    void ExecutaImprimeFilho();

    // Shows the report in the preview window, which is freed afterwards.
    void Preview(QObject* Sender, korva::report::Report& Report);

    // The dataset to a workbook (first NumeroTotalColunas fields, 0 = all; the
    // header comes with the first row; widths follow the values); asks before
    // overwriting; errors reach the error dialog.
    void exportar_excel(korva::db::Dataset& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The dataset to a workbook with a sheet "Relatório" (header always);
    // offers to open it; every error ends in one fixed message.
    void exportar_excel2(korva::db::Dataset& Q_Registro, const QString& caminho);
    // The report to a PDF file; asks before overwriting.
    void exportar_pdf(korva::report::Report& ppRelatorio, const QString& caminho);
    // The export dialog over these three.
    void exportar_relatorio(korva::db::Dataset* Q_Registro, korva::report::Report* ppRelatorio, int NumeroTotalColunas);
    // Opens a written spreadsheet with its program, or says it cannot.
    void AbrePlanilha(const QString& caminho);

protected:
    void FormCreate();
    void Traduz() override;

private:
    void executaGuardado(const std::function<void(QObject*)>& handler, QObject* sender);
};

// "Deseja sobrescrever...?" when the file exists; false when the user said No.
bool PodeGravarArquivo(const QString& caminho);

}  // namespace korva::frame
