/*
 * Builds the common frame of the forms and steers the Enter key through an application-wide event
 * filter. Each form filters the keys of its own controls and hands Enter to AplicaRegraEnter,
 * which asks the shared classifier whether the control is a grid or a memo and then moves the
 * column, moves the focus or lets the key through. Showing a form runs FormShow, which records its
 * name, and a language change runs Traduz; both go through Protege, as does general event
 * handling.
 */
#include "forms/FormularioBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "widgets/Controls.h"
#include "widgets/IconesBarra.h"

namespace korva::frame {

namespace {

// Shared by all forms and overwritten at each FormShow; closing a form does not clear it.
QString g_formularioAtual;

// The search starts at the parent, so a Grid does not count as inside itself, and it ends after
// testing the enclosing window.
bool dentroDaGradePlataforma(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const korva::grid::Grid*>(p)) return true;
        if (p->isWindow()) break;
    }
    return false;
}

// One classifier serves every form, so a replacement takes effect at the next Enter in forms
// already open.
ClassificadorControles& classificador() {
    static ClassificadorControles c{
        [](const QWidget* w) { return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w); },
        // The grid platform's views and its stand-in class are not data grids of
        // the class library: Enter leaves them like any other control.
        [](const QWidget* w) {
            return qobject_cast<const korva::widgets::DBGrid*>(w) ||
                   (qobject_cast<const QTableView*>(w) && !qobject_cast<const korva::widgets::CxGrid*>(w) &&
                    !dentroDaGradePlataforma(w));
        }};
    return c;
}

// The next visible column, from the last back to the first.
void proximaColuna(QTableView* v) {
    QAbstractItemModel* m = v->model();
    if (!m || m->columnCount() == 0) return;
    QModelIndex atual = v->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    const int n = m->columnCount();
    // Starting at -1 makes the first step land on column 0 when nothing is current. With four
    // columns, column 3 current and column 0 hidden, the steps give 0, then 1, and stop there. The
    // loop is bounded by n, so it ends even when all columns are hidden.
    int c = atual.isValid() ? atual.column() : -1;
    for (int i = 0; i < n; ++i) {
        c = (c + 1) % n;
        if (!v->isColumnHidden(c)) break;
    }
    if (m->rowCount() > 0) v->setCurrentIndex(m->index(linha, c));
}

}  // namespace

void DefineClassificadorControles(ClassificadorControles c) { classificador() = std::move(c); }
const ClassificadorControles& Classificador() { return classificador(); }
QString NomeFormularioAtual() { return g_formularioAtual; }

