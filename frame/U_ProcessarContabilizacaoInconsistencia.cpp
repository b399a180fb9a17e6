/*
 * Lists the accounting inconsistencies stored for the current database user and prints them. The
 * constructor does all the setup: it builds the query, wraps it in a read-only model, derives the
 * grid columns from a table, runs the query and only then connects the model to the grid. The
 * company name and period used by the report are read once, at construction. The error dialog
 * calls Reabre again to learn whether there is anything to show, and deletes the rows after the
 * window is gone, so printing has to happen while it is open.
 */
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"

#include <QCoreApplication>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/RelatorioInconsistencia.h"
#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "report/DatasetRowSource.h"
#include "shared/RotinasBanco.h"

namespace korva::frame {

namespace {
// The alias descricao holds the first 250 characters of descricao_erro and is what the grid shows;
// i.* still delivers the full text. The filter on user keeps out rows of other database users.
const char* const kSql[] = {"select i.*,",
                            "substr(i.descricao_erro, 1, 250) descricao",
                            "from korva_fis.inconsistencia_contabilizacao i",
                            "where i.usuario = user",
                            "order by i.data,",
                            "i.especie"};
struct ColunaGrade {
    const char* caption;
    const char* campo;
};
// Each campo must name a column of the query above, and the array order is the order of the
// columns on screen. DATA, CODIGO_EMPRESA and DESCRICAO are also tested by name in the
// constructor, so renaming one here loses its special formatting.
const ColunaGrade kColunas[] = {{"Empresa", "CODIGO_EMPRESA"}, {"Data", "DATA"},           {"Chave", "CHAVE"},
                                {"Espécie", "ESPECIE"},        {"Documento", "DOCUMENTO"}, {"Descrição", "DESCRICAO"}};
}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    resize(885, 560);
    B_Imprime = new QToolButton;
    B_Imprime->setObjectName("B_Imprime");
    B_Imprime->setAutoRaise(true);
    adicionaNaBarra(B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, Protegido([this] { B_ImprimeClick(); }));

    Q_Inconsistencia = new korva::db::Dataset(this);
    Q_Inconsistencia->setObjectName("Q_Inconsistencia");
    Q_Inconsistencia->SetDatabaseName("Data_Base");
    for (const char* linha : kSql) Q_Inconsistencia->SQL().add(linha);
    DS_Inconsistencia = new korva::db::DatasetModel(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName("DS_Inconsistencia");
    DS_Inconsistencia->setReadOnly(true);
    cxGrid1 = new korva::grid::Grid(areaCliente());
    cxGrid1->setObjectName("cxGrid1");
    auto* l = new QVBoxLayout(areaCliente());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(cxGrid1);
    for (const ColunaGrade& c : kColunas) {
        korva::grid::Column col;
        // The field name makes the column name unique, for example cxGrid1DBTableView1CHAVE.
        col.name = QStringLiteral("cxGrid1DBTableView1") + c.campo;
        col.caption = QString::fromUtf8(c.caption);
        col.field = c.campo;
        col.titleAlignment = Qt::AlignCenter;
        // Wrapping both sides in QLatin1String compares the characters; comparing the bare const
        // char pointers would compare addresses.
        if (QLatin1String(c.campo) == QLatin1String("DATA")) col.displayFormat = QStringLiteral("dd/mm/yyyy");
        if (QLatin1String(c.campo) == QLatin1String("CODIGO_EMPRESA")) {
            // The row count sits under the first column, and shows only because the footer is made
            // visible after the loop.
            col.footer = korva::grid::Summary::Count;
            col.footerFormat = QStringLiteral("Total:,0");
        }
        if (QLatin1String(c.campo) == QLatin1String("DESCRICAO")) col.width = 400;
        cxGrid1->addColumn(col);
    }
    cxGrid1->setFooterVisible(true);
    Traduz();
    FormCreate();
    Reabre();  // the query opens with the window
    cxGrid1->setModel(DS_Inconsistencia);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // The server's date, read twice, on both sides of the period.
    sPeriodoContabil = QString::fromStdString(DataHoraServidor().toString()) + " a " +
                       QString::fromStdString(DataHoraServidor().toString());
}

void TF_ProcessarContabilizacaoInconsistencia::Traduz() {
    TF_Single_Form5::Traduz();
    setWindowTitle(
        QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia", "Inconsistências Contábeis"));
    // B_Imprime starts as null, so a call made before the constructor has created the button sets
    // the title and stops here.
    if (!B_Imprime) return;
    B_Imprime->setText(QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia", "&Imprime"));
    B_Imprime->setToolTip(
        QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia", "Imprimir o relatório"));
}

int TF_ProcessarContabilizacaoInconsistencia::Reabre() {
    // Closing first makes Open run the query again, so rows recorded since the last opening are
    // included. A result of 0 makes the error dialog skip this window.
    Q_Inconsistencia->Close();
    Q_Inconsistencia->Open();
    return Q_Inconsistencia->RecordCount();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // Wraps the same dataset the grid displays, so the report needs no query of its own; the
    // wrapper is local and lives until the print call returns.
    korva::report::DatasetRowSource linhas(*Q_Inconsistencia);
    ImprimeRelatorioInconsistencia(linhas, sEmpresaContabil, sPeriodoContabil);
}

}  // namespace korva::frame
