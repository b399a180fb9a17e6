#pragma once
// TF_FiltroGlobal: the expression filter of the older registers. The user
// composes a condition in a memo (free SQL, run with the user's own rights;
// the operator buttons append pieces with values written as literals) and a
// sort order from the query's fields; OK tests "SELECT * FROM ( statement ) X
// where ..." and returns it.
// The registers reach it through the seam installed by InstalaDialogosFiltro.
#include <QDialog>
#include <QString>
#include <vector>

#include "db/Dataset.h"
#include "dialogs/CriterioFiltro.h"

class QCheckBox;
class QListWidget;
class QTabWidget;
class QToolButton;

namespace korva::widgets {
class Memo;
}

namespace korva::frame {

class TF_FiltroGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    // Runs the dialog (or only its OK step when Oculto) and returns the new
    // statement, or the query's current SQL when cancelled. A hidden run whose
    // test fails aborts after the message.
    QString Filtro(korva::db::Dataset& MainTable, bool Oculto);
    // One comparison from a prompt captioned `titulo`; "" when nothing is to be appended.
    QString Expressao(const QString& titulo, const QString& operador);
    // 1 starts with, 2 contains, 3 ends with.
    QString ExpressaoLike(int opcao);
    // The sort clause built from the chosen list.
    QString ClausulaOrdem() const;

    korva::db::Dataset* MTable = nullptr;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString StrWhere;
    QString ResultCommand;
    int ParametersCount = 0;
    std::vector<ParametroFiltro> ParametersValues;

    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QTabWidget* PageControl1;
    QListWidget* ListFieldWhere;
    korva::widgets::Memo* MemoWhere;
    QToolButton* SpeedButton1;  // &Limpar
    QToolButton* SpeedButton2;  // &Restaurar
    QListWidget* ListFieldOrder;
    QListWidget* ListFieldOrderSelect;
    QToolButton* B_adiciona;
    QToolButton* B_Remove;
    QCheckBox* ckDesc;
    korva::db::Dataset* Query1;

    // The sort list's items as comma text (what the register keeps).
    QString OrdemTextoVirgulas() const;
    void DefineOrdemTextoVirgulas(const QString& texto);

    void B_OKClick();
    void B_CancelaClick();
    void B_adicionaClick();
    void B_RemoveClick();
    void PeriodoClick();

private:
    QToolButton* operador(const char* nome, const QString& titulo, const QString& dica);
    void acrescenta(const QString& pedaco);
    QString campoSelecionado() const;
    QString formata(const QString& texto) const;
};

}  // namespace korva::frame
