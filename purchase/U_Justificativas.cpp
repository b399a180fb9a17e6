/*
 * Builds two small memo windows that differ in where the text ends up. The cancellation window
 * writes through a bound memo into the order's row and saves it when its button is clicked; the
 * price window keeps the text in a free memo and stores nothing itself.
 */
#include "purchase/U_Justificativas.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "purchase/Botoes.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

// The row is kept by reference, so the dataset must outlive the window.
TF_JustificativaOrdemCompraGado::TF_JustificativaOrdemCompraGado(korva::db::Dataset& linha, QWidget* parent)
    : TF_Single_Form5(parent), linha_(linha) {
    setObjectName("F_JustificativaOrdemCompraGado");
    setWindowTitle(QStringLiteral("Justificativa Ordem de Compra Gado"));
    resize(520, 260);
    B_Sair->setText(QStringLiteral("&Gravar"));
    Memo = new korva::widgets::DBMemo(areaCliente());
    Memo->setObjectName("DBMemo1");
    Memo->setBinding(new korva::widgets::DatasetFieldBinding(linha_, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")));
    (new QVBoxLayout(areaCliente()))->addWidget(Memo);
    // The base closes; then the row is saved with the reason and left in edit.
    connect(
        B_Sair, &QToolButton::clicked, this, korva::frame::Protegido([this] {
            // Must come before Post: text still pending in the memo would otherwise be missing
            // from the saved row.
            korva::frame::EscreveEntradaPendente(Memo);
            // Outside edit and insert there is nothing to post, so the row is left as it is.
            if (linha_.State() != korva::db::DatasetState::Edit && linha_.State() != korva::db::DatasetState::Insert)
                return;
            linha_.Post();
            linha_.ApplyUpdates();
            linha_.CommitUpdates();
            // The caller gets the row back in edit and can go on setting fields.
            linha_.Edit();
        }));
}

void TF_JustificativaOrdemCompraGado::FormShow() {
    TF_Single_Form5::FormShow();
    // A row already in edit or insert keeps its state and the changes made so far.
    if (linha_.State() != korva::db::DatasetState::Edit && linha_.State() != korva::db::DatasetState::Insert)
        linha_.Edit();
}

TF_OrdemCompraJustificativaPreco::TF_OrdemCompraJustificativaPreco(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName("F_OrdemCompraJustificativaPreco");
    setWindowTitle(QStringLiteral("Justifique Negociação Acima da Tabela de Preços"));
    resize(520, 260);
    B_Sair->setText(QStringLiteral("&Confirmar"));
    // This button only closes the window; the memo keeps whatever was typed.
    bCancelar = NovoBotao(ToolBar1, "bCancelar", QStringLiteral("C&ancelar"), Qt::ToolButtonTextOnly);
    bCancelar->setToolTip(QStringLiteral("Fechar a tela"));
    adicionaNaBarra(bCancelar);
    connect(bCancelar, &QToolButton::clicked, this, [this] { close(); });
    MemoJustificativa = new korva::widgets::Memo(areaCliente());
    MemoJustificativa->setObjectName("MemoJustificativa");
    (new QVBoxLayout(areaCliente()))->addWidget(MemoJustificativa);
}

}  // namespace korva::purchase
