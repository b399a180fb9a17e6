#pragma once
// What every base form of the module shares: the white tool bar across the
// top (Panel_ToolBar with Bevel_Panel, Panel_TopToolBar and ToolBar1), a
// client area below it, the Enter-key rule of its generation seen before the
// focused control (key preview), guarded events, the show hook and
// retranslation when the language changes.
#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QHBoxLayout;
class QWidget;

namespace korva::frame {

// How a base form treats Enter (grid: a data grid of the class library;
// memo: a multi-line text editor).
enum class RegraEnter {
    MemoGuarda,     // grid: next column, key goes on; memo: new line; else next control
    MemoSai,        // grid: next column, key goes on; memo and else: next control
    SempreProximo,  // everywhere, grids too: next control
    Filtro5,        // as MemoSai; a failing move is ignored, nothing without focus
};

// Which controls count as memos and as data grids. The defaults take Qt's
// plain and rich text editors and table views that are not the grid
// platform's; the control classes may install sharper tests.
struct ClassificadorControles {
    std::function<bool(const QWidget*)> ehMemo;
    std::function<bool(const QWidget*)> ehGrade;
};
void DefineClassificadorControles(ClassificadorControles c);
const ClassificadorControles& Classificador();

// Applies the Enter rule to a key press on `foco` inside `janela`; true when
// the key was consumed (the focused control must not see it).
bool AplicaRegraEnter(QWidget* janela, QWidget* foco, RegraEnter regra);

// The name of the last form shown (FormShow records it).
QString NomeFormularioAtual();

class FormularioBase : public QDialog {
    Q_OBJECT
public:
    ~FormularioBase() override;

    QFrame* Panel_ToolBar;
    QFrame* Bevel_Panel;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    // Where descendants place their controls.
    QWidget* areaCliente() const { return cliente_; }
    // Adds a button or widget to ToolBar1, after the ones already there.
    void adicionaNaBarra(QWidget* w);

    RegraEnter regraEnter() const { return regra_; }

    // The form's active control set to none: the focused control loses the
    // focus, so a data-aware control writes its pending input into its field.
    void LimpaControleAtivo();

protected:
    FormularioBase(QWidget* parent, RegraEnter regra, bool separador);

    // Hook for descendants (call the inherited one first).
    virtual void FormShow();
    // Sets the window's texts in the active language.
    virtual void Traduz();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    RegraEnter regra_;
    QWidget* cliente_;
    QHBoxLayout* barra_;
};

}  // namespace korva::frame
