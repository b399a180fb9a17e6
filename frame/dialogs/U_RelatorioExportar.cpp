/*
 * Builds the export dialog on the consult form and leaves the writing of the file to a print form
 * that is created hidden with it. The caller points Q_Registro (for Excel) or ppRelatorio (for
 * PDF) at its data before saving; the dialog does not own either. The combo's text selects both
 * the file picker's filter and the branch taken on save, so the item strings must stay equal to
 * the ones compared here.
 */
#include "dialogs/U_RelatorioExportar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "forms/C_Print_Form5.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "ui/UiService.h"

namespace korva::frame {

// "lista" becomes "lista.pdf" and "lista.PDF" stays as typed, while "lista.xlsx" becomes
// "lista.xlsx.pdf" because only the ending is tested.
QString CaminhoPdf(const QString& digitado) {
    return digitado.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? digitado : digitado + ".pdf";
}

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName("F_RelatorioExportar");
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();

    auto* l = new QGridLayout(areaCliente());
    l->addWidget(new QLabel(QStringLiteral("Formato"), areaCliente()), 0, 0);
    cxComboFormaExportar = new QComboBox(areaCliente());
    cxComboFormaExportar->setObjectName("cxComboFormaExportar");
    cxComboFormaExportar->addItems({"Excel", "PDF"});
    l->addWidget(cxComboFormaExportar, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Caminho"), areaCliente()), 1, 0);
    caminho = new QLineEdit(areaCliente());
    caminho->setObjectName("caminho");
    caminho->setMinimumWidth(320);
    l->addWidget(caminho, 1, 1);
    b_arquivo = new QToolButton(areaCliente());
    b_arquivo->setObjectName("b_arquivo");
    b_arquivo->setText(QStringLiteral("..."));
    l->addWidget(b_arquivo, 1, 2);
    connect(b_arquivo, &QToolButton::clicked, this, Protegido([this] { b_arquivoClick(); }));

    // Created without a parent, so the unique_ptr is its only owner.
    exportador_ = std::make_unique<TF_Print_Form5>();
    exportador_->hide();
}

// Defined here because the header only forward-declares TF_Print_Form5, and the unique_ptr needs
// the complete type to delete it.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormShow() {
    TF_Consult_Form5::FormShow();
    cxComboFormaExportar->setCurrentText("Excel");
}

void TF_RelatorioExportar::b_arquivoClick() {
    // The default extension follows the chosen format, so a PDF is not named ".xlsx.pdf".
    const bool pdf = cxComboFormaExportar->currentText() == "PDF";
    const auto nome =
        korva::ui::service().saveFileName(QStringLiteral("Salvar"), caminho->text(),
                                          pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Excel (*.xlsx)"));
    // A cancelled or empty choice keeps the path already typed.
    if (!nome || nome->isEmpty()) return;
    QString arquivo = *nome;
    // Any suffix counts: "vendas" gains one, but "vendas.v2" is kept unchanged.
    if (QFileInfo(arquivo).suffix().isEmpty()) arquivo += pdf ? ".pdf" : ".xlsx";
    caminho->setText(arquivo);
}

void TF_RelatorioExportar::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    const QString arquivo = caminho->text().trimmed();
    if (arquivo.isEmpty()) {
        korva::ui::info(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentText() == "PDF") {
        // Each format checks only its own source, so the other pointer may stay null.
        if (!ppRelatorio) throw Erro("Não há relatório para exportar.");
        exportador_->exportar_pdf(*ppRelatorio, CaminhoPdf(arquivo));
    } else {
        if (!Q_Registro) throw Erro("Não há dados para exportar.");
        exportador_->exportar_excel2(*Q_Registro, arquivo);
    }
}

}  // namespace korva::frame
