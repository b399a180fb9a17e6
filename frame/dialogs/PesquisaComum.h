#pragma once
// What the search dialogs share: the typed value turned into a search
// condition (always as an SQL string literal), the rewrites of the query's
// WHERE and ORDER BY sections, and the window skeleton (tool bar, query, grid,
// search panel, context menu, modal run returning one column or Null).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/Value.h"
#include "grid/Grid.h"

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace korva::frame {

// Whether a search dialog shows its search panel.
enum pgStyle { pgSingle, pgWordSearch };

// How the typed value and the column are compared ("&Maiúsculas",
// "Mi&núsculas", "&Idêntico").
enum class ModoCaixa { Maiusculas, Minusculas, Identico };

// The hourglass cursor while it lives.
struct Ampulheta {
    Ampulheta();
    ~Ampulheta();
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

// valor as an SQL string literal: in single quotes, every single quote doubled.
QString LiteralSql(const QString& valor);

// The comparison part of a search condition for an operator of the lists
// ("Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"),
// ending with a space. The value is trimmed and always written as a literal;
// an operator outside the list raises Erro (operators come from a drop-down
// list, never from typing).
QString Predicado(const QString& operador, const QString& valor);

// The line "WHERE <column> <Predicado>" with the case mode applied to both the
// column (its name in double quotes, inside Upper/Lower) and the value.
QString LinhaCondicao(const QString& coluna, ModoCaixa modo, const QString& operador, const QString& valor);

// Replaces the section from the last WHERE marker up to the last ORDER BY
// marker by the WHERE marker and `linha`.
void TrocaCondicao(korva::db::SqlLines& sql, const QString& linha);

// Drops the last ORDER BY marker and what follows, then adds the marker and
// "ORDER BY "campo"" (always ascending).
void OrdenaPorCampo(korva::db::SqlLines& sql, const QString& campo);

// The title-click sort of queries without markers: splits the text at its
// first "where" and first "order by", keeps the condition and sorts by the
// field, ascending, or descending when it was already ascending by it.
QString TextoOrdenadoPorTitulo(const QString& texto, const QString& campo);
// Applies it to the query and reopens; on failure shows "Erro no filtro!",
// puts the old text back and reopens.
void OrdenaGradeTitulo(korva::db::Dataset& query, const QString& campo);

// The common window. Descendants build their search panel inside Panel1 and
// say what the keys do.
class PesquisaBase : public QDialog {
    Q_OBJECT
public:
    ~PesquisaBase() override;

    QWidget* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Tabela;
    QFrame* Panel1;
    korva::db::Dataset* Query;
    korva::db::DatasetModel* DataSource1;
    korva::grid::Grid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* Localizar1;
    QAction* OK1;
    QAction* Cancela1;

    void B_OKClick();
    void B_CancelaClick();

protected:
    PesquisaBase(QWidget* parent, const QString& nome, int largura, int altura);

    // Shows modally and returns column `coluna` (1-based) of the current row
    // after OK, Null otherwise; the query is closed in both cases.
    korva::db::Value Executa(int coluna);
    // Runs a handler, showing its error (an error never leaves an event).
    static void Guardado(const std::function<void()>& fn);

    // Double-click on a row (OK).
    virtual void DuploClique() { B_OKClick(); }
    // The search of the dialog and the title click.
    virtual void Pesquisa() = 0;
    virtual void TituloClicado(const QString& campo) = 0;
    // What a key does, by where the focus is; true when handled.
    virtual bool Tecla(QWidget* foco, int key) = 0;
    // Lays the grid's columns out again after the query opened.
    virtual void MontaColunas();
    // Whether the field is shown in the grid (the fifth dialog hides ROWID).
    virtual bool CampoVisivel(const korva::db::Field& f) const;

    // Search then focus the grid (Enter in the search panel).
    void PesquisaEFocaGrade();
    bool ehDoPainel(const QWidget* w) const;
    bool ehDaGrade(const QWidget* w) const;
    // Installs the key filter on every child widget (call at the end of construction).
    void InstalaTeclas();
    // Moves the grid to the dataset's current row.
    void SincronizaGrade();

    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    virtual void Traduz();

    QWidget* areaPainel;  // inside Panel1, where the search controls go
};

// The search panel of the second and fifth dialogs: column, operator, value
// and case mode.
class PesquisaComOperador : public PesquisaBase {
    Q_OBJECT
public:
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QLineEdit* Word_Search;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RB_Maiusculas;
    QRadioButton* RB_Minusculas;
    QRadioButton* RB_Identico;

protected:
    PesquisaComOperador(QWidget* parent, const QString& nome, const QStringList& operadores);

    // Wraps the SQL, opens, fills the lists by the style and runs the dialog.
    korva::db::Value AbrePesquisa(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField);
    // The dialog's own touches after the lists were filled (ROWID, tag).
    virtual void AjustaListas(pgStyle) {}
    // Rewrites the condition from the panel and reopens.
    void AplicaCondicao();
    ModoCaixa Modo() const;
    void TituloClicado(const QString& campo) override;
    void Traduz() override;
    // The search button at the end of the panel's first row; it becomes
    // botaoPesquisa and a click runs `clique`.
    QToolButton* CriaBotaoPesquisa(const char* nome, std::function<void()> clique);
    // F3 searches (while "Localizar" is on) and Esc cancels; true for either key.
    bool TeclaDeMenu(int key);

    QToolButton* botaoPesquisa = nullptr;
    QStringList operadores_;
};

}  // namespace korva::frame
