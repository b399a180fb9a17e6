/*
 * Builds three parts of the order's detail window and registers them by widget name: the advances
 * page, the payee accounts page and the signature-card panel. A provider receives the window and
 * the widget to fill, and adds its controls there. The pages keep no copy of the order: they read
 * the session's MainTable again when they are shown, chosen or clicked. The panel also hooks the
 * change events of two order fields, so it follows edits made while the window is open.
 */
#include "purchase/advances/AbasAdiantamentos.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "frame/Guarda.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/advances/CartaoAssinatura.h"
#include "purchase/advances/ContaFavorecido.h"
#include "purchase/advances/PaginaAdiantamentos.h"
#include "purchase/advances/U_OrdemCompraContaFavorecido.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::purchase {

namespace {

using korva::frame::Protegido;

// Runs `fn` each time the watched widget is shown.
class AoMostrar : public QObject {
public:
    // The watched widget is also the parent, so the filter lives exactly as long as the widget and
    // callers can drop the pointer that new returns.
    AoMostrar(QWidget* alvo, std::function<void()> fn) : QObject(alvo), fn_(std::move(fn)) {
        alvo->installEventFilter(this);
    }
    // Returning false in every case lets the widget handle its own events as usual; the filter
    // just listens.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) korva::frame::Protege(fn_);
        return false;
    }

private:
    std::function<void()> fn_;
};

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

void abaAdiantamentos(TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
    auto* p = new PaginaAdiantamentos(janela.Sessao, pagina);
    // The list follows the order each time its tab is chosen.
    QObject::connect(janela.PageControl2, &QTabWidget::currentChanged, p, Protegido([p, &janela, pagina] {
                         // currentChanged fires for every tab of the control, so the page is
                         // compared first; otherwise the advances would be loaded when some other
                         // tab is chosen.
                         if (janela.PageControl2->currentWidget() == pagina) p->Ativa_Adiantamento();
                     }));
}

