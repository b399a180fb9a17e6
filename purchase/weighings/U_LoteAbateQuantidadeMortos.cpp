/*
 * Edits the two counts of dead animals of one lot in a single cached row, and stores them only
 * when ValidaMortos raises no objection. AbreLote fetches the row with zeros for the weights, the
 * company and the weighed count; the caller must fill these in before the save, because the
 * BeforePost check reads its input from the row. Leaving a count field runs TotalMortos, and
 * dataset events redraw the weights through mostraPesos. The outcome stays in vConfirmado for the
 * caller to read afterwards.
 */
#include "purchase/weighings/U_LoteAbateQuantidadeMortos.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/widgets/DatasetFieldBinding.h"
#include "purchase/weighings/MortosLote.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::purchase::weighings {

using korva::widgets::DBEdit;

namespace {

// The parent widget owns the new edit. A read-only edit also takes no focus, so the keyboard stops
// only at fields that can be typed in.
DBEdit* liga(QWidget* pai, korva::db::Dataset& t, const char* campo, const char* nome, bool somenteLeitura) {
    auto* w = new DBEdit(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->setBinding(new korva::widgets::DatasetFieldBinding(t, QString::fromLatin1(campo)));
    w->setReadOnly(somenteLeitura);
    if (somenteLeitura) w->setFocusPolicy(Qt::NoFocus);
    return w;
}

}  // namespace

TF_LoteAbateQuantidadeMortos::TF_LoteAbateQuantidadeMortos(QWidget* parent) : TF_DetailGrid5(parent) {
    setObjectName("F_LoteAbateQuantidadeMortos");
    B_Novo->setVisible(false);
    Q_Lote.SetDatabaseName("Data_Base");
    Q_Lote.SetCachedUpdates(true);
    // Only the key and the two counts come from the table, with null read as 0. The last five
    // columns are constants: they make room in the row for values the caller sets, which the table
    // does not supply here.
    Q_Lote.SQL().add(
        "SELECT L.ID_LOTE_ABATE, NVL(L.QTDE_MORTOS_VIAGEM, 0) QTDE_MORTOS_VIAGEM, NVL(L.QTDE_MORTOS_SEQUESTRO, 0) "
        "QTDE_MORTOS_SEQUESTRO, NVL(L.QTDE_MORTOS_VIAGEM, 0) + NVL(L.QTDE_MORTOS_SEQUESTRO, 0) TOTAL_MORTOS, 0.0 "
        "PESO_MORTOS_VIAGEM, 0.0 PESO_MORTOS_SEQUESTRO, 0.0 PESO_TOTAL_MORTOS, 0 CODIGO_EMPRESA, 0 QTDE_PESADAS FROM "
        "KORVA_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE");
    // Just the two counts go back to the table; the total, weights, company and weighed count
    // serve display and checking only.
    Q_Lote.UpdateObject().ModifySQL().add(
        "update KORVA_PEC.LOTE_ABATE set QTDE_MORTOS_VIAGEM = :QTDE_MORTOS_VIAGEM, QTDE_MORTOS_SEQUESTRO = "
        ":QTDE_MORTOS_SEQUESTRO where ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE");
    Q_Lote.AfterOpen = [](korva::db::Dataset& t) {
        for (const char* f : {"PESO_MORTOS_VIAGEM", "PESO_MORTOS_SEQUESTRO", "PESO_TOTAL_MORTOS"})
            t.FieldByName(f).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    };
    // The counts are checked before the row is stored; a refusal keeps it in edit.
    Q_Lote.BeforePost = [this](korva::db::Dataset& t) {
        vConfirmado = true;
        MortosLote m;
        m.lote = t.FieldByName("ID_LOTE_ABATE").AsInteger();
        m.qtdeMortosViagem = t.FieldByName("QTDE_MORTOS_VIAGEM").AsInteger();
        m.qtdeMortosSequestro = t.FieldByName("QTDE_MORTOS_SEQUESTRO").AsInteger();
        m.codigoEmpresa = t.FieldByName("CODIGO_EMPRESA").AsInteger();
        m.qtdePesadas = t.FieldByName("QTDE_PESADAS").AsInteger();
        // The flag must be false again before Abort leaves the handler, because the caller closes
        // the lot on its value.
        if (const auto recusa = ValidaMortos(t.Database(), m)) {
            vConfirmado = false;
            korva::ui::warning(*recusa);
            throw korva::Abort();
        }
    };

    auto* g = new QGridLayout(areaCliente());
    g->setContentsMargins(12, 10, 12, 10);
    DBEdit1 = liga(areaCliente(), Q_Lote, "QTDE_MORTOS_VIAGEM", "DBEdit1", true);
    const auto peso = [this](const char* nome) {
        auto* e = new korva::widgets::Edit(areaCliente());
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    DBEdit2 = peso("DBEdit2");
    DBEdit9 = liga(areaCliente(), Q_Lote, "QTDE_MORTOS_SEQUESTRO", "DBEdit9", false);
    DBEdit3 = peso("DBEdit3");
    DBEdit4 = liga(areaCliente(), Q_Lote, "TOTAL_MORTOS", "DBEdit4", true);
    DBEdit5 = peso("DBEdit5");
    // The weight edits are not bound to fields, so this listener is what keeps them in step with
    // the row. AboutToReset is passed over and the weights are read on the events that follow.
    Q_Lote.addListener([this](const korva::db::DataEvent& e) {
        if (e.kind != korva::db::DataEvent::Kind::AboutToReset) mostraPesos();
    });
    const auto rotulo = [&](const char* texto, int linha, int coluna) {
        g->addWidget(new korva::widgets::Label(QString::fromUtf8(texto), areaCliente()), linha, coluna);
    };
    rotulo("Quantidade Animais", 0, 1);
    rotulo("Peso", 0, 2);
    rotulo("Mortos Viagem", 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(DBEdit2, 1, 2);
    rotulo("Mortos Sequestro", 2, 0);
    g->addWidget(DBEdit9, 2, 1);
    g->addWidget(DBEdit3, 2, 2);
    rotulo("Total Mortos", 3, 0);
    g->addWidget(DBEdit4, 3, 1);
    g->addWidget(DBEdit5, 3, 2);
    g->setRowStretch(4, 1);
    for (DBEdit* e : {DBEdit1, DBEdit9})
        connect(e->link(), &korva::widgets::FieldLink::exited, this,
                korva::frame::Protegido([this] { TotalMortos(); }));
    FirstTabField = DBEdit9;
    resize(420, 190);
    Traduz();
}

void TF_LoteAbateQuantidadeMortos::Traduz() {
    TF_DetailGrid5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_LoteAbateQuantidadeMortos", "Quantidade Animais Mortos Lote"));
}

// The query is closed first so that Open runs it again with the new lot. The id travels as a
// double, which is exact up to 2^53.
void TF_LoteAbateQuantidadeMortos::AbreLote(qint64 idLote) {
    Q_Lote.Close();
    Q_Lote.ParamByName("ID_LOTE_ABATE").SetValue(static_cast<double>(idLote));
    Q_Lote.Open();
}

void TF_LoteAbateQuantidadeMortos::mostraPesos() {
    const std::pair<QLineEdit*, const char*> pesos[] = {
        {DBEdit2, "PESO_MORTOS_VIAGEM"}, {DBEdit3, "PESO_MORTOS_SEQUESTRO"}, {DBEdit5, "PESO_TOTAL_MORTOS"}};
    // The field is looked up only in an open, non-empty dataset; otherwise the edit is cleared, so
    // no weight of an earlier lot stays on screen.
    for (const auto& [edit, campo] : pesos)
        if (auto* f = Q_Lote.Active() && !Q_Lote.IsEmpty() ? Q_Lote.FindField(campo) : nullptr)
            edit->setText(f->DisplayText());
        else
            edit->clear();
}

// The flag starts false at each showing, so leaving without a save does not report an earlier
// confirmation.
void TF_LoteAbateQuantidadeMortos::FormShow() {
    TF_DetailGrid5::FormShow();
    vConfirmado = false;
    DBEdit9->setFocus(Qt::OtherFocusReason);
}

// Runs when a count loses the focus. Outside Edit state the row is left alone; in it, 3 dead on
// the way and 2 in the second count give a total of 5.
void TF_LoteAbateQuantidadeMortos::TotalMortos() {
    if (Q_Lote.State() != korva::db::DatasetState::Edit) return;
    Q_Lote.FieldByName("TOTAL_MORTOS")
        .SetValue(static_cast<double>(Q_Lote.FieldByName("QTDE_MORTOS_VIAGEM").AsInteger() +
                                      Q_Lote.FieldByName("QTDE_MORTOS_SEQUESTRO").AsInteger()));
}

}  // namespace korva::purchase::weighings
