#pragma once
// TF_RelatorioExportar: the "Exportar" dialog. The user picks the format
// (Excel or PDF) and the path; "&Salvar" runs the export of a hidden report
// window. A consult window whose find button is re-captioned "&Salvar"
// (detail and print hidden).
#include <memory>

#include "db/Dataset.h"
#include "forms/C_Consult_Form5.h"
#include "report/Report.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace korva::frame {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox* cxComboFormaExportar;
    QLineEdit* caminho;
    QToolButton* b_arquivo;

    korva::db::Dataset* Q_Registro = nullptr;
    korva::report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;  // not used by this dialog

    void b_arquivoClick();
    void B_LocalizaClick() override;
    TF_Print_Form5* exportador() const { return exportador_.get(); }

protected:
    void FormShow() override;

private:
    std::unique_ptr<TF_Print_Form5> exportador_;
};

// The PDF's file name: ".pdf" appended only when the typed name lacks it.
QString CaminhoPdf(const QString& digitado);

}  // namespace korva::frame
