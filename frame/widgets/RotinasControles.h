#pragma once
// Control-state routines: switch the controls of a window between editable
// and read-only, and lay out a tool bar's buttons by tag. They touch only
// the controls. Two kinds of class test are used and must stay apart:
// HabilitaControles and HabilitaEdicao accept a class or any class derived
// from it; AjustaControleEdicao accepts only the very classes it names.
class QWidget;

namespace korva::widgets {

// Enables or disables every control inside Container, recursively: plain and
// data edits become read-only (still enabled); other edits, buttons, radio
// groups, check boxes, look-up combos, the extended date, check and spin
// editors and the extended grid are disabled; anything else is left.
void HabilitaControles(QWidget* Container, bool Habilita);

// Modo 1: edit mode, 0: view mode. A container with more than one control is
// walked instead of being changed; one with a single control is left alone.
// Any Modo other than 0 makes the edits editable but disables the buttons.
void HabilitaEdicao(QWidget* Container, int Modo);

// One editing control of exactly one of the classes Edit, DBEdit, Memo,
// DBMemo, CxDateEdit, CxDBDateEdit, DBLookupComboBox, DBDateEdit,
// CxDBCalcEdit, DBComboBox, CxDBMemo: editable (Habilita non-zero) or
// read-only. Controls of any other class, derived ones included, are left.
void AjustaControleEdicao(QWidget* Controle, int Habilita);
void AjustaControleEdicao(QWidget* Controle, bool Habilita);

// For each tag 0 .. n-1 (n = the tool bar's controls), the first control with
// that tag, when visible, goes to the running left position and adds its
// width to it. Hidden controls, missing tags and tags of n or more take no place.
void OrdenaBotoesToolBar(QWidget* ToolBar);

}  // namespace korva::widgets
