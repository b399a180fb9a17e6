/*
 * Adds a row of controls that frees an order from funrural or shows the rate in force, and hands
 * that rate to the rest of the window through v_aliquota_funrural. Showing the window, clicking
 * the check box and leaving DBEdit2 all lead to MostraFunrural. It reads the company's parameters,
 * decides which controls are hidden and then lets atualizaAliquotaFunrural look up the rancher's
 * own rate. The hidden state of Label27 links the two methods: the lookup does nothing until
 * MostraFunrural has shown that label.
 */
#include "purchase/items/FunruralOrdem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "purchase/ItensOrdemCompra.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/items/AoMostrar.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::Value;

namespace {

struct ParametrosFunrural {
    bool imprimeInss = false, aliquotaDesconto = false;
    QString descricao;
    Money pessoaFisica, pessoaJuridica;
};

// Queried anew on each call, for the company in the order's row. Without a parameter row the
// struct's defaults stand, so the contribution counts as not printed.
ParametrosFunrural parametros(const Dataset& t) {
    ParametrosFunrural p;
    auto q = t.Database().query(
        "SELECT /*PRG# 3362*/ NVL(IMPRIME_INSS, 0), NVL(UTILIZA_ALIQUOTA_DESCONTO, 0), DESCRICAO_FUNRURAL, "
        "NVL(FUNRURAL_PESSOA_FISICA, 0), NVL(FUNRURAL_PESSOA_JURIDICA, 0) FROM KORVA_PEC.PARAMETROS WHERE "
        "CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", t.FieldByName("Empresa").Value()}});
    if (q.next()) {
        p.imprimeInss = q.value(0).toInt() == 1;
        p.aliquotaDesconto = q.value(1).toInt() == 1;
        p.descricao = q.value(2).toQString();
        p.pessoaFisica = q.value(3).toMoney();
        p.pessoaJuridica = q.value(4).toMoney();
    }
    return p;
}

bool funruralLivre(const Dataset& t) { return t.FieldByName("Funrural").Value().toDouble() != 0; }

}  // namespace

// DBCheckBox4 and DBText20 are bound to the order's row and follow it by themselves. Label27 and
// lblFunrural are plain labels, so they stay stale until MostraFunrural runs.
FunruralOrdem::FunruralOrdem(TF_OrdemCompraDetalhe& janela, QWidget* geral) : QObject(geral), janela_(janela) {
    setObjectName(QStringLiteral("FunruralOrdem"));
    auto& t = *janela.Sessao.MainTable;
    auto* painel = new korva::widgets::Panel(geral);
    painel->setObjectName(QStringLiteral("pnlFunrural"));
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    DBCheckBox4 = new korva::widgets::DBCheckBox(QStringLiteral("Funrural Livre"), painel);
    DBCheckBox4->setObjectName(QStringLiteral("DBCheckBox4"));
    DBCheckBox4->setValueChecked(1);
    DBCheckBox4->setValueUnchecked(0);
    DBCheckBox4->setBinding(new korva::widgets::DatasetFieldBinding(t, QStringLiteral("Funrural")));
    Label27 = new QLabel(painel);
    Label27->setObjectName(QStringLiteral("Label27"));
    lblFunrural = new QLabel(painel);
    lblFunrural->setObjectName(QStringLiteral("lblFunrural"));
    Label31 = new QLabel(QStringLiteral("Valor"), painel);
    Label31->setObjectName(QStringLiteral("Label31"));
    DBText20 = new korva::widgets::DBEdit(painel);
    DBText20->setObjectName(QStringLiteral("DBText20"));
    t.FieldByName("VALOR_FUNRURAL").SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    DBText20->setBinding(new korva::widgets::DatasetFieldBinding(t, QStringLiteral("VALOR_FUNRURAL")));
    DBText20->setReadOnly(true);
    DBText20->setFocusPolicy(Qt::NoFocus);
    l->addWidget(DBCheckBox4);
    l->addWidget(Label27);
    l->addWidget(lblFunrural);
    l->addWidget(Label31);
    l->addWidget(DBText20);
    l->addStretch(1);
    // rowCount() gives the row just below the existing ones, and a column span of -1 stretches the
    // panel to the grid's right edge.
    if (auto* g = qobject_cast<QGridLayout*>(geral->layout())) g->addWidget(painel, g->rowCount(), 0, 1, -1);

    painel_ = painel;

    connect(DBCheckBox4, &QAbstractButton::clicked, this, korva::frame::Protegido([this] { MostraFunrural(); }));
    // After the window's own opening, which starts the rate at 0.
    new AoMostrar(&janela, [this] {
        // Queued because an event filter runs before the window handles the show event itself; a
        // direct call would set the rate too early.
        QMetaObject::invokeMethod(this, korva::frame::Protegido([this] { MostraFunrural(); }), Qt::QueuedConnection);
    });
    // A new rancher decides whether the order may be free of funrural.
    auto saidaPecuarista = korva::frame::OnExitDe(janela.DBEdit2);
    // The handler already on DBEdit2 is captured before this one is set, and it runs first, so
    // funruralVisivel is read after that handler has done its work. MostraFunrural may return
    // early on an empty table, hence the separate call to ajustaPainel.
    korva::frame::DefineOnExit(janela.DBEdit2, [saidaPecuarista, this] {
        if (saidaPecuarista) saidaPecuarista();
        DBCheckBox4->setVisible(janela_.Cabecalho.funruralVisivel);
        MostraFunrural();
        ajustaPainel();
    });
}

