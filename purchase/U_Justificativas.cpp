#include "purchase/U_Justificativas.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "purchase/Botoes.h"
#include "widgets/Controls.h"

namespace korva::purchase {

TF_JustificativaOrdemCompraGado::TF_JustificativaOrdemCompraGado(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName("F_JustificativaOrdemCompraGado");
    setWindowTitle(QStringLiteral("Justificativa Ordem de Compra Gado"));
    resize(520, 260);
    B_Sair->setText(QStringLiteral("&Gravar"));
    Memo = new korva::widgets::Memo(areaCliente());
    Memo->setObjectName("DBMemo1");
    (new QVBoxLayout(areaCliente()))->addWidget(Memo);
}

TF_OrdemCompraJustificativaPreco::TF_OrdemCompraJustificativaPreco(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName("F_OrdemCompraJustificativaPreco");
    setWindowTitle(QStringLiteral("Justifique Negociação Acima da Tabela de Preços"));
    resize(520, 260);
    B_Sair->setText(QStringLiteral("&Confirmar"));
    bCancelar = NovoBotao(ToolBar1, "bCancelar", QStringLiteral("C&ancelar"), Qt::ToolButtonTextOnly);
    bCancelar->setToolTip(QStringLiteral("Fechar a tela"));
    adicionaNaBarra(bCancelar);
    connect(bCancelar, &QToolButton::clicked, this, [this] { close(); });
    MemoJustificativa = new korva::widgets::Memo(areaCliente());
    MemoJustificativa->setObjectName("MemoJustificativa");
    (new QVBoxLayout(areaCliente()))->addWidget(MemoJustificativa);
}

}  // namespace korva::purchase
