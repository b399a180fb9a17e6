/*
 * Builds a register window's tool bar and popup menu, prints its grid and controls how it closes.
 * A menu item does not call its handler but clicks the matching button, so a disabled button
 * silences its menu item and shortcut as well. Button handlers run through Protegido. B_Sair and
 * reject() both end in close(), so FormClose runs from one place, closeEvent.
 */
#include "forms/RegistroBase.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <memory>

#include "forms/DireitosEscrita.h"
#include "forms/FormasComuns.h"
#include "forms/SaidasFormulario.h"
#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "shared/RotinasBanco.h"

namespace korva::frame {

// The generation fixes the Enter rule for good: in G5 MemoSai applies, in G2 SempreProximo.
RegistroBase::RegistroBase(QWidget* parent, Geracao g)
    : FormularioBase(parent, g == Geracao::G5 ? RegraEnter::MemoSai : RegraEnter::SempreProximo, false), geracao_(g) {
    const bool g5 = g == Geracao::G5;
    // Qt::Window replaces the dialog type a QDialog has by default, so the register behaves as a
    // normal window that can be minimized and maximized.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    B_Novo =
        BotaoBarra(this, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = BotaoBarra(this, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                          QStringLiteral("Altera o registro corrente"));
    B_Exclui = BotaoBarra(this, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                          QStringLiteral("Exclui o registro corrente"));
    // These two buttons have no member. Traduz looks them up again by object name, so a name
    // changed here must change there too. The second one starts hidden.
    if (g5) {
        BotaoBarra(this, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                   QStringLiteral("Localiza um registro"));
        BotaoBarra(this, QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                   QStringLiteral("Localiza um registro"))
            ->hide();
    }
    B_Filtro =
        BotaoBarra(this, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = BotaoBarra(this, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                         QStringLiteral("Imprime relatório de conferência"));
    B_Sair = BotaoBarra(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        g5 ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"));
    // Since Imprime1 only clicks B_Print, Ctrl+P does nothing either while the button is disabled.
    if (!g5) B_Print->setEnabled(false);

    PopupMenu1 = MenuDoFormulario(this, QStringLiteral("PopupMenu1"));
    Novo1 = ItemMenu(this, PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = ItemMenu(this, PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                       QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = ItemMenu(this, PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = SeparadorMenu(PopupMenu1, QStringLiteral("N1"));
    Filtro1 = ItemMenu(this, PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                       QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = ItemMenu(this, PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = SeparadorMenu(PopupMenu1, QStringLiteral("N2"));
    Sair1 = ItemMenu(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                     QKeySequence(Qt::ALT | Qt::Key_F4));
    if (!g5) {
        SeparadorMenu(PopupMenu1, QStringLiteral("N3"));
        PopupMenu1->addAction(QStringLiteral("Permissões"))->setObjectName(QStringLiteral("Permisses1"));
    }

    // Must come after the buttons and actions exist. Called from a constructor, it runs this
    // class's version even when a descendant overrides Traduz.
    Traduz();

    // The lambdas look the handler up at click time, so a descendant's B_NovoClick, B_AlteraClick,
    // B_ExcluiClick or B_FiltroClick runs although the connection is made here.
    connect(B_Novo, &QToolButton::clicked, this, Protegido([this] { B_NovoClick(); }));
    connect(B_Altera, &QToolButton::clicked, this, Protegido([this] { B_AlteraClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, Protegido([this] { B_ExcluiClick(); }));
    connect(B_Filtro, &QToolButton::clicked, this, Protegido([this] { B_FiltroClick(); }));
    connect(B_Print, &QToolButton::clicked, this, Protegido([this] { B_PrintClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, Protegido([this] { B_SairClick(); }));
    connect(Novo1, &QAction::triggered, this, Protegido([this] { Novo1Click(); }));
    connect(Altera1, &QAction::triggered, this, Protegido([this] { Altera1Click(); }));
    connect(Exclui1, &QAction::triggered, this, Protegido([this] { Exclui1Click(); }));
    connect(Filtro1, &QAction::triggered, this, Protegido([this] { Filtro1Click(); }));
    connect(Imprime1, &QAction::triggered, this, Protegido([this] { Imprime1Click(); }));
    connect(Sair1, &QAction::triggered, this, Protegido([this] { Sair1Click(); }));

    // FormCreate: from now on the audit routine may write.
    AtivaFlagAuditoria();
}

// Sets the captions from the same source strings the constructor used, so it can run again after a
// language change. The literals here are the translation keys in the context "RegistroBase"; one
// that differs from the translation file stays untranslated.
void RegistroBase::Traduz() {
    FormularioBase::Traduz();
    // Without B_Novo, the first button made, the bar has not been built and there is nothing to
    // caption.
    if (!B_Novo) return;
    auto t = [](const char* texto) { return QCoreApplication::translate("RegistroBase", texto); };
    auto botao = [&](QToolButton* b, const char* texto, const char* dica) {
        // In G2 the two lookups by name below find nothing and arrive here as null.
        if (!b) return;
        b->setText(t(texto));
        b->setToolTip(t(dica));
    };
    botao(B_Novo, "&Novo", "Cria um novo registro");
    botao(B_Altera, "&Altera", "Altera o registro corrente");
    botao(B_Exclui, "&Exclui", "Exclui o registro corrente");
    botao(findChild<QToolButton*>(QStringLiteral("B_Localiza")), "&Localiza", "Localiza um registro");
    botao(findChild<QToolButton*>(QStringLiteral("B_Pesquisa_Principal")), "&Pesquisa", "Localiza um registro");
    botao(B_Filtro, "&Filtro", "Filtra os dados");
    botao(B_Print, "&Imprime", "Imprime relatório de conferência");
    botao(B_Sair, "&Sair", geracao_ == Geracao::G5 ? "Fechar a janela" : "Fechar a tela");
    const std::pair<QAction*, const char*> itens[] = {{Novo1, "&Novo"},       {Altera1, "&Altera"},
                                                      {Exclui1, "&Exclui"},   {Filtro1, "&Filtro"},
                                                      {Imprime1, "&Imprime"}, {Sair1, "&Sair"}};
    for (const auto& [acao, texto] : itens)
        if (acao) acao->setText(t(texto));
}

// MainTable is a QPointer and reads null once its dataset is destroyed, so a dataset that dies
// before the form is not touched.
RegistroBase::~RegistroBase() {
    // FormDestroy
    if (MainTable) MainTable->Close();
}

// Takes a snapshot: the three flags keep these values until this is called again.
void RegistroBase::LeDireitos() {
    const DireitosEscrita d = LeDireitosEscrita();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

void RegistroBase::B_PrintClick() {
    korva::grid::Grid* grade = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    if (!grade) return;
    // Comparing with Grid tells a plain grid from a view. With only cxGridTV set, Grid is null and
    // the result is Tabela5 in both generations; with Grid set, G2 gives Grade2 and G5 gives
    // Grade5.
    const ModeloListagem modelo = grade != Grid             ? ModeloListagem::Tabela5
                                  : geracao_ == Geracao::G2 ? ModeloListagem::Grade2
                                                            : ModeloListagem::Grade5;
    // Freed on every way out, also when building or previewing fails.
    std::unique_ptr<ListagemRegistro> listagem = Saidas().listagem(modelo, *grade);
    // Built at print time from the window title as it reads now: the prefix "Listagem " and a
    // window titled "Bancos" give "Listagem Bancos". It has to be set before the preview is shown.
    listagem->DefineTitulo(PrefixoListagem() + windowTitle());
    MostraListagem(*listagem);
}

void RegistroBase::MostraListagem(ListagemRegistro& listagem) { listagem.Visualiza(this); }

void RegistroBase::B_SairClick() { close(); }
void RegistroBase::Novo1Click() { B_Novo->click(); }
void RegistroBase::Altera1Click() { B_Altera->click(); }
void RegistroBase::Exclui1Click() { B_Exclui->click(); }
void RegistroBase::Filtro1Click() { B_Filtro->click(); }
void RegistroBase::Imprime1Click() { B_Print->click(); }
void RegistroBase::Sair1Click() { B_Sair->click(); }

void RegistroBase::closeEvent(QCloseEvent* e) {
    // The guard keeps an error in FormClose from leaving this event handler, so the window still
    // closes after it.
    Protege([&] { FormClose(); });
    e->accept();
    // Ends a running exec() with Rejected. Calling reject() here instead would lead back to
    // close().
    QDialog::done(QDialog::Rejected);
}

// Plain Esc stops here and never reaches the base class; Esc with a modifier is passed on like
// other keys.
void RegistroBase::keyPressEvent(QKeyEvent* e) {
    // A register has no Esc command (a dialog would close on it).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) return e->ignore();
    FormularioBase::keyPressEvent(e);
}

// Sends a dialog-style rejection through closeEvent too, so that FormClose is not skipped.
void RegistroBase::reject() { close(); }

}  // namespace korva::frame
