/*
 * Switches controls between editable and locked by walking the children that ControlesFilhos
 * returns, and lines up a tool bar's controls by tag. The two walkers recurse and choose an action
 * by class, where the first matching test decides. HabilitaEdicao hands the edits on to
 * AjustaControleEdicao, which also sets their tab stop and background colour.
 */
#include "widgets/RotinasControles.h"

#include <typeinfo>

#include "widgets/DataControls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::widgets {

namespace {

template <class... Classes>
bool ehUmDe(const QWidget* w) {
    return ((dynamic_cast<const Classes*>(w) != nullptr) || ...);
}

// Compares the dynamic type, so a derived class does not match. The pointer must not be null,
// since typeid would then throw std::bad_typeid.
template <class... Classes>
bool exatamenteUmDe(const QWidget* w) {
    return ((typeid(*w) == typeid(Classes)) || ...);
}

// Does nothing for a widget that does not implement ReadOnlyControl.
void defineSomenteLeitura(QWidget* w, bool r) {
    if (auto* c = dynamic_cast<ReadOnlyControl*>(w)) c->setReadOnly(r);
}

}  // namespace

void HabilitaControles(QWidget* Container, bool Habilita) {
    for (QWidget* filho : ControlesFilhos(Container)) {
        // No skip after the recursion: a control with children is still tested by its own class
        // below.
        if (!ControlesFilhos(filho).isEmpty()) HabilitaControles(filho, Habilita);

        // Must come before the CustomEdit test, which these two would also pass and so be disabled
        // instead of read-only.
        if (ehUmDe<Edit, DBEdit>(filho))
            defineSomenteLeitura(filho, !Habilita);
        else if (ehUmDe<CustomEdit>(filho))
            filho->setEnabled(Habilita);
        else if (ehUmDe<Button, SpeedButton, CustomRadioGroup, CheckBox, DBCheckBox, CxRadioGroup, CxDBRadioGroup,
                        CxDateEdit, CxDBDateEdit, DBLookupComboBox, CxGrid, CxDBCheckBox, CxDBSpinEdit>(filho))
            filho->setEnabled(Habilita);
    }
}

void HabilitaEdicao(QWidget* Container, int Modo) {
    for (QWidget* filho : ControlesFilhos(Container)) {
        if (ControlesFilhos(filho).size() > 1) {
            HabilitaEdicao(filho, Modo);
            continue;
        }
        if (ehUmDe<CustomEdit>(filho))  // Edit and DBEdit are CustomEdits too
            AjustaControleEdicao(filho, Modo);
        else if (ehUmDe<Button, SpeedButton, CustomRadioGroup, CheckBox, DBCheckBox, CxRadioGroup>(filho))
            filho->setEnabled(Modo == 1);
        else if (ehUmDe<CxDBRadioGroup>(filho))
            defineSomenteLeitura(filho, Modo == 0);
        else if (ehUmDe<CxDateEdit, CxDBDateEdit, DBLookupComboBox, CxDBCalcEdit, DBComboBox>(filho))
            AjustaControleEdicao(filho, Modo);
    }
}

void AjustaControleEdicao(QWidget* Controle, int Habilita) {
    if (!Controle || !exatamenteUmDe<Edit, DBEdit, Memo, DBMemo, CxDateEdit, CxDBDateEdit, DBLookupComboBox, DBDateEdit,
                                     CxDBCalcEdit, DBComboBox, CxDBMemo>(Controle))
        return;
    // CxDBMemo changes only its read-only flag and colour; its enabled state and tab stop stay as
    // they were.
    const bool cxMemo = exatamenteUmDe<CxDBMemo>(Controle);
    if (Habilita != 0) {
        if (!cxMemo) Controle->setEnabled(true);
        defineSomenteLeitura(Controle, false);
        if (!cxMemo) setTabStop(Controle, true);
        defineCorFundo(Controle, corBranca());
    } else {
        defineSomenteLeitura(Controle, true);
        // Memos stay in the tab order so a locked text can still be scrolled and read.
        if (exatamenteUmDe<Memo, DBMemo>(Controle))
            setTabStop(Controle, true);
        else if (!cxMemo)
            setTabStop(Controle, false);
        defineCorFundo(Controle, corMenu());
    }
}

void AjustaControleEdicao(QWidget* Controle, bool Habilita) { AjustaControleEdicao(Controle, Habilita ? 1 : 0); }

void OrdenaBotoesToolBar(QWidget* ToolBar) {
    const QList<QWidget*> controles = ControlesFilhos(ToolBar);
    const int n = int(controles.size());
    int x = 0;
    // Tags give the order, not the child list: a 20-pixel control with tag 1 and a 30-pixel one
    // with tag 0 end at x = 30 and x = 0.
    for (int t = 0; t < n; ++t) {
        for (QWidget* c : controles) {
            if (tag(c) != t) continue;
            if (!c->isHidden()) {
                c->move(x, c->y());
                x += c->width();
            }
            break;  // only the first control with this tag
        }
    }
}

}  // namespace korva::widgets
