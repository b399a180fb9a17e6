/*
 * Drives a modal editor for one record of a dataset that the caller passes in. The entry methods
 * select the dataset, put it into insert or edit state where needed and run the dialog. Saving
 * posts and applies the row in a transaction and clears the cached changes only after the commit,
 * so a failure leaves the input editable. Closing goes through one check that saves, discards or
 * refuses. The generation chosen at construction decides texts, focus handling and when the
 * pending input is finished; a missing update right turns the window into a read-only view.
 */
#include "forms/EditorBase.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QShowEvent>
#include <optional>
#include <typeinfo>

#include "db/Dataset.h"
#include "forms/DireitosEscrita.h"
#include "forms/FormasComuns.h"
#include "forms/Idioma.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::frame {

using korva::db::DatasetState;

namespace {

constexpr int mrYes = 6;

// Runs `passos` in a transaction (one the caller started is joined, and then
// committed too). On error: rolled back, `desfaz` run, the original error re-raised.
template <class Passos, class Desfaz>
void emTransacao(korva::db::Connection& db, Passos&& passos, Desfaz&& desfaz) {
    // Joining also means that a failure here rolls back what the caller had done earlier in the
    // same transaction.
    if (!db.inTransaction()) db.startTransaction();
    try {
        passos();
        if (db.inTransaction()) db.commit();
    } catch (...) {
        // Errors from the rollback and from `desfaz` are swallowed separately, so the second still
        // runs when the first fails and the final throw passes on the original error.
        try {
            if (db.inTransaction()) db.rollback();
        } catch (...) {
        }
        try {
            desfaz();
        } catch (...) {
        }
        throw;
    }
}

// A null dataset counts as not being edited.
bool editando(const korva::db::Dataset* ds) {
    return ds && (ds->State() == DatasetState::Edit || ds->State() == DatasetState::Insert);
}

}  // namespace

