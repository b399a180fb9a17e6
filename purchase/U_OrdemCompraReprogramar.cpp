#include "purchase/U_OrdemCompraReprogramar.h"

#include <QGridLayout>
#include <QToolButton>

#include "db/Connection.h"
#include "frame/Guarda.h"
#include "purchase/Botoes.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

namespace {
korva::db::Value deData(const QDate& d) { return korva::db::DateTime::fromParts(d.year(), d.month(), d.day()); }
}  // namespace

TF_OrdemCompraReprogramar::TF_OrdemCompraReprogramar(QWidget* parent, double aid)
    : TF_Single_Form5(parent), FIDOrdemCompraGado(aid) {
    setObjectName("F_OrdemCompraReprogramar");
    setWindowTitle(QStringLiteral("Reprogramar para Nova Data de Abate"));
    resize(420, 150);
    auto* g = new QGridLayout(areaCliente());
    g->addWidget(new korva::widgets::Label(QStringLiteral("Nova Data de Abate"), areaCliente()), 0, 0);
    edtDataAbate = new korva::widgets::CxDateEdit(areaCliente());
    edtDataAbate->setObjectName("edtDataAbate");
    g->addWidget(edtDataAbate, 0, 1);
    g->addWidget(new korva::widgets::Label(QStringLiteral("Data Embarque"), areaCliente()), 1, 0);
    edtDataEmbarque = new korva::widgets::CxDateEdit(areaCliente());
    edtDataEmbarque->setObjectName("edtDataEmbarque");
    g->addWidget(edtDataEmbarque, 1, 1);
    btnReprogramar = NovoBotao(ToolBar1, "btnReprogramar", QStringLiteral("&Reprogramar"), Qt::ToolButtonTextOnly);
    adicionaNaBarra(btnReprogramar);
    connect(btnReprogramar, &QToolButton::clicked, this, korva::frame::Protegido([this] { btnReprogramarClick(); }));
}

bool TF_OrdemCompraReprogramar::ValidaReprogramacao() {
    const QDate hoje = korva::ui::today();
    auto erro = [](const char* texto) {
        korva::ui::error(QString::fromUtf8(texto));
        return false;
    };
    if (edtDataAbate->isEmpty()) return erro("É obrigatório informar a Nova Data de Abate!");
    if (edtDataAbate->date() < hoje) return erro("A Nova Data de Abate não pode ser menor que HOJE!");
    if (edtDataEmbarque->isEmpty()) return erro("É obrigatório informar a Data Embarque!");
    if (edtDataEmbarque->date() < hoje) return erro("A Data Embarque não pode ser menor que HOJE!");
    auto c = korva::frame::ConexaoDataBase().query(
        "select o.codigo_empresa, nvl(p.aceite_negociacao_futura, 0) aceite_negociacao_futura,"
        " nvl(o.negociacao_mercado_futuro, 0) negociacao_mercado_futuro,"
        " nvl(o.situacao_negociacao_m_futuro, 'P') situacao_negociacao_m_futuro,"
        " case when exists (select 1 from korva_pec.lote_abate l join korva_pec.carcaca_pesagem cp on "
        "cp.id_lote_abate = l.id_lote_abate join korva_pec.registro_abate r on r.id_carcaca_pesagem = "
        "cp.id_carcaca_pesagem where l.id_ordem_compra_gado = o.id_ordem_compra_gado) then 1 else 0 end "
        "abate_iniciado"
        " from korva_pec.ordem_compra_gado o left join korva_pec.parametro_ordem_compra_gado p on p.codigo_empresa = "
        "o.codigo_empresa where o.id_ordem_compra_gado = :id",
        {{"id", FIDOrdemCompraGado}});
    if (!c.next()) return true;
    if (c.value("abate_iniciado").toInt() == 1)
        return erro("Operação não permitida! O Abate da Ordem de Compra já foi iniciado!");
    if (c.value("aceite_negociacao_futura").toInt() == 1 && c.value("negociacao_mercado_futuro").toInt() == 1 &&
        c.value("situacao_negociacao_m_futuro").toText() == "A")
        return erro("Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!");
    return true;
}

void TF_OrdemCompraReprogramar::btnReprogramarClick() {
    if (!ValidaReprogramacao()) return;
    if (!korva::ui::confirm(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"))) return;
    try {
        auto& db = korva::frame::ConexaoDataBase();
        const korva::db::Value alcada = db.queryValue(
            "select nvl(p.ativa_alcada_compra, 0) from korva_pec.parametros p join korva_pec.ordem_compra_gado o on "
            "o.codigo_empresa = p.codigo_empresa where o.id_ordem_compra_gado = :id",
            {{"id", FIDOrdemCompraGado}});
        db.execute(
            "BEGIN\nKORVA_PEC.PKG_ORDEM_COMPRA_GADO.ATUALIZA_ORDEM_COMPRA_REPROC(:ID_ORDEM_COMPRA_GADO, "
            ":DATA_ABATE, :DATA_EMBARQUE, :ATIVA_ALCADA_COMPRA);\nEND;",
            {{"ID_ORDEM_COMPRA_GADO", FIDOrdemCompraGado},
             {"DATA_ABATE", deData(edtDataAbate->date())},
             {"DATA_EMBARQUE", deData(edtDataEmbarque->date())},
             {"ATIVA_ALCADA_COMPRA", alcada.isNull() ? korva::db::Value(0) : alcada}});
        done(QDialog::Accepted);
    } catch (const std::exception& e) {
        korva::ui::error(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") +
                         korva::frame::MensagemExcecao(std::current_exception()));
    }
}

}  // namespace korva::purchase
