/*
 * Shows a modal list of the payable titles tied to one goods-receipt note. MostraVencimentosNota
 * checks the note's key, stores it in the dialog and runs it; showing the dialog reopens the
 * query, and the query's BeforeOpen hook binds the key at that moment. The key therefore has to be
 * set before the dialog is shown.
 */
#include "titles/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "frame/Guarda.h"
#include "titles/GradeTitulo.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;

QString SqlVencimentosNotaEntrada() {
    // Both halves of the union use this one text, so their columns agree in number and order. It
    // stops after the joins, which lets the first half add just a WHERE and the second another
    // JOIN before its WHERE.
    const char* colunas =
        "SELECT DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', "
        "'Outras Despesas', 'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') "
        "ORIGEM,\n"
        "  T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE || ' - ' || E.DESCRICAO ESPECIE, T.NUMERO_TITULO, "
        "T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,\n"
        "  KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, SYSDATE) VALOR_ABERTO,\n"
        "  KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO\n"
        "FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n";
    // A title that points to the note is taken by the first half unless some due-date row, of this
    // or another note, lists it; the second half goes through those rows. ORDER BY counts columns:
    // 5 is DATA_EMISSAO and 6 is DATA_VENCIMENTO, so a column inserted ahead of them would shift
    // the sort.
    return QStringLiteral(
               "/* PRG #7927 */ %1"
               "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "  AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = "
               "T.SEQUENCIAL_TITULO_PAGAR)\n"
               "UNION\n%1"
               "  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
               "ORDER BY 5, 6")
        .arg(QString::fromUtf8(colunas));
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    setWindowTitle(QStringLiteral("Vencimentos da Nota de Entrada"));
    resize(820, 320);
    auto& q = Q_VencimentosNotaEntrada;
    q.SetDatabaseName("Data_Base");
    q.SQL().setText(SqlVencimentosNotaEntrada().toStdString());
    // Binding here rather than once in the constructor makes a changed key take effect at the next
    // open.
    q.BeforeOpen = [this](Dataset& d) {
        d.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(static_cast<std::int64_t>(pb_Sequencial_Nota_Entrada));
    };
    q.AfterOpen = [](Dataset& d) {
        for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
            if (auto* f = d.FindField(c)) f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    auto* l = new QVBoxLayout(this);
    grdVencimentos = CriaGrade(this, QStringLiteral("grdVencimentos"), q,
                               {{"ORIGEM", "Origem"},
                                {"SEQUENCIAL_TITULO_PAGAR", "Chave"},
                                {"ESPECIE", "Espécie"},
                                {"NUMERO_TITULO", "Número Título"},
                                {"DATA_EMISSAO", "Emissão"},
                                {"DATA_VENCIMENTO", "Vencimento"},
                                {"VALOR", "Valor"},
                                {"VALOR_ABERTO", "Aberto"},
                                {"VALOR_LIQUIDADO", "Liquidado"}});
    l->addWidget(grdVencimentos);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow() {
    Q_VencimentosNotaEntrada.Close();
    Q_VencimentosNotaEntrada.Open();
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    korva::frame::Protege([this] { FormShow(); });
}

void MostraVencimentosNota(const Value& nota) {
    // A null key or one below 1, such as 0, means there is no note to list, so no dialog is built.
    if (nota.isNull() || nota.toInt() < 1) return;
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada dialogo;
    dialogo.pb_Sequencial_Nota_Entrada = static_cast<int>(nota.toInt());
    dialogo.exec();
}

}  // namespace korva::payables
