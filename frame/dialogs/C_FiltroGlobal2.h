#pragma once
// TF_FiltroGlobal2: the criteria filter of the newer registers. The user fills
// up to eight visible rows (connector, field, operator, one or two values);
// on OK the rows become the query's WHERE section between the module's
// marker comments, the statement is tested, and the register's query is
// rewritten and reopened with its sort kept.
// The registers reach it through the seam installed by InstalaDialogosFiltro.
#include <QDialog>
#include <QStringList>
#include <vector>

#include "db/Dataset.h"
#include "dialogs/CriterioFiltro.h"

class QComboBox;
class QLineEdit;
class QScrollBar;
class QToolButton;
class QFrame;

namespace korva::frame {

// The criteria shape ("select rpad(' ',2) conector, ... from dual where 1 = 0")
// with comment-only update statements, so rows live in the cache only.
// The register's store of criteria and the dialog's own rows are both made so.
void PreparaCriterios(korva::db::Dataset& q);

// The operators of the criteria rows, as the operator combo lists them.
QStringList OperadoresFiltro();

class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    static constexpr int LinhasVisiveis = 8;

    // Shows the dialog; on OK rewrites and reopens MTable (OK tells).
    void Filtro(korva::db::Dataset& MTable);
    // The WHERE section built from the rows for MTable's fields (the marker
    // and "WHERE " first; empty without rows). A refused value aborts.
    QStringList SecaoWhere(korva::db::Dataset& MTable);
    // Steps after the dialog closed with OK: rewrite, test, apply.
    void AplicaCriterios(korva::db::Dataset& MTable);

    std::vector<ParametroFiltro> ParametersValues;
    QString CampoDefault;
    bool OK = false;

    korva::db::Dataset* Q_Criterio;
    korva::db::Dataset* QryTeste;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QFrame* DBNavigator1;
    QToolButton* B_Insere;  // the navigator's insert and delete buttons
    QToolButton* B_Apaga;
    QFrame* DBCtrlGrid1;
    QScrollBar* BarraRolagem;

    // One panel of the control grid: its controls show the row top + index.
    struct Painel {
        QFrame* painel;
        QComboBox* DBComboBox3;  // CONECTOR
        QComboBox* DBComboBox1;  // CAMPO
        QComboBox* DBComboBox2;  // OPERADOR
        QLineEdit* DBEdit1;      // VALOR1
        QLineEdit* DBEdit2;      // VALOR2
    };
    std::vector<Painel> Paineis;

    void B_OK1Click();
    void B_Cancela1Click();
    void Q_CriterioAfterInsert();
    // The operator of the row shown in panel `p` changed.
    void DBComboBox2Change(int p);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    korva::db::Dataset* tabela_ = nullptr;  // the query being filtered while the dialog shows

private:
    void criaPainel(int i);
    void mostraLinhas();
    int linhaDoPainel(int p) const;
    void escreve(int p, const char* campo, const QString& valor);
    void vaiParaPainel(int p);
    int topo_ = 0;
    bool mostrando_ = false;
    int ouvinte_ = 0;
};

}  // namespace korva::frame
