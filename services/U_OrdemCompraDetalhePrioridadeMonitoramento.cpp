/*
 * Builds and runs a modal dialog that collects a priority, an observation and a rural property for
 * a monitoring request. The constructor creates the widgets once, while FormShow reloads the
 * property query and clears the earlier confirmation and text at each showing. The query's current
 * row is the shared state: the combo box moves it and IdPropriedadeRural reads it, so the dataset
 * and the list must stay in step.
 */
#include "services/U_OrdemCompraDetalhePrioridadeMonitoramento.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "widgets/Controls.h"

namespace korva::services {

TF_OrdemCompraDetalhePrioridadeMonitoramento::TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_OrdemCompraDetalhePrioridadeMonitoramento");
    setWindowTitle(QStringLiteral("Prioridade Solicitação Monitoramento"));
    setModal(true);

    btnSolicitar = new QToolButton(ToolBar1);
    btnSolicitar->setObjectName("btnSolicitar");
    btnSolicitar->setText(QStringLiteral("&Solicitar"));
    btnSolicitar->setToolTip(QStringLiteral("Solicitar"));
    btnSolicitar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    widgets::setTag(btnSolicitar, 1);
    adicionaNaBarra(btnSolicitar);
    // Tag order on the bar: "Solicitar" (1) before "Cancelar" (2). The bar is laid out,
    // so the order is the layout's rather than positions set after it.
    if (auto* barra = qobject_cast<QBoxLayout*>(ToolBar1->layout())) {
        // The button is taken out first, so that indexOf gives the position of B_Sair without it
        // and the insertion lands directly before it. If B_Sair were not in this layout, indexOf
        // would give -1 and Qt would append the button at the end.
        barra->removeWidget(btnSolicitar);
        barra->insertWidget(barra->indexOf(B_Sair), btnSolicitar);
    }
    B_Sair->setText(QStringLiteral("&Cancelar"));
    widgets::setTag(B_Sair, 2);
    connect(btnSolicitar, &QToolButton::clicked, this, [this] { btnSolicitarClick(); });

    Q_Propriedade = new db::Dataset(this);
    Q_Propriedade->setObjectName("Q_Propriedade");
    Q_Propriedade->SetDatabaseName("Data_Base");
    Q_Propriedade->SetCachedUpdates(true);
    // The rows with key 26 must be in place before the dialog is shown, because FormShow opens
    // this query at that moment.
    Q_Propriedade->SQL().setText(
        "select p.id_propriedade_rural,\n"
        "       p.descricao \"Descrição\",\n"
        "       p.cep \"Cep\",\n"
        "       p.endereco || ' ' || p.numero \"Endereço\",\n"
        "       p.telefone \"Telefone\"\n"
        "  from korva_pec.propriedade_rural p\n"
        " where p.id_propriedade_rural in (select c.numero from korva.clausula_in c where c.chave = 26)\n"
        " order by p.descricao");
    dsPropriedade_ = new db::DatasetModel(Q_Propriedade, this);

    auto* layout = new QVBoxLayout(areaCliente());
    pnlPropriedade = new widgets::Panel(areaCliente());
    pnlPropriedade->setObjectName("pnlPropriedade");
    auto* linha = new QHBoxLayout(pnlPropriedade);
    auto* rotulo = new widgets::Label(QStringLiteral("Propriedade Rural"), pnlPropriedade);
    cmbPropriedade = new widgets::ComboBoxBase(pnlPropriedade);
    cmbPropriedade->setObjectName("cmbPropriedade");
    cmbPropriedade->setModel(dsPropriedade_);
    // Column 0 is the id, so the list shows column 1, the description.
    cmbPropriedade->setModelColumn(1);
    rotulo->setBuddy(cmbPropriedade);
    linha->addWidget(rotulo);
    linha->addWidget(cmbPropriedade, 1);
    // The chosen property is the query's current row, which the caller reads.
    connect(cmbPropriedade, &QComboBox::activated, this, [this](int i) {
        // Combo rows count from 0 and record numbers from 1: picking the third entry gives i = 2
        // and record 3.
        if (Q_Propriedade->Active() && i >= 0) Q_Propriedade->SetRecNo(i + 1);
    });
    layout->addWidget(pnlPropriedade);

    rdgPrioridade = new widgets::RadioGroup(QStringLiteral("Prioridade da Consulta"), areaCliente());
    rdgPrioridade->setObjectName("rdgPrioridade");
    rdgPrioridade->setItems({QStringLiteral("Normal"), QStringLiteral("Urgente")});
    // FormShow does not touch the priority, so a dialog object shown again keeps the last choice;
    // only the observation is cleared.
    rdgPrioridade->setItemIndex(0);
    layout->addWidget(rdgPrioridade);

    auto* grupo = new widgets::GroupBox(QStringLiteral("Observação"), areaCliente());
    grupo->setObjectName("grpObservacao");
    auto* g = new QVBoxLayout(grupo);
    edtObservacao = new widgets::Memo(grupo);
    edtObservacao->setObjectName("edtObservacao");
    g->addWidget(edtObservacao);
    layout->addWidget(grupo, 1);
    resize(420, 300);
    vNovaSolicitacao = false;
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::FormShow() {
    TF_Single_Form5::FormShow();
    // Reset at each showing, so that leaving without pressing btnSolicitar reads as not confirmed.
    vConfirmaSolicitacao = false;
    edtObservacao->clear();
    Q_Propriedade->Close();
    Q_Propriedade->Open();
    Q_Propriedade->First();
    // setCurrentIndex does not emit activated, so the handler that moves the dataset does not run
    // here; First() is what puts it on the row of index 0.
    cmbPropriedade->setCurrentIndex(Q_Propriedade->IsEmpty() ? -1 : 0);
    // With a single property there is nothing to choose: the panel stays hidden and that row is
    // already current.
    pnlPropriedade->setVisible(Q_Propriedade->RecordCount() > 1);
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::btnSolicitarClick() {
    // Set before close(), since the caller reads the flag once the dialog has closed.
    vConfirmaSolicitacao = true;
    close();
}

int TF_OrdemCompraDetalhePrioridadeMonitoramento::Prioridade() const { return rdgPrioridade->itemIndex(); }

QString TF_OrdemCompraDetalhePrioridadeMonitoramento::Observacao() const { return edtObservacao->toPlainText(); }

qint64 TF_OrdemCompraDetalhePrioridadeMonitoramento::IdPropriedadeRural() const {
    if (!Q_Propriedade->Active() || Q_Propriedade->IsEmpty()) return 0;
    return Q_Propriedade->FieldByName("ID_PROPRIEDADE_RURAL").AsInteger();
}

}  // namespace korva::services
