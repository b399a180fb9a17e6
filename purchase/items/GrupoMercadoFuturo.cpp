/*
 * Shows the futures negotiation of an order and keeps its four answer fields in step with the
 * check box. Showing the window and clicking the box both end in HabilitaNegociacaoMercadoFuturo,
 * which copies the fields out of the order's row, lets HabilitaNegociacaoFutura work on the copy
 * and writes the differences back. Writing happens only while the row is in edit or insert;
 * otherwise the call just refreshes the label and the memo. The colour returned by that rule also
 * decides whether those two are visible.
 */
#include "purchase/items/GrupoMercadoFuturo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "frame/Guarda.h"
#include "purchase/ItensOrdemCompra.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/items/AoMostrar.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;

namespace {

// The order matters: HabilitaNegociacaoMercadoFuturo pairs these names by index with status,
// status text, answer and refusal reason, and treats index 1 differently.
const char* const kCampos[] = {"SITUACAO_NEGOCIACAO_M_FUTURO", "DESCR_SIT_NEGOCIACAO_M_FUTURO",
                               "RESPOSTA_NEGOCIACAO_M_FUTURO", "JUSTIFICA_RECUSA_NEGOCIACAO"};

}  // namespace

GrupoMercadoFuturo::GrupoMercadoFuturo(TF_OrdemCompraDetalhe& janela, QWidget* geral)
    : QObject(geral), janela_(janela) {
    setObjectName(QStringLiteral("GrupoMercadoFuturo"));
    auto& t = *janela.Sessao.MainTable;
    pnlNegociacaoMercadoFuturo = new QGroupBox(geral);
    pnlNegociacaoMercadoFuturo->setObjectName(QStringLiteral("pnlNegociacaoMercadoFuturo"));
    auto* l = new QVBoxLayout(pnlNegociacaoMercadoFuturo);
    ckbNegociacaoMercadoFuturo =
        new korva::widgets::DBCheckBox(QStringLiteral("Negociação Mercado Futuro"), pnlNegociacaoMercadoFuturo);
    ckbNegociacaoMercadoFuturo->setObjectName(QStringLiteral("ckbNegociacaoMercadoFuturo"));
    ckbNegociacaoMercadoFuturo->setValueChecked(1);
    ckbNegociacaoMercadoFuturo->setValueUnchecked(0);
    ckbNegociacaoMercadoFuturo->setBinding(
        new korva::widgets::DatasetFieldBinding(t, QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")));
    txtDescricaoSituacaoMercadoFuturo = new QLabel(pnlNegociacaoMercadoFuturo);
    txtDescricaoSituacaoMercadoFuturo->setObjectName(QStringLiteral("txtDescricaoSituacaoMercadoFuturo"));
    // Without this the label would not paint the palette's Window colour, which carries the
    // answer's colour.
    txtDescricaoSituacaoMercadoFuturo->setAutoFillBackground(true);
    edtJustificativaMercadoFuturo = new korva::widgets::DBMemo(pnlNegociacaoMercadoFuturo);
    edtJustificativaMercadoFuturo->setObjectName(QStringLiteral("edtJustificativaMercadoFuturo"));
    edtJustificativaMercadoFuturo->setBinding(
        new korva::widgets::DatasetFieldBinding(t, QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO")));
    edtJustificativaMercadoFuturo->setMaximumHeight(60);
    l->addWidget(ckbNegociacaoMercadoFuturo);
    l->addWidget(txtDescricaoSituacaoMercadoFuturo);
    l->addWidget(edtJustificativaMercadoFuturo);
    if (auto* g = qobject_cast<QGridLayout*>(geral->layout()))
        g->addWidget(pnlNegociacaoMercadoFuturo, g->rowCount(), 0, 1, -1);

    // clicked comes from the user's action and not from setChecked(), so moving the check box from
    // code does not run this handler.
    connect(ckbNegociacaoMercadoFuturo, &QAbstractButton::clicked, this, korva::frame::Protegido([this] {
                HabilitaNegociacaoMercadoFuturo(ckbNegociacaoMercadoFuturo->isChecked());
            }));
    // Prepared each time the window is shown (the order may differ).
    new AoMostrar(&janela, [this, &t] {
        if (!t.Active() || t.IsEmpty()) return;
        const korva::db::Value aceite = t.Database().queryValue(
            "SELECT /*PRG# 3362*/ NVL(ACEITE_NEGOCIACAO_FUTURA, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE "
            "CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"CODIGO_EMPRESA", t.FieldByName("Empresa").Value()}});
        // A company without a parameter row gives null and hides the group, as does any value
        // other than 1.
        pnlNegociacaoMercadoFuturo->setVisible(!aceite.isNull() && aceite.toInt() == 1);
        // Runs even when the group was just hidden, so the label and memo match the row in either
        // case.
        HabilitaNegociacaoMercadoFuturo(t.FieldByName("NEGOCIACAO_MERCADO_FUTURO").Value().toDouble() == 1);
    });
}

// The rule receives n and may change it, so the row's fields are read again below to find what
// differs from the copy.
void GrupoMercadoFuturo::HabilitaNegociacaoMercadoFuturo(bool habilitar) {
    Dataset& t = *janela_.Sessao.MainTable;
    const bool emEdicao = t.State() == DatasetState::Edit || t.State() == DatasetState::Insert;
    const auto texto = [&](const char* campo) { return t.FieldByName(campo).Value().toQString(); };
    NegociacaoFutura n{texto(kCampos[0]), texto(kCampos[1]), texto(kCampos[2]), texto(kCampos[3])};
    const auto cor = HabilitaNegociacaoFutura(habilitar, emEdicao, n);
    // The status text is derived from the status ("Pendente" when there is
    // none), so it is written only with a status that changes.
    const bool situacaoMudou = n.situacao != texto(kCampos[0]);
    if (emEdicao) {
        const QString valores[] = {n.situacao, n.descricao, n.resposta, n.justificativa};
        // Index 0 is written first, so by index 1 the row already holds the new status. That is
        // why situacaoMudou is worked out before the loop; comparing here would find no change and
        // leave the old status text. Fields that already match are skipped, so they are not
        // written needlessly.
        for (int i = 0; i < 4; ++i) {
            const bool muda = i == 1 ? situacaoMudou : texto(kCampos[i]) != valores[i];
            if (!muda) continue;
            // An empty text is stored as a cleared field, which is how unticking the box can
            // remove an earlier answer.
            if (valores[i].isEmpty())
                t.FieldByName(kCampos[i]).Clear();
            else
                t.FieldByName(kCampos[i]).SetValue(valores[i]);
        }
    }
    txtDescricaoSituacaoMercadoFuturo->setVisible(cor.has_value());
    edtJustificativaMercadoFuturo->setVisible(cor.has_value());
    edtJustificativaMercadoFuturo->setReadOnly(true);
    // No colour means there is no answer to show; the label keeps its old text but is hidden.
    if (!cor) return;
    txtDescricaoSituacaoMercadoFuturo->setText(n.descricao);
    QPalette p = txtDescricaoSituacaoMercadoFuturo->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(*cor));
    txtDescricaoSituacaoMercadoFuturo->setPalette(p);
}

}  // namespace korva::purchase