EditorBase::EditorBase(QWidget* parent, Geracao g)
    : FormularioBase(parent, RegraEnter::MemoGuarda, false), geracao_(g) {
    const bool g5 = g == Geracao::G5;
    setObjectName(g5 ? QStringLiteral("F_DetailGrid5") : QStringLiteral("F_DetailGrid2"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    if (g5) adicionaNaBarra(EspacoBarra(this, QStringLiteral("Template_Separator1")));
    B_Novo = BotaoBarra(
        this, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
        g5 ? QStringLiteral("Gravar e inserir um registro") : QStringLiteral("Grava e insere um novo registro"));
    B_Grava = BotaoBarra(this, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                         g5 ? QStringLiteral("Gravar e fechar a tela") : QStringLiteral("Grava e fecha a tela"));
    if (g5) adicionaNaBarra(SeparadorBarra(this, QStringLiteral("Template_Separator2")));
    B_Sair = BotaoBarra(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        g5 ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"));

    PopupMenu1 = MenuDoFormulario(this, QStringLiteral("PopupMenu1"));
    Novo1 = ItemMenu(this, PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = ItemMenu(this, PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = SeparadorMenu(PopupMenu1, QStringLiteral("N1"));
    Sair1 = ItemMenu(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));

    // Menu for the descendants' grids: shortcuts only where a descendant attaches it.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Registers each action under its object name; these three get no connection here, so the
    // descendant decides what they do.
    auto item2 = [&](const char* nome, const char* texto, QKeySequence atalho) {
        QAction* a = PopupMenu2->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromUtf8(nome));
        a->setShortcut(atalho);
        return a;
    };
    Adiciona1 = item2("Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica1 =
        item2("Modifica1", "&Modifica", g5 ? QKeySequence(Qt::Key_Return) : QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = item2("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    connect(B_Novo, &QToolButton::clicked, this, Protegido([this] { B_NovoClick(); }));
    connect(B_Grava, &QToolButton::clicked, this, Protegido([this] { B_GravaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, Protegido([this] { B_SairClick(); }));
    connect(Novo1, &QAction::triggered, this, Protegido([this] { Novo1Click(); }));
    connect(Grava1, &QAction::triggered, this, Protegido([this] { Grava1Click(); }));
    connect(Sair1, &QAction::triggered, this, Protegido([this] { Sair1Click(); }));

    // FormCreate
    OnCommit = [](bool) {};
    // Empty functions stand in until a descendant sets its own, which lets the save and delete
    // steps call OnCommit without a test.
    OnCancel = [] {};
    // Slot 0 is reserved for the form's own show flag; saved controls start at slot 1.
    SavedObjects.resize(1);
    SavedObjectsCount = 0;
}

EditorBase::~EditorBase() = default;

QString EditorBase::IDS_0() const {
    static const TextoTraduzido t{"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"};
    // Only the G5 generation follows the current language; the other shows the Portuguese text.
    return geracao_ == Geracao::G5 ? Traducao(t) : QString::fromUtf8(t.pt);
}

QString EditorBase::IDS_1() const {
    static const TextoTraduzido t{"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
                                  "Do you save record?"};
    return geracao_ == Geracao::G5 ? Traducao(t) : QString::fromUtf8(t.pt);
}

// ---- rights and the read-only view ----

void EditorBase::leDireitos() {
    const DireitosEscrita d = LeDireitosEscrita();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    aplicaDireitoInsercao();
}

void EditorBase::aplicaDireitoInsercao() {
    if (NO_Insert) {
        // Remembers that the missing right switched New off. On a repeated call both are already
        // disabled and the mark stays as it was, so New is re-enabled later only if this method
        // had disabled it.
        if (B_Novo->isEnabled() || Novo1->isEnabled()) novoSemDireito_ = true;
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    } else if (novoSemDireito_) {
        B_Novo->setEnabled(true);
        Novo1->setEnabled(true);
        novoSemDireito_ = false;
    }
}

void EditorBase::restauraVisualizacao() {
    // With a count of 4, slot 0 restores the show flag and slots 1 to 3 restore controls. The
    // second bound protects against a count larger than the list.
    for (int i = 0; i < SavedObjectsCount && i < static_cast<int>(SavedObjects.size()); ++i) {
        const TSavedObject& s = SavedObjects[static_cast<std::size_t>(i)];
        if (i == 0) {
            onShowLigado_ = s.OnShow;
            continue;
        }
        // An entry whose pointer is null has nothing to restore and is skipped.
        if (!s.SavedObject) continue;
        if (s.SavedClass == QLatin1String("TSpeedButton")) {
            if (auto* b = qobject_cast<QToolButton*>(s.SavedObject.data())) b->setEnabled(s.Enabled);
        } else if (s.SavedClass == QLatin1String("TMenuItem")) {
            if (auto* a = qobject_cast<QAction*>(s.SavedObject.data())) a->setEnabled(s.Enabled);
        } else if (s.SavedClass == QLatin1String("TDBGrid")) {
            if (auto* g = qobject_cast<QAbstractItemView*>(s.SavedObject.data())) g->setEditTriggers(s.Gatilhos);
        }
    }
    // An empty count makes a second call do nothing.
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void EditorBase::FormActivate() {
    // Called on showing and on each activation; the flag lets the controls be saved and locked
    // once per request, since a second pass would record the locked states as the original ones.
    if (!SaveObjectsNow) return;
    if (!isVisible()) show();
    SavedObjects.assign(1, TSavedObject{});
    // Saves the show flag before detaching the handler, so that it can be attached again later.
    SavedObjects[0].OnShow = onShowLigado_;
    onShowLigado_ = false;
    SavedObjectsCount = 1;
    // The returned reference points into the vector and is valid only until the next call, which
    // may move the entries.
    auto guarda = [&](QObject* o, const char* classe) -> TSavedObject& {
        TSavedObject s;
        s.SavedObject = o;
        s.SavedClass = QString::fromLatin1(classe);
        SavedObjects.push_back(s);
        ++SavedObjectsCount;
        return SavedObjects.back();
    };
    for (QObject* o : ComponentesDoFormulario(this)) {
        // The exact type is compared, so objects of derived classes are neither saved nor locked.
        if (typeid(*o) == typeid(korva::widgets::SpeedButton)) {
            auto* b = static_cast<QToolButton*>(o);
            // Exit stays usable, here and in the menu, so a read-only view can be left.
            if (b == B_Sair) continue;
            guarda(b, "TSpeedButton").Enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (typeid(*o) == typeid(QAction)) {
            auto* a = static_cast<QAction*>(o);
            if (a == Sair1) continue;
            guarda(a, "TMenuItem").Enabled = a->isEnabled();
            a->setEnabled(false);
        } else if (typeid(*o) == typeid(korva::widgets::DBGrid)) {
            auto* g = static_cast<QAbstractItemView*>(o);
            TSavedObject& s = guarda(g, "TDBGrid");
            // The triggers are saved before they are cleared, so the grid gets back its exact
            // setting and not just a general editable one.
            s.Gatilhos = g->editTriggers();
            s.ReadOnly = g->editTriggers() == QAbstractItemView::NoEditTriggers;
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
    }
    SaveObjectsNow = false;
}

// ---- entry operations ----

void EditorBase::cancelaEdicaoPendente() {
    // Cancels the row being edited only; changes already posted to the cache remain.
    if (MainTable && MainTable->Active() && editando(MainTable)) MainTable->Cancel();
}

void EditorBase::executaModal() {
    exec();
    // exec() returns once the window is closed. A row still in edit or insert state, as after a
    // read-only view, is released here so the register does not stay in editing.
    cancelaEdicaoPendente();
}

void EditorBase::NovoRegistro(korva::db::Dataset& MTable) {
    leDireitos();
    // The register disables New without the right; an editor reached anyway refuses.
    if (NO_Insert) throw Erro(QStringLiteral("Usuário sem permissão para incluir registros!"));
    // Undoes the locks of an earlier read-only view, since a new record needs editable controls.
    restauraVisualizacao();
    aplicaDireitoInsercao();
    visualizacao_ = false;
    MainTable = &MTable;
    // The row is inserted before the window is shown, so the show handler already finds it.
    Novo();
    executaModal();
}

void EditorBase::AlteraRegistro(korva::db::Dataset& MTable) {
    leDireitos();
    // An earlier read-only view may have left the show handler detached; its saved flag is put
    // back so that this opening runs it.
    if (!onShowLigado_ && SavedObjectsCount > 0) onShowLigado_ = SavedObjects[0].OnShow;
    // This only requests the lock. The controls are disabled in FormActivate, after the show
    // handler has run.
    SaveObjectsNow = NO_Update;
    visualizacao_ = NO_Update;
    MainTable = &MTable;
    Altera();
    executaModal();
}

// Shows the current record without starting an edit or reading the rights; saving and New are
// switched off for the length of the call.
void EditorBase::ConsultaRegistro(korva::db::Dataset& MTable) {
    const bool grava = Grava1->isEnabled();
    const bool novo = Novo1->isEnabled();
    visualizacao_ = false;
    MainTable = &MTable;
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    // Runs on exceptions as well. If New was disabled before the call, G5 leaves it disabled while
    // the older generation enables it, unless the insert right is missing.
    struct Restaura {
        EditorBase* f;
        bool grava, novo;
        ~Restaura() {
            const bool g5 = f->geracao_ == Geracao::G5;
            f->B_Grava->setEnabled(g5 ? grava : true);
            f->Grava1->setEnabled(g5 ? grava : true);
            f->B_Novo->setEnabled(g5 ? novo : true);
            f->Novo1->setEnabled(g5 ? novo : true);
            if (f->novoSemDireito_) {  // the insert right read last still holds
                f->B_Novo->setEnabled(false);
                f->Novo1->setEnabled(false);
            }
        }
    } restaura{this, grava, novo};
    exec();
}

// ---- operations on MainTable ----

void EditorBase::Novo() { MainTable->Insert(); }
void EditorBase::Altera() { MainTable->Edit(); }
// Discards every cached change of the dataset, not just the current row.
void EditorBase::Cancela() { MainTable->CancelUpdates(); }

void EditorBase::Grava() {
    // The older generation finishes the focused field here; for G5 the callers do it before
    // calling Grava.
    if (geracao_ == Geracao::G2) ExecutaOnExit();
    emTransacao(
        MainTable->Database(),
        [&] {
            // Post moves the row into the cache and ApplyUpdates sends the cache to the database,
            // so the order is fixed.
            MainTable->Post();
            MainTable->ApplyUpdates();
            // Runs inside the transaction: an exception from it rolls the record back too. The
            // argument is false for a save and true for a deletion.
            OnCommit(false);
        },
        [&] { Altera(); });  // back to editing with the user's input
    // Reached only after a successful commit, because emTransacao throws otherwise. Clearing the
    // cache earlier would lose the changes needed for another attempt.
    MainTable->CommitUpdates();
}

void EditorBase::excluiRegistro(korva::db::Dataset& MTable, int resposta) {
    // Any answer but mrYes leaves the dataset and MainTable untouched.
    if (resposta != mrYes) return;
    MainTable = &MTable;
    emTransacao(
        MTable.Database(),
        [&] {
            MTable.Delete();
            MTable.ApplyUpdates();
            OnCommit(true);
        },
        [&] { Cancela(); });  // every cached change goes: the deleted row comes back
    MTable.CommitUpdates();
}

// Finishes the focused control as if the user had left it: the value is written to its field and
// the exit handler runs, without the focus really moving on. An exception from either step stops
// the caller's save.
void EditorBase::ExecutaOnExit() {
    QWidget* ativo = focusWidget();
    // A focus widget outside this form is not its concern.
    if (ativo && !isAncestorOf(ativo)) ativo = nullptr;
    auto* dbEdit = dynamic_cast<korva::widgets::DBEdit*>(ativo);
    const bool g5 = geracao_ == Geracao::G5;
    TratadorSaida salvo;
    std::optional<SuspendeOnExit> suspenso;
    // The handler is fetched before it is suspended, so that clearing the focus does not run it
    // and it can be called once by hand below, after the value is in the field.
    if (dbEdit) {
        salvo = OnExitDe(dbEdit);
        suspenso.emplace(dbEdit);
    }
    // Ends the suspension first and then returns the focus, also when an exception leaves the
    // method. G5 returns it to any control that had it, the older generation only to a DBEdit. A
    // control that has since been hidden or disabled is passed over.
    struct Finalmente {
        std::optional<SuspendeOnExit>& suspenso;
        QWidget* volta;
        ~Finalmente() {
            suspenso.reset();
            if (volta && volta->isEnabled() && volta->isVisible() && volta->focusPolicy() != Qt::NoFocus)
                volta->setFocus(Qt::OtherFocusReason);
        }
    } finalmente{suspenso, g5 ? ativo : dbEdit};
    if (ativo && (g5 || dbEdit)) ativo->clearFocus();
    // The input is in the field now, also when the window had no focus to lose.
    if (dbEdit && !EscreveEntradaPendente(dbEdit)) throw korva::Abort();
    // Still inside the suspension, which ends only when `finalmente` is destroyed.
    if (salvo) salvo();
}

// ---- handlers ----

void EditorBase::B_NovoClick() {
    // Repeated here because a click handler can be reached by a direct call, whatever the button's
    // state.
    if (NO_Insert) throw Erro(QStringLiteral("Usuário sem permissão para incluir registros!"));
    if (geracao_ == Geracao::G5) ExecutaOnExit();
    // A failed save throws, so no new row is inserted over the unsaved one.
    Grava();
    Novo();
    if (onShowLigado_) FormShow();  // the descendant prepares the new row as on opening
}

void EditorBase::B_GravaClick() {
    if (geracao_ == Geracao::G5) ExecutaOnExit();
    // If saving throws, close() is not reached and the window stays open with the input.
    Grava();
    close();
}

void EditorBase::B_SairClick() { close(); }
// Like the two below, it clicks the button, so a disabled button also blocks its shortcut.
void EditorBase::Novo1Click() { B_Novo->click(); }
void EditorBase::Grava1Click() { B_Grava->click(); }
void EditorBase::Sair1Click() { B_Sair->click(); }

void EditorBase::FormShow() {
    FormularioBase::FormShow();
    QWidget* f = FirstTabField;
    if (geracao_ == Geracao::G5) {
        // G5 focuses the first field only if it is visible; the older generation below skips that
        // test and ignores errors from focusing.
        if (f && f->isEnabled() && f->isVisible() && f->focusPolicy() != Qt::NoFocus) f->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        if (f && f->isEnabled() && f->focusPolicy() != Qt::NoFocus) f->setFocus(Qt::OtherFocusReason);
    } catch (...) {
    }
}

// Returns true when the window may close. It may save or discard on the way, and an exception from
// it also keeps the window open.
bool EditorBase::FormClose() {
    if (!MainTable || !MainTable->Active()) return true;
    // A read-only view (no update right) has nothing it may save.
    if (visualizacao_) return true;
    // The typed text must reach the field first, otherwise the change test below would miss an
    // edit still held by the control.
    if (editando(MainTable)) {
        if (geracao_ == Geracao::G5)
            ExecutaOnExit();
        else if (!EscreveEntradaPendente(focusWidget()))
            return false;  // the field refused the typed value: stay for the user to correct it
    }
    // The question appears only with cached updates and a real change: either rows waiting in the
    // cache or a current row that RegistroAlterado reports as altered.
    if (!MainTable->CachedUpdates() || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable))) return true;
    // Yes saves and No drops all cached changes, and both close; any other answer returns to the
    // editor.
    switch (korva::ui::askYesNoCancel(IDS_1())) {
        case korva::ui::Button::Yes:
            Grava();  // a failure keeps the form open
            return true;
        case korva::ui::Button::No:
            Cancela();
            return true;
        default:
            return false;
    }
}

// ---- events ----

bool EditorBase::event(QEvent* e) {
    // Locking is requested before the window exists on screen, so activation is one of the two
    // moments that carry it out.
    if (e->type() == QEvent::WindowActivate) Protege([&] { FormActivate(); });
    return FormularioBase::event(e);
}

void EditorBase::showEvent(QShowEvent* e) {
    // A detached show handler (read-only view) does not run.
    if (onShowLigado_)
        FormularioBase::showEvent(e);
    else
        QDialog::showEvent(e);
    // Spontaneous events come from the window system, such as restoring a minimized window, and
    // are not a new opening.
    if (!e->spontaneous()) Protege([&] { FormActivate(); });
}

void EditorBase::closeEvent(QCloseEvent* e) {
    // Starts as false, so a FormClose that ends in an exception counts as a refusal.
    bool fecha = false;
    Protege([&] { fecha = FormClose(); });
    if (!fecha) {
        e->ignore();
        return;
    }
    e->accept();
    QDialog::done(QDialog::Rejected);  // ends the modal loop without another close
}

// QDialog calls this for Escape; going through close() makes that key pass the same save question
// as the exit button.
void EditorBase::reject() { close(); }

}  // namespace korva::frame