void FunruralOrdem::ajustaPainel() {
    // An empty frame would show as a thin bar under the tab's other rows.
    const QList<QWidget*> filhos{DBCheckBox4, Label27, lblFunrural, Label31, DBText20};
    // isHidden() looks at each control's own flag, while isVisible() also depends on the parents.
    // With isVisible(), a panel hidden once would report its controls as not visible and could not
    // come back.
    painel_->setVisible(std::any_of(filhos.begin(), filhos.end(), [](QWidget* w) { return !w->isHidden(); }));
}

// A free order shows no rate controls and sets the rate to 0. An order that is not free shows them
// if the company prints the contribution; otherwise they stay hidden and v_aliquota_funrural keeps
// its value.
void FunruralOrdem::MostraFunrural() {
    const Dataset& t = *janela_.Sessao.MainTable;
    if (!t.Active() || t.IsEmpty()) return;
    const ParametrosFunrural p = parametros(t);
    DBCheckBox4->setText(p.aliquotaDesconto ? QStringLiteral("Funrural Livre") : QStringLiteral("Desconto Livre"));
    const QList<QWidget*> quatro{Label27, Label31, DBText20, lblFunrural};
    const bool livre = funruralLivre(t);
    for (QWidget* w : quatro) w->setVisible(p.imprimeInss && !livre);
    ajustaPainel();
    if (livre) {
        lblFunrural->setText(QStringLiteral("0"));
        Label27->clear();
        janela_.v_aliquota_funrural = 0;  // a free order carries no rate into its lots
        return;
    }
    if (!p.imprimeInss) return;
    // The company's rate for natural persons is a starting text; the call below replaces it when
    // AliquotaFunrural yields a rate.
    lblFunrural->setText(QString::fromStdString(p.pessoaFisica.format(2, true)));
    Label27->setText(p.descricao);
    atualizaAliquotaFunrural();
}

void FunruralOrdem::atualizaAliquotaFunrural() {
    if (Label27->isHidden()) return;
    const Dataset& t = *janela_.Sessao.MainTable;
    auto& c = t.Database();
    std::optional<PecuaristaFunrural> pecuarista;
    auto q = c.query(
        "SELECT DESTACA_FUNRURAL, TIPO_PESSOA, NVL(INCIDENCIA_FUNRURAL,'R') INCIDENCIA_FUNRURAL, "
        "NVL(ALIQUOTA_FUNRURAL,0) ALIQUOTA_FUNRURAL FROM korva_pec.pecuarista p WHERE ID_ENTIDADE = :ID_ENTIDADE",
        {{"ID_ENTIDADE", t.FieldByName("ID_ENTIDADE_PROPRIETARIO").Value()}});
    if (q.next())
        pecuarista = PecuaristaFunrural{static_cast<int>(q.value(0).toInt()), q.value(1).toQString(),
                                        q.value(2).toQString(), q.value(3).toMoney()};
    const ParametrosFunrural p = parametros(t);
    const bool livre = funruralLivre(t);
    const auto aliquota = AliquotaFunrural(pecuarista, p.pessoaJuridica, p.pessoaFisica, livre);
    // Without a result, the label and v_aliquota_funrural both keep what they had.
    if (!aliquota) return;
    janela_.v_aliquota_funrural = aliquota->toDouble();
    lblFunrural->setText(livre ? QString() : QString::fromStdString(aliquota->format(2, true)));
}

}  // namespace korva::purchase
