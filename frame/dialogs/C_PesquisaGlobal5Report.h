#pragma once
// TF_PesquisaGlobal5Report: the search of the report windows. Returns a list
// of texts (several rows when multiple selection is on) and can restrict the
// rows to active or inactive ones. The caller fills parametrosPesquisa before
// each Open; the record goes back to its defaults after every use.
#include <QStringList>
#include <optional>
#include <vector>

#include "dialogs/C_PesquisaGlobal5.h"

class QCheckBox;

namespace korva::frame {

struct TParametrosPesquisa {
    QString Sql;
    korva::db::Value ResultField = 1;
    korva::db::Value DefaultField = 2;
    korva::db::Value DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QFrame* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    // The chosen values as texts; nullopt when the user cancels or the
    // search fails (the error is shown). An empty list is a choice of none.
    std::optional<QStringList> Open();

    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void showEvent(QShowEvent* e) override;
    void Pesquisa() override;
    void TituloClicado(const QString&) override {}
    void DuploClique() override;
    bool Tecla(QWidget* foco, int key) override;
    void MontaColunas() override;
    void Traduz() override;

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void MarcaLinhas(Marca m);
    void ReiniciaParametros();
    void MontaSql();
    QStringList Resultado();
    void PintaCelula(int row, QStyleOptionViewItem& option) const;
    bool MostraAtivo() const;

    // Fields shown by the nine text columns, fixed at Open.
    std::vector<std::string> colunasTexto_;
    std::string campoAtivo_;
    bool multipla_ = false;
};

}  // namespace korva::frame
