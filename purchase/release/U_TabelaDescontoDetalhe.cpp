/*
 * Builds the data-bound editor of one discount row and decides, when it is shown, which inputs
 * accept changes. Its inputs are bound to fields of the dataset passed in and the form holds no
 * values of its own besides the company code. The constructor lays out the controls once. FormShow
 * then reads the dataset's state to tell a new row from an existing one, so the caller must put
 * the dataset in its final state before showing the form.
 */
#include "purchase/release/U_TabelaDescontoDetalhe.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "db/Dataset.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

// The form keeps a reference to tabela, not a copy, so the dataset has to outlive the form.
TF_TabelaDescontoDetalhe::TF_TabelaDescontoDetalhe(korva::db::Dataset& tabela, QWidget* parent)
    : TF_DetailGrid5(parent), tabela_(tabela) {
    setObjectName("F_TabelaDescontoDetalhe");
    setWindowTitle(QStringLiteral("Tabela Desconto Detalhe"));
    auto* g = new QGridLayout(areaCliente());
    int linha = 0;
    // Adds one line to the grid: label, bound input and, when descricao is not null, a read-only
    // description that cannot take the focus. linha is captured by reference, so each call places
    // its controls one row below the previous call.
    auto campo = [&](const QString& rotulo, const char* nome, const char* codigo, const char* descricao) {
        auto* e = new DBEdit(areaCliente());
        e->setObjectName(QString::fromLatin1(nome));
        e->setBinding(new DatasetFieldBinding(tabela_, QString::fromLatin1(codigo)));
        g->addWidget(new QLabel(rotulo, areaCliente()), linha, 0);
        g->addWidget(e, linha, 1);
        if (descricao) {
            auto* d = new DBEdit(areaCliente());
            d->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Descricao"));
            d->setBinding(new DatasetFieldBinding(tabela_, QString::fromLatin1(descricao)));
            d->setReadOnly(true);
            d->setFocusPolicy(Qt::NoFocus);
            g->addWidget(d, linha, 2);
        }
        ++linha;
        return e;
    };
    DBEdtEspecie = campo(QStringLiteral("Espécie"), "DBEdtEspecie", "ID_ESPECIE_GADO", "DESC_ESPECIE_GADO");
    DBEdtClassificacao = campo(QStringLiteral("Classificação"), "DBEdtClassificacao", "ID_CLASSIFICACAO_PESAGEM",
                               "DESC_CLASSIFICACAO_PESAGEM");
    DBEdtTipificacao =
        campo(QStringLiteral("Tipificação"), "DBEdtTipificacao", "ID_TIPIFICACAO_GADO", "DESC_TIPIFICACAO_GADO");
    DBEdtQualidade =
        campo(QStringLiteral("Qualidade"), "DBEdtQualidade", "ID_QUALIDADE_CARCACA", "DESC_QUALIDADE_CARCACA");
    DBEdtPercentual = campo(QStringLiteral("% Desconto"), "DBEdtPercentual", "PERCENTUAL_DESCONTO", nullptr);
    FirstTabField = DBEdtPercentual;
}

void TF_TabelaDescontoDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    B_Novo->hide();
    Grava1->setVisible(false);
    codigo_empresa = tabela_.FieldByName("CODIGO_EMPRESA").AsFloat();
    // What the row applies to is fixed once it exists.
    const bool inserindo = tabela_.State() == korva::db::DatasetState::Insert;
    for (DBEdit* e : {DBEdtEspecie, DBEdtClassificacao, DBEdtTipificacao, DBEdtQualidade}) e->setEnabled(inserindo);
    if (!inserindo) DBEdtPercentual->setFocus();
}

}  // namespace korva::purchase