void abaContasBancarias(TF_OrdemCompraDetalhe& janela, QWidget* pagina) {
    // Owned by the page. The grid's model reads the dataset inside this object, and the button
    // handlers use it as their connection context.
    auto* contas = new ContasFavorecidoOrdem(pagina);
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout;
    auto* novo = botao(pagina, "btn_NovoContaBancaria", QStringLiteral("Inclui"),
                       QStringLiteral("Inclui Conta Bancária na Ordem de Compra"));
    auto* exclui = botao(pagina, "btn_ExcluiContaBancaria", QStringLiteral("Exclui"),
                         QStringLiteral("Exclui Conta Bancária da Ordem de Compra"));
    barra->addWidget(novo);
    barra->addWidget(exclui);
    barra->addStretch(1);
    l->addLayout(barra);
    auto* grade = new QTableView(pagina);
    grade->setObjectName(QStringLiteral("cxGrid3DBBandedTableView1"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new korva::db::DatasetModel(&contas->Q_AcertoContasBancarias, grade);
    modelo->setReadOnly(true);
    grade->setModel(modelo);
    // The connection has to come after setModel, because the view has no selection model before
    // that. The current row is passed on to the model since Exclui takes the id from the dataset,
    // not from the grid.
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, modelo,
                     [modelo](const QModelIndex& i) { modelo->setCurrentRow(i.row()); });
    l->addWidget(grade, 1);
    auto* sessao = &janela.Sessao;
    // The order number and the owner entity are read at call time, so moving to another order and
    // showing the page again loads that order's accounts.
    auto abre = [contas, sessao] {
        auto& t = *sessao->MainTable;
        contas->Abre(t.FieldByName("Número Ordem Compra").Value(), t.FieldByName("ID_ENTIDADE_PROPRIETARIO").Value());
    };
    new AoMostrar(pagina, abre);
    // The window edits through the same contas object, which must therefore already hold the
    // current order; showing the page has done that. The list is opened again after exec whatever
    // the outcome.
    QObject::connect(novo, &QToolButton::clicked, contas, Protegido([contas, sessao, abre, &janela] {
                         TF_OrdemCompraContaFavorecido w(*contas, OrdemDaLinha(*sessao->MainTable), &janela);
                         w.exec();
                         abre();
                     }));
    // No reload is needed here: Exclui asks for confirmation and opens the list again itself.
    QObject::connect(exclui, &QToolButton::clicked, contas, Protegido([contas] { contas->Exclui(); }));
}

void painelCartao(TF_OrdemCompraDetalhe& janela, QWidget* cabecalho) {
    auto* painel = new korva::widgets::Panel(cabecalho);
    painel->setObjectName(QStringLiteral("pnlCartaoAssinatura"));
    // Without this the panel would not paint the Window colour that atualiza puts in its palette.
    painel->setAutoFillBackground(true);
    auto* rotulo = new QLabel(painel);
    rotulo->setObjectName(QStringLiteral("lblCartaoAssinatura"));
    (new QHBoxLayout(painel))->addWidget(rotulo);
    // rowCount is one past the last row, so a grid with rows 0 to 3 gets the panel in row 4. It
    // starts in column 1, and the span of -1 stretches it to the right edge.
    if (auto* l = qobject_cast<QGridLayout*>(cabecalho->layout())) l->addWidget(painel, l->rowCount(), 0, 1, -1);
    // The view button sits on the tool bar just before the exit button.
    auto* ver = botao(janela.B_Sair->parentWidget(), "bVisualizarCartaoAssinatura",
                      QStringLiteral("&Cartão Assinatura"), QStringLiteral("Visualizar Cartão de Assinatura"));
    // Inserting at the exit button's own index pushes that button one place on: from index 5, the
    // new button takes 5 and the exit button moves to 6.
    if (auto* l = qobject_cast<QBoxLayout*>(janela.B_Sair->parentWidget()->layout()))
        l->insertWidget(l->indexOf(janela.B_Sair), ver);
    ver->hide();
    painel->hide();
    // Shared by the copies of atualiza, so the show filter and both field handlers go on from the
    // same last state.
    auto estado = std::make_shared<PainelCartao>();
    auto* sessao = &janela.Sessao;
    auto atualiza = [=] {
        auto& t = *sessao->MainTable;
        // With no order row the panel keeps the look it had.
        if (!t.Active() || t.IsEmpty()) return;
        *estado =
            EstadoCartaoAssinatura(static_cast<int>(t.FieldByName("EXIGE_CONFERENCIA_ASSINATURA").Value().toInt()),
                                   t.FieldByName("ID_PECUARISTA").Value(), *estado, korva::ui::today());
        painel->setVisible(estado->painelVisivel);
        ver->setVisible(estado->botaoVisivel);
        rotulo->setText(estado->texto);
        QPalette cor = painel->palette();
        cor.setColor(QPalette::Window, estado->cor);
        painel->setPalette(cor);
    };
    // The filter sits on the window and not on the panel, because the panel starts hidden and
    // would not get a show event to make it visible.
    new AoMostrar(&janela, atualiza);
    // A new rancher or slaughter destination changes what the panel must tell.
    for (const char* nome : {"ID_PECUARISTA", "EXIGE_CONFERENCIA_ASSINATURA"}) {
        auto& campo = sessao->MainTable->FieldByName(nome);
        auto anterior = campo.OnChange;
        // The field can change after the panel is gone; the cleared pointer then stops atualiza
        // from touching deleted widgets.
        QPointer<QWidget> vivo = painel;
        campo.OnChange = [anterior, vivo, atualiza](korva::db::Field& f) {
            if (anterior) anterior(f);
            if (vivo) atualiza();
        };
        // Puts the earlier handler back when the panel goes, so the field does not keep a closure
        // that belongs to this window.
        QObject::connect(painel, &QObject::destroyed, [&campo, anterior] { campo.OnChange = anterior; });
    }
    QObject::connect(ver, &QToolButton::clicked, painel, Protegido([sessao] {
                         AbreCartaoAssinatura(sessao->MainTable->FieldByName("ID_PECUARISTA").Value());
                     }));
}

}  // namespace

// The names are those of the widgets to fill: two tab sheets, and the header panel for the
// signature card.
void RegistraAbasAdiantamentos() {
    RegistraProvedorAba(QStringLiteral("TabSheet5"), abaAdiantamentos);
    RegistraProvedorAba(QStringLiteral("tabContaBancaria"), abaContasBancarias);
    RegistraProvedorAba(QStringLiteral("Panel25"), painelCartao);
}

}  // namespace korva::purchase
