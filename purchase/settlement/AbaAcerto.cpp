/*
 * Adds two buttons to the lot tab of the purchase-order window and keeps them in step with the lot
 * in focus and the order's settlements. A provider registered for TabSheet4 wraps the one already
 * there: that one builds the page, then an AbaAcerto finds the grid and the panel by object name.
 * Both click paths first store pending lot edits, then read the key they need and call the print
 * dispatch or the settlement window, which so start from stored data.
 */
#include "purchase/settlement/AbaAcerto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "frame/Guarda.h"
#include "printing/DespachoRomaneio.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/settlement/RomaneioAbateJanela.h"
#include "purchase/settlement/U_Acerto.h"
#include "textprinter/TextPrinter.h"

namespace korva::purchase {

namespace {

using korva::db::DatasetState;
using korva::db::Value;

// Owned by the page as its QObject parent, so it goes with the page; janela_ is a plain reference
// and must live at least that long. Signals connect to lambdas, so the class needs no Q_OBJECT.
class AbaAcerto : public QObject {
public:
    AbaAcerto(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela), pagina_(pagina) {
        grade_ = pagina->findChild<QTableView*>(QStringLiteral("cxGrid2"));
        QWidget* painel = pagina->findChild<QWidget*>(QStringLiteral("Panel51"));
        if (!painel) painel = pagina;
        auto* barra = qobject_cast<QHBoxLayout*>(painel->layout());
        auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
            auto* b = new QToolButton(painel);
            b->setObjectName(QString::fromLatin1(nome));
            b->setText(texto);
            b->setToolTip(dica);
            // Inserted before the panel's last item. With two items there, the first button goes
            // to index 1 and the next to index 2; with an empty layout the index is -1, which Qt
            // takes as append.
            if (barra) barra->insertWidget(barra->count() - 1, b);
            return b;
        };
        SpeedButton3 = botao("SpeedButton3", QStringLiteral("Romaneio"), QStringLiteral("Imprime Romaneio de Abate"));
        btnAcerto = botao("btnAcerto", QStringLiteral("Acerto"), QStringLiteral("Acerto"));
        connect(SpeedButton3, &QToolButton::clicked, this, korva::frame::Protegido([this] { SpeedButton3Click(); }));
        connect(btnAcerto, &QToolButton::clicked, this, korva::frame::Protegido([this] { btnAcertoClick(); }));
        if (grade_ && grade_->selectionModel())
            connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this] { korva::frame::Protegido([this] { botoes(); })(); });
        pagina->installEventFilter(this);
        botoes();
    }

    QToolButton *SpeedButton3, *btnAcerto;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Settlements may have changed while the page was hidden, so the buttons are worked out
        // again on each show. Returning false lets the page handle the event as usual.
        if (o == pagina_ && e->type() == QEvent::Show) korva::frame::Protegido([this] { botoes(); })();
        return false;
    }

private:
    korva::db::Dataset* lotes() const {
        if (!grade_) return nullptr;
        auto* m = qobject_cast<korva::db::DatasetModel*>(grade_->model());
        return m ? m->dataset() : nullptr;
    }
    // The lot in focus, 0 without one.
    double loteAtual() const {
        auto* q = lotes();
        if (!q || !q->Active() || q->IsEmpty()) return 0;
        return q->FieldByName("ID_LOTE_ABATE").AsFloat();
    }
    double ordem() const { return janela_.Sessao.MainTable->FieldByName("Número Ordem Compra").AsFloat(); }

    void botoes() {
        const bool lote = loteAtual() != 0;
        SpeedButton3->setEnabled(lote);
        // The lot decides the first button, the order the second: "Acerto" stays enabled without a
        // lot in focus as long as the order has one settlement in state 'C'. The count runs again
        // on each change of row.
        const Value acertos = korva::db::Connection::byName("Data_Base")
                                  ->queryValue(
                                      "SELECT COUNT(*) FROM KORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :O AND "
                                      "SITUACAO_ACERTO = 'C'",
                                      {{"O", ordem()}});
        btnAcerto->setEnabled(acertos.toDouble() > 0);
    }

    // Pending edits of the lot list are stored before anything prints.
    void gravaLotes() {
        for (QWidget* w : pagina_->findChildren<QWidget*>())
            if (auto* precos = dynamic_cast<PainelLote*>(w)) precos->GravaPendente();
        auto* q = lotes();
        if (!q) return;
        // The open edit is posted before the pending test below, because a row still being edited
        // is not yet among the cached updates and would be missed.
        if (q->State() == DatasetState::Edit || q->State() == DatasetState::Insert) q->Post();
        if (q->CachedUpdates() && q->UpdatesPending()) {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
    }

    void SpeedButton3Click() {
        gravaLotes();
        const double lote = loteAtual();
        if (lote == 0) return;
        korva::textprinter::TextPrinter RDprint1;
        korva::printing::ContextoImpressao contexto;
        contexto.RDprint1 = &RDprint1;
        contexto.IdLoteAbate = lote;
        // The register's current company heads the list, not the order's own.
        contexto.CodigoEmpresa = static_cast<double>(janela_.Sessao.EmpresaLinha());
        korva::printing::RelatoriosJanela relatorios;
        relatorios.dono = &janela_;
        relatorios.relatorioProprio = [this, lote] {
            if (korva::printing::LayoutRomaneioConfigurado() == korva::printing::LayoutRomaneio::H)
                VisualizaLayoutH(&janela_, lote);
            else
                VisualizaLayoutM(&janela_, lote);
        };
        korva::printing::ImprimeRomaneioLote(contexto, relatorios);
    }

    void btnAcertoClick() {
        if (!btnAcerto->isEnabled()) return;
        gravaLotes();
        AbreAcertosOrdem(&janela_, ordem());
        botoes();
    }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* pagina_;
    QTableView* grade_ = nullptr;
};

}  // namespace

void InicializaAbaAcerto() {
    // The lot tab's own provider runs first; the additions go on its tool panel.
    const ProvedorAba* anterior = ProvedorDaAba(QStringLiteral("TabSheet4"));
    // Copied by value, since the same key is registered anew on the next line and the lambda must
    // keep the former provider.
    ProvedorAba lotes = anterior ? *anterior : ProvedorAba();
    RegistraProvedorAba(QStringLiteral("TabSheet4"), [lotes](TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
        if (lotes) lotes(janela, pagina);
        // One set of buttons per page. If this function runs twice, the inner wrapper adds them
        // and the outer one finds btnAcerto and adds nothing.
        if (!pagina->findChild<QToolButton*>(QStringLiteral("btnAcerto"))) new AbaAcerto(janela, pagina);
    });
}

}  // namespace korva::purchase
