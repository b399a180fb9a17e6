/*
 * Adds the commission value's label and edit to the general page and shows them only while the
 * adviser's commission type has calculation method "F". The answer is held in the header's
 * digita_comissao: it is queried here when the window shows, and read again after the adviser's
 * own handlers have run.
 */
#include "purchase/items/ValorComissao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/items/AoMostrar.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

// Owned by the page, yet the hooks set on the window and on the adviser's edit hold this object,
// so the page must last as long as they can fire.
ValorComissao::ValorComissao(TF_OrdemCompraDetalhe& janela, QWidget* geral) : QObject(geral), janela_(janela) {
    setObjectName(QStringLiteral("ValorComissao"));
    auto* painel = new korva::widgets::Panel(geral);
    painel->setObjectName(QStringLiteral("pnlValorComissao"));
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    lb_Comissao = new QLabel(QStringLiteral("Valor Comissão"), painel);
    lb_Comissao->setObjectName(QStringLiteral("lb_Comissao"));
    DBE_Comissao = new korva::widgets::DBEdit(painel);
    DBE_Comissao->setObjectName(QStringLiteral("DBE_Comissao"));
    DBE_Comissao->setBinding(
        new korva::widgets::DatasetFieldBinding(*janela.Sessao.MainTable, QStringLiteral("VALOR_COMISSAO")));
    l->addWidget(lb_Comissao);
    l->addWidget(DBE_Comissao);
    l->addStretch(1);
    // A new row below the existing ones, spanning to the last column.
    if (auto* g = qobject_cast<QGridLayout*>(geral->layout())) g->addWidget(painel, g->rowCount(), 0, 1, -1);
    painel_ = painel;

    // The adviser's type decides at opening (the header has not read it yet) and after a new adviser.
    new AoMostrar(&janela, [this] {
        // Without an order row the flag and the visibility stay as they were.
        const auto& t = *janela_.Sessao.MainTable;
        if (!t.Active() || t.IsEmpty()) return;
        // An adviser without a commission type matches no row in this join; any answer but "F"
        // hides the value.
        const korva::db::Value metodo = t.Database().queryValue(
            "SELECT T.METODO_CALCULO FROM KORVA_PEC.ASSESSOR_PECUARIO A, KORVA_PEC.TIPO_COMISSAO T "
            " WHERE A.ID_ENTIDADE = :ID_ENTIDADE "
            "   AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO ",
            {{"ID_ENTIDADE", t.FieldByName("ID_ENTIDADE_ACESSOR").Value()}});
        janela_.Cabecalho.digita_comissao = metodo.toText() == "F";
        DigitaValorComissao();
    });
    // The handler already on the edit is kept and runs first, so the flag is read after it.
    auto saidaAssessor = korva::frame::OnExitDe(janela.DBEdit1);
    korva::frame::DefineOnExit(janela.DBEdit1, [saidaAssessor, this] {
        if (saidaAssessor) saidaAssessor();
        DigitaValorComissao();
    });
    // Qt runs slots in the order they were connected, so this sees the flag as earlier ones left
    // it.
    connect(janela.SpeedButton12, &QAbstractButton::clicked, this,
            korva::frame::Protegido([this] { DigitaValorComissao(); }));
}

void ValorComissao::DigitaValorComissao() {
    // Its frame goes with them: empty, it would show as a thin bar.
    painel_->setVisible(janela_.Cabecalho.digita_comissao);
    lb_Comissao->setVisible(janela_.Cabecalho.digita_comissao);
    DBE_Comissao->setVisible(janela_.Cabecalho.digita_comissao);
}

// Asks whether the edit would show once its window does, so it also works before the window is on
// screen. While hidden, the edit keeps its enabled state.
void ValorComissao::HabilitaValorComissao(bool habilita) {
    if (!DBE_Comissao->isVisibleTo(DBE_Comissao->window())) return;
    DBE_Comissao->setEnabled(habilita);
}

}  // namespace korva::purchase