// The order of the tests matters: missing focus first, then grids, then memos, and whatever
// remains moves the focus on.
bool AplicaRegraEnter(QWidget* janela, QWidget* foco, RegraEnter regra) {
    const ClassificadorControles& cl = classificador();
    auto proximoControle = [&] {
        // The form's next control in tab order.
        QWidget* de = foco ? foco : janela;
        QWidget* prox = de->nextInFocusChain();
        // The focus chain is circular, so the walk ends on returning to its start; the counter
        // caps it at 1000 steps. If no control qualifies, the focus stays put.
        for (int guarda = 0; prox && prox != de && guarda < 1000; ++guarda, prox = prox->nextInFocusChain()) {
            if (prox->window() == janela && prox->isEnabled() && prox->isVisible() &&
                (prox->focusPolicy() & Qt::TabFocus)) {
                prox->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    };
    if (!foco) {
        if (regra != RegraEnter::Filtro5) proximoControle();  // Filtro5: nothing happens
        return true;
    }
    // SempreProximo skips this test, which is why Enter leaves a grid under that rule. The cast
    // below requires that ehGrade accept nothing but QTableView objects, a condition an installed
    // classifier must keep too.
    if (regra != RegraEnter::SempreProximo && cl.ehGrade(foco)) {
        proximaColuna(static_cast<QTableView*>(foco));
        return false;  // the grid sees the key too
    }
    // Unconsumed, the key reaches the memo and becomes a new line.
    if (regra == RegraEnter::MemoGuarda && cl.ehMemo(foco)) return false;
    if (regra == RegraEnter::Filtro5) {
        try {
            proximoControle();
        } catch (...) {
        }
    } else {
        proximoControle();
    }
    return true;
}

FormularioBase::FormularioBase(QWidget* parent, RegraEnter regra, bool separador) : QDialog(parent), regra_(regra) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName("Panel_ToolBar");
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette branco = Panel_ToolBar->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(branco);
    auto* painel = new QVBoxLayout(Panel_ToolBar);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->setSpacing(0);
    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(4);
    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    barra_ = new QHBoxLayout(ToolBar1);
    barra_->setContentsMargins(4, 2, 4, 2);
    // This stretch stays the last item and pushes the buttons to the left.
    barra_->addStretch(1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    painel->addWidget(Panel_TopToolBar);
    painel->addWidget(ToolBar1);
    if (separador) {
        auto* sep = new QWidget(Panel_ToolBar);
        sep->setObjectName("Panel_Separator_1");
        sep->setFixedHeight(3);
        painel->addWidget(sep);
    }
    painel->addWidget(Bevel_Panel);
    raiz->addWidget(Panel_ToolBar);

    cliente_ = new QWidget(this);
    cliente_->setObjectName("Panel_Cliente");
    // Stretch 1 gives the client area all spare height, leaving the tool bar at its own.
    raiz->addWidget(cliente_, 1);

    // Key preview: this form sees the keys of its controls first.
    qApp->installEventFilter(this);
}

FormularioBase::~FormularioBase() {
    qApp->removeEventFilter(this);
    // The controls lose the focus as they die; their exit handlers (named
    // objects of the bases, which reach into the derived window) must not run
    // on the half-destroyed window.
    qDeleteAll(findChildren<QObject*>(QStringLiteral("korva_saida_controle")));
}

void FormularioBase::adicionaNaBarra(QWidget* w) {
    w->setParent(ToolBar1);
    // Inserts just before the closing stretch: with two buttons count() is 3, so the new widget
    // takes index 2.
    barra_->insertWidget(barra_->count() - 1, w);
}

void FormularioBase::LimpaControleAtivo() {
    // focusWidget() is this form's own focus control, which it remembers even while another window
    // is active.
    if (QWidget* foco = focusWidget()) foco->clearFocus();
}

void FormularioBase::FormShow() { g_formularioAtual = objectName(); }
void FormularioBase::Traduz() {}

// Exceptions must not travel through Qt's event loop, hence the guard; tratado stays false when
// the handler does not finish.
bool FormularioBase::event(QEvent* e) {
    bool tratado = false;
    Protege([&] { tratado = QDialog::event(e); });
    return tratado;
}

bool FormularioBase::eventFilter(QObject* o, QEvent* e) {
    // The filter sits on the application and sees the events of every object, so anything but a
    // widget's key press leaves at once.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter with Ctrl or Alt passes untouched; Shift+Enter and the keypad's Enter follow the rule.
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    auto* w = static_cast<QWidget*>(o);
    // Only the first delivery, to the focused control (or to the form when
    // nothing has focus); a key a control ignored travels on to its parents.
    QWidget* foco = QApplication::focusWidget();
    if (w != foco && !(w == this && (!foco || !isAncestorOf(foco)))) return false;
    // Other open forms have filters of their own. isAncestorOf is false across windows, so a child
    // dialog's controls are not handled here.
    if (w != this && !isAncestorOf(w)) return false;
    bool consumido = false;
    // A press on the form itself is passed as null, which selects the rule's branch for missing
    // focus.
    Protege([&] { consumido = AplicaRegraEnter(this, w == this ? nullptr : w, regra_); });
    return consumido;
}

void FormularioBase::showEvent(QShowEvent* e) {
    korva::widgets::MostraIcones(this);
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not run the show hook again.
    if (!e->spontaneous()) Protege([&] { FormShow(); });
}

void FormularioBase::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) Protege([&] { Traduz(); });
}

}  // namespace korva::frame
