/*
 * Checks the routines that switch a whole form between viewing and editing and the one that lines
 * up tool-bar buttons. Each test builds a small tree of controls, runs a routine on its root or on
 * one control, then reads back the enabled state, read-only state, tab stop, background colour or
 * position. HabilitaControles and HabilitaEdicao walk containers, and AjustaControleEdicao treats
 * a single control; they differ in which classes they touch and in whether a control is locked or
 * disabled. No window is shown, because these properties can be read without one.
 */
#include <gtest/gtest.h>

#include "widgets/DataControls.h"
#include "widgets/ExtendedEditors.h"
#include "widgets/NumEdit.h"
#include "widgets/RotinasControles.h"

using namespace korva::widgets;

namespace {

// A window's own edit class, derived from the plain edit.
class EditDerivado : public Edit {
public:
    using Edit::Edit;
};

// The control must derive from ReadOnlyControl, since the cast result is used directly; its static
// type doesn't matter.
bool somenteLeitura(QWidget* w) { return dynamic_cast<ReadOnlyControl*>(w)->isReadOnly(); }

}  // namespace

// Plain and data edits stay enabled and become read-only, so their text can still be selected and
// copied, while listed controls of other kinds are disabled outright.
TEST(HabilitaControles, LocksEditsDisablesTheRestAndLeavesOthers) {
    Panel painel;
    auto* edit = new Edit(&painel);
    auto* memo = new Memo(&painel);
    auto* label = new Label("Nome", &painel);
    auto* interno = new Panel(&painel);  // walked recursively
    auto* dbEdit = new DBEdit(interno);
    auto* numero = new TNumEdit(interno);
    auto* botao = new BitBtn("Gravar", interno);
    auto* speed = new SpeedButton(interno);
    auto* radio = new RadioGroup("Tipo", interno);
    radio->setItems({"A", "B"});
    auto* check = new CheckBox("Ativo", interno);
    auto* dbCheck = new DBCheckBox("Ativo", interno);
    auto* lookup = new DBLookupComboBox(interno);
    auto* cxGrid = new CxGrid(interno);
    auto* cxSpin = new CxDBSpinEdit(interno);
    auto* cxDate = new CxDateEdit(interno);
    auto* dbGrid = new DBGrid(interno);       // not in the list: unchanged
    auto* cxMemo = new CxDBMemo(interno);     // not an edit of the standard family: unchanged
    auto* dbCombo = new DBComboBox(interno);  // not in the list: unchanged
    auto* cxCalc = new CxDBCalcEdit(interno);

    // One call on the outer panel must reach both levels, as half of the controls sit in the inner
    // panel.
    HabilitaControles(&painel, false);

    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(dbEdit->isEnabled());
    EXPECT_TRUE(dbEdit->isReadOnly());
    // The casts give the list a single element type, since the controls have unrelated static
    // types.
    for (QWidget* w : {static_cast<QWidget*>(memo), static_cast<QWidget*>(numero), static_cast<QWidget*>(botao),
                       static_cast<QWidget*>(speed), static_cast<QWidget*>(radio), static_cast<QWidget*>(check),
                       static_cast<QWidget*>(dbCheck), static_cast<QWidget*>(lookup), static_cast<QWidget*>(cxGrid),
                       static_cast<QWidget*>(cxSpin), static_cast<QWidget*>(cxDate)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // The inner panel has to stay enabled: Qt reports a child of a disabled parent as disabled, so
    // switching the panel off would also take dbEdit and the unlisted controls with it.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(interno), static_cast<QWidget*>(dbGrid),
                       static_cast<QWidget*>(cxMemo), static_cast<QWidget*>(dbCombo), static_cast<QWidget*>(cxCalc)})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(somenteLeitura(cxMemo));
    EXPECT_FALSE(memo->isReadOnly());  // the memo is disabled, not locked

    HabilitaControles(&painel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_FALSE(dbEdit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(botao->isEnabled());
    EXPECT_TRUE(cxGrid->isEnabled());
}

TEST(HabilitaControles, WalksThePagesOfAPageControl) {
    Panel painel;
    auto* paginas = new PageControl(&painel);
    auto* pagina = paginas->addSheet("Dados", "TS_Dados");
    auto* edit = new Edit(pagina);
    auto* botao = new Button("Ok", pagina);
    HabilitaControles(&painel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(botao->isEnabled());
    // The page control itself stays enabled, so the user can still change pages while the controls
    // on them are locked.
    EXPECT_TRUE(paginas->isEnabled());
}

TEST(HabilitaEdicao, ViewModeLocksEditsAndDisablesButtons) {
    Panel painel;
    auto* edit = new Edit(&painel);
    auto* memo = new Memo(&painel);
    auto* botao = new Button("Ok", &painel);
    auto* cxRadio = new CxDBRadioGroup("Tipo", &painel);
    auto* cxCalc = new CxDBCalcEdit(&painel);
    auto* derivado = new EditDerivado(&painel);  // a CustomEdit, but no exact class
    auto* numero = new TNumEdit(&painel);
    auto* sozinho = new Panel(&painel);  // one child: neither entered nor changed
    auto* editSozinho = new Edit(sozinho);
    auto* grupo = new GroupBox("Datas", &painel);  // two children: walked
    auto* data = new CxDateEdit(grupo);
    auto* check = new CheckBox("X", grupo);

    // Mode 0 is viewing, 1 is editing, and 2 stands for other values. Unlike HabilitaControles,
    // this routine makes the memo read-only instead of disabling it, and it also changes the tab
    // stop and background colour.
    HabilitaEdicao(&painel, 0);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(tabStop(edit));
    EXPECT_EQ(corFundo(edit), corMenu());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(tabStop(memo));  // memos keep their tab stop
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_TRUE(cxRadio->isReadOnly());
    EXPECT_TRUE(cxRadio->isEnabled());
    EXPECT_TRUE(cxCalc->isReadOnly());
    EXPECT_FALSE(derivado->isReadOnly());
    EXPECT_TRUE(tabStop(derivado));
    // TNumEdit isn't among the classes matched, so it stays editable even in view mode.
    EXPECT_FALSE(numero->isReadOnly());
    EXPECT_FALSE(editSozinho->isReadOnly());
    EXPECT_TRUE(sozinho->isEnabled());
    // The group box has two children, which is enough for the walk to enter it; the panel with a
    // single edit was passed over.
    EXPECT_TRUE(data->isReadOnly());
    EXPECT_FALSE(check->isEnabled());

    HabilitaEdicao(&painel, 1);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(tabStop(edit));
    EXPECT_EQ(corFundo(edit), corBranca());
    EXPECT_TRUE(botao->isEnabled());
    EXPECT_FALSE(cxRadio->isReadOnly());
    EXPECT_TRUE(check->isEnabled());

    // Any other mode: edits editable, buttons disabled.
    HabilitaEdicao(&painel, 2);
    // Only mode 0 locks the edits and only mode 1 enables the buttons, so mode 2 leaves this edit
    // as mode 1 did and disables the button again.
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(cxRadio->isReadOnly());
}

TEST(AjustaControleEdicao, MatchesExactClassesOnly) {
    EditDerivado derivado;
    // A subclass isn't matched through its base, so the colour and tab stop stay as they were, as
    // well as the read-only state.
    AjustaControleEdicao(&derivado, 0);
    EXPECT_FALSE(derivado.isReadOnly());
    EXPECT_TRUE(tabStop(&derivado));
    EXPECT_NE(corFundo(&derivado), corMenu());

    TNumEdit numero;  // a CustomEdit, but not one of the classes
    AjustaControleEdicao(&numero, false);
    EXPECT_FALSE(numero.isReadOnly());

    Edit edit;
    edit.setEnabled(false);
    AjustaControleEdicao(&edit, 0);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_FALSE(tabStop(&edit));
    EXPECT_FALSE(edit.isEnabled());  // read-only leaves Enabled as it was
    EXPECT_EQ(corFundo(&edit), corMenu());
    // Switching to editing also enables the control: it was disabled by hand above, view mode kept
    // it so, and this call turns it on.
    AjustaControleEdicao(&edit, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_TRUE(tabStop(&edit));
    EXPECT_EQ(corFundo(&edit), corBranca());
}

TEST(AjustaControleEdicao, MemosStayInTheTabOrder) {
    Memo memo;
    DBMemo dbMemo;
    for (QWidget* m : {static_cast<QWidget*>(&memo), static_cast<QWidget*>(&dbMemo)}) {
        // Cleared first so that the check below proves the call switches the tab stop on, and not
        // merely that it leaves it alone.
        setTabStop(m, false);
        AjustaControleEdicao(m, 0);
        EXPECT_TRUE(somenteLeitura(m));
        EXPECT_TRUE(tabStop(m)) << m->metaObject()->className();
        EXPECT_EQ(corFundo(m), corMenu());
    }

    // The extended memo keeps its tab stop and its Enabled state either way.
    CxDBMemo cxMemo;
    // Disabled and without a tab stop beforehand: editing mode changes only the read-only state
    // and the colour here, whereas a plain edit would get both of the others back.
    cxMemo.setEnabled(false);
    setTabStop(&cxMemo, false);
    AjustaControleEdicao(&cxMemo, 1);
    EXPECT_FALSE(cxMemo.isEnabled());
    EXPECT_FALSE(cxMemo.isReadOnly());
    EXPECT_FALSE(tabStop(&cxMemo));
    EXPECT_EQ(corFundo(&cxMemo), corBranca());
    // Set the opposite way round, so view mode is also shown not to clear it.
    setTabStop(&cxMemo, true);
    AjustaControleEdicao(&cxMemo, 0);
    EXPECT_TRUE(cxMemo.isReadOnly());
    EXPECT_TRUE(tabStop(&cxMemo));
}

TEST(AjustaControleEdicao, EveryNamedClassTurnsReadOnly) {
    QWidget pai;
    QList<QWidget*> controles = {new Edit(&pai),
                                 new DBEdit(&pai),
                                 new Memo(&pai),
                                 new DBMemo(&pai),
                                 new CxDateEdit(&pai),
                                 new CxDBDateEdit(&pai),
                                 new DBLookupComboBox(&pai),
                                 new DBDateEdit(&pai),
                                 new CxDBCalcEdit(&pai),
                                 new DBComboBox(&pai),
                                 new CxDBMemo(&pai)};
    // Each control goes read-only and back. The first check fails for a class that the routine
    // doesn't match, since these controls would then stay editable.
    for (QWidget* c : controles) {
        AjustaControleEdicao(c, 0);
        EXPECT_TRUE(somenteLeitura(c)) << c->metaObject()->className();
        AjustaControleEdicao(c, 1);
        EXPECT_FALSE(somenteLeitura(c)) << c->metaObject()->className();
    }
    // Not named: a check box of the extended suite.
    CxDBCheckBox check;
    AjustaControleEdicao(&check, 0);
    EXPECT_FALSE(check.isReadOnly());
}

TEST(OrdenaBotoesToolBar, PlacesVisibleButtonsByTag) {
    ToolBar barra;
    auto botao = [&](int tagValor, int largura) {
        auto* b = new SpeedButton(&barra);
        setTag(b, tagValor);
        // All buttons start at x 500, far from any computed place, so one that wasn't moved would
        // be noticed. They are created in the order 2, 0, 1 to show that the tag decides, not the
        // creation order.
        b->setGeometry(500, 3, largura, 30);
        return b;
    };
    auto* b2 = botao(2, 50);
    auto* b0 = botao(0, 30);
    auto* b1 = botao(1, 40);

    OrdenaBotoesToolBar(&barra);
    // Each x is the sum of the widths before it: tag 0 at 0, tag 1 at 30, tag 2 at 30 + 40 = 70.
    // The y of 3 is kept.
    EXPECT_EQ(b0->x(), 0);
    EXPECT_EQ(b1->x(), 30);
    EXPECT_EQ(b2->x(), 70);
    EXPECT_EQ(b2->y(), 3);

    // The test never shows the bar, so isVisible() is false for all three buttons; the explicit
    // hide() is what sets this one apart. Its 40 pixels are no longer counted.
    b1->hide();
    OrdenaBotoesToolBar(&barra);
    EXPECT_EQ(b0->x(), 0);
    EXPECT_EQ(b2->x(), 30);  // moves up next to the tag-0 button
}

TEST(OrdenaBotoesToolBar, TagsOutsideTheCountAndRepeatedTagsTakeNoPlace) {
    ToolBar barra;
    auto* a = new SpeedButton(&barra);
    auto* repetido = new SpeedButton(&barra);
    auto* alto = new SpeedButton(&barra);
    for (auto* b : {a, repetido, alto}) b->setGeometry(200, 0, 25, 25);
    // No control has tag 0, and the gap takes no room: the first button with tag 1 lands at x 0.
    // The other two keep their x of 200.
    setTag(a, 1);
    setTag(repetido, 1);  // only the first control with a tag is placed
    setTag(alto, 3);      // 3 controls: tags 0 .. 2
    OrdenaBotoesToolBar(&barra);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(repetido->x(), 200);
    EXPECT_EQ(alto->x(), 200);
}
