#include "purchase/AbaRecebimento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "db/Dataset.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/OrdemRecebimento.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

namespace {

using korva::db::DatasetState;
using korva::db::Value;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

void montaAba(TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
    db::Dataset& t = *janela.Sessao.MainTable;
    auto* coluna = new QVBoxLayout(pagina);
    auto* grupo = new QGroupBox(QStringLiteral("Recebimento / Procedência"), pagina);
    coluna->addWidget(grupo);
    coluna->addStretch();
    auto* painel = new QWidget(grupo);
    painel->setObjectName("pnlOrdemRecebimento");
    (new QVBoxLayout(grupo))->addWidget(painel);
    auto* linha = new QHBoxLayout(painel);
    linha->addWidget(new QLabel(QStringLiteral("Ordem de Recebimento"), painel));
    auto* numero = new DBEdit(painel);
    numero->setObjectName("DBEditOrdemRecebimento");
    numero->setBinding(new DatasetFieldBinding(t, QStringLiteral("ID_ORDEM_RECEBIMENTO")));
    numero->setMaximumWidth(90);
    auto* pesquisa = new QToolButton(painel);
    pesquisa->setObjectName("bPesquisaOrdemRecebimento");
    pesquisa->setText(QStringLiteral("..."));
    auto* procedencia = new DBEdit(painel);
    procedencia->setObjectName("DBTextOrdemRecebimento");
    procedencia->setBinding(new DatasetFieldBinding(t, QStringLiteral("PROCEDENCIA_ORDEM_RECEBIMENTO")));
    procedencia->setReadOnly(true);
    procedencia->setFocusPolicy(Qt::NoFocus);
    auto* vincular = new QPushButton(painel);
    vincular->setObjectName("b_vincularOrdemRecebimento");
    for (QWidget* w : std::initializer_list<QWidget*>{numero, pesquisa, procedencia, vincular}) linha->addWidget(w);

    auto estado = std::make_shared<BotoesOrdemRecebimento>();
    db::Connection& c = t.Database();
    auto mostra = [=] {
        painel->setVisible(estado->visivel);
        for (QWidget* w : std::initializer_list<QWidget*>{numero, pesquisa, vincular})
            w->setEnabled(estado->habilitado);
        vincular->setText(estado->legenda);
    };
    auto ordem = [&t] { return t.FieldByName("Número Ordem Compra").Value(); };
    // Leaving the number: its provenance beside it.
    auto saiNumero = [&t, &c] {
        if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
        t.FieldByName("PROCEDENCIA_ORDEM_RECEBIMENTO")
            .SetValue(ProcedenciaOrdemRecebimento(c, t.FieldByName("ID_ORDEM_RECEBIMENTO").Value()));
    };
    estado->visivel = UtilizaOrdemRecebimento(c);
    AtivaBotoesOrdemRecebimento(c, *estado, ordem(), false);
    mostra();
    // The search lists receiving orders no order holds; the choice runs the number's exit.
    QObject::connect(pesquisa, &QToolButton::clicked, painel, korva::frame::Protegido([=, &t] {
                         if (!korva::frame::F_PesquisaGlobal5) return;
                         const Value v = korva::frame::F_PesquisaGlobal5->Open(
                             QString::fromUtf8(SqlPesquisaOrdemRecebimento()), 1, 2, 3, korva::frame::pgWordSearch);
                         if (v.isNull()) return;
                         if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
                         t.FieldByName("ID_ORDEM_RECEBIMENTO").SetValue(v);
                         saiNumero();
                         numero->setFocus();
                     }));
    QObject::connect(numero, &DBEdit::editingFinished, painel, korva::frame::Protegido(saiNumero));
    QObject::connect(
        vincular, &QPushButton::clicked, painel, korva::frame::Protegido([=, &t, &c] {
            const auto fim = qScopeGuard(mostra);
            const bool desfazer = estado->legenda == kDesfazerVinculo;
            if (!ClicaVincularOrdemRecebimento(c, *estado, ordem(), t.FieldByName("ID_ORDEM_RECEBIMENTO").Value())) {
                if (estado->habilitado) numero->setFocus();
                return;
            }
            if (desfazer) {
                if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
                t.FieldByName("ID_ORDEM_RECEBIMENTO").SetValue(Value());
                saiNumero();
            }
        }));
}

}  // namespace

void RegistraAbaRecebimento() {
    static const bool feito = [] {
        RegistraProvedorAba(QStringLiteral("TabSheet9"), montaAba);
        return true;
    }();
    (void)feito;
}

}  // namespace korva::purchase
