/*
 * Asks for the reason behind a changed unit price and writes the chosen one to the price row. The
 * reasons are read anew whenever the dialog is shown, and OK runs the update before the base class
 * finishes the dialog, so an update that throws never reaches that last step.
 */
#include "purchase/lotprices/U_OrdemCompraDetalheJustificativa.h"

#include <QLabel>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "ui/UiService.h"
#include "widgets/DataControls.h"

namespace korva::purchase {

TF_OrdemCompraDetalheJustificativa::TF_OrdemCompraDetalheJustificativa(qint64 idLoteAbatePreco, QWidget* parent)
    : TFilter5(parent), idLoteAbatePreco_(idLoteAbatePreco) {
    setObjectName("F_OrdemCompraDetalheJustificativa");
    setWindowTitle(QStringLiteral("Justificativa"));
    Q_MotivoReclassificacao = new db::Dataset(this);
    Q_MotivoReclassificacao->setObjectName("Q_MotivoReclassificacao");
    Q_MotivoReclassificacao->SetDatabaseName("Data_Base");
    // No ORDER BY is given, so the order of the reasons is whatever the database returns.
    Q_MotivoReclassificacao->SQL().add("SELECT /*PRG# 8018*/ *");
    Q_MotivoReclassificacao->SQL().add("   FROM KORVA_PEC.MOTIVO_RECLASSIFICACAO");
    motivos_ = new db::DatasetModel(Q_MotivoReclassificacao, this);
    QWidget* corpo = areaCliente();
    auto* layout = new QVBoxLayout(corpo);
    auto* rotulo = new QLabel(QStringLiteral("Informe a justificativa por modificar o valor unitário"), corpo);
    rotulo->setObjectName("Label1");
    DBLookupComboBox1 = new widgets::DBLookupComboBox(corpo);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMinimumWidth(360);
    layout->addWidget(rotulo);
    layout->addWidget(DBLookupComboBox1);
}

void TF_OrdemCompraDetalheJustificativa::showEvent(QShowEvent* e) {
    korva::frame::Protege([this] {
        // Closing first makes Open run the query again, so reasons added since the last showing
        // appear.
        Q_MotivoReclassificacao->Close();
        Q_MotivoReclassificacao->Open();
        // The SELECT * names no columns, so they are looked up by name after the query is open.
        DBLookupComboBox1->setListSource(motivos_, motivos_->columnOf("ID_MOTIVO_RECLASSIFICACAO"),
                                         motivos_->columnOf("DESCRICAO"));
        // Starts with nothing chosen, so that a reason has to be picked on purpose.
        DBLookupComboBox1->setCurrentIndex(-1);
    });
    TFilter5::showEvent(e);
}

void TF_OrdemCompraDetalheJustificativa::SpeedButton2Click() {
    const QVariant motivo = DBLookupComboBox1->keyValue();
    // The exception leaves before the update and the base class's OK handling.
    if (!motivo.isValid() || motivo.isNull()) {
        ui::error(QStringLiteral("É necessário informar a Justificativa! "));
        throw Abort();
    }
    db::Connection::byName("Data_Base")
        ->execute(
            " update /*PRG# 8018*/ korva_pec.lote_abate_preco \n"
            "    set id_motivo_reclassificacao = :id_motivo_reclassificacao \n"
            "  where id_lote_abate_preco = :id_lote_abate_preco ",
            {{"id_motivo_reclassificacao", db::Value::fromQVariant(motivo)},
             {"id_lote_abate_preco", static_cast<long long>(idLoteAbatePreco_)}});
    TFilter5::SpeedButton2Click();
}

}  // namespace korva::purchase
