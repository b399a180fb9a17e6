/*
 * Lists the files attached to a goods-receipt note together with those of the titles that belong
 * to it, and opens the one clicked. A single query merges both sources and marks each row with
 * TIPO, which AbreAnexo later uses to choose the table to read the file from. The dialog is filled
 * through Abre before it is shown, so that a note without files ends in a warning and no window.
 */
#include "titles/AnexosNota.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "frame/Guarda.h"
#include "titles/AnexosTitulo.h"
#include "titles/GradeTitulo.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::frame;

QString SqlNotaEntradaAnexos() {
    // Common head of the three title branches; each one appends its own joins and conditions. Its
    // columns must keep the number, order and types of the note branch for UNION ALL, hence the
    // typed NULL.
    const char* titulo =
        "SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, "
        "CAST(NULL AS NUMBER) ID_NOTA_ENTRADA_ANEXOS, :SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA_ENTRADA, "
        "A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO\n"
        "FROM KORVA_FIN.TITULO_PAGAR_ANEXOS A JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
        "A.SEQUENCIAL_TITULO_PAGAR\n";
    // A title can reach the note directly, through the note's due dates or through a settlement.
    // UNION ALL keeps duplicates, so the direct branch steps aside when the note has any due-date
    // row or the title belongs to a settlement. The single arg call fills every %1.
    return QStringLiteral(
               "SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, N.DESCRICAO, N.NOME_ARQUIVO, N.ID_NOTA_ENTRADA_ANEXOS, "
               "N.SEQUENCIAL_NOTA_ENTRADA, N.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO\n"
               "FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "UNION ALL\n"
               "%1WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "  AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = "
               ":SEQUENCIAL_NOTA_ENTRADA)\n"
               "  AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP WHERE FP.SEQUENCIAL_TITULO_PAGAR "
               "= T.SEQUENCIAL_TITULO_PAGAR)\n"
               "UNION ALL\n"
               "%1JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "UNION ALL\n"
               "%1JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP ON FP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  JOIN KORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = FP.ID_ACERTO\n"
               "WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
        .arg(QString::fromUtf8(titulo));
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    setWindowTitle(QStringLiteral("Anexos da Nota de Entrada"));
    resize(640, 320);
    Q_NotaEntradaAnexos.SetDatabaseName("Data_Base");
    Q_NotaEntradaAnexos.SQL().setText(SqlNotaEntradaAnexos().toStdString());
    auto* l = new QVBoxLayout(this);
    grdAnexos = CriaGrade(this, QStringLiteral("grdAnexos"), Q_NotaEntradaAnexos,
                          {{"ORIGEM", "Origem"}, {"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}});
    l->addWidget(grdAnexos);
    connect(grdAnexos, &QAbstractItemView::clicked, this, Protegido([this](const QModelIndex& i) {
                // Compares the column's place in the header, counted from 0, so this is the third
                // one, where NOME_ARQUIVO starts out. AbreAnexo gets no index and works on the
                // dataset's current row.
                if (grdAnexos->horizontalHeader()->visualIndex(i.column()) == 2) AbreAnexo();
            }));
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Abre(const Value& nota) {
    // The parameter takes effect when the query is opened, so the list is closed first; this also
    // lets one dialog serve several notes.
    Q_NotaEntradaAnexos.Close();
    Q_NotaEntradaAnexos.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota);
    Q_NotaEntradaAnexos.Open();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreAnexo() {
    Dataset& q = Q_NotaEntradaAnexos;
    if (!q.Active() || q.IsEmpty()) return;
    // ID_ANEXO comes from two tables and the same number may occur in both, so it identifies a
    // file only together with TIPO.
    const bool nota = q.FieldByName("TIPO").AsString() == "N";
    AbreArquivoAnexo(nota ? "SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE "
                            "ID_NOTA_ENTRADA_ANEXOS = :ID_ANEXO"
                          : "SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE "
                            "ID_TITULO_PAGAR_ANEXOS = :ID_ANEXO",
                     {{"ID_ANEXO", q.FieldByName("ID_ANEXO").Value()}});
}

void MostraAnexosNota(const Value& nota) {
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada dialogo;
    dialogo.Abre(nota);
    if (dialogo.Q_NotaEntradaAnexos.IsEmpty()) {
        korva::ui::warning(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."));
        return;
    }
    // The dialog is a local object; exec blocks until it is closed, which keeps it alive while it
    // is in use.
    dialogo.exec();
}

}  // namespace korva::payables
