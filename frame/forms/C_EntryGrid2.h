#pragma once
// TF_EntryGrid2: the older register base (the titles-payable register). The
// descendant sets MainTable (and may set another query for filters and sorts,
// MainTableFiltro); the base reads the rights and opens it when shown. Title
// clicks wrap the register's statement once and toggle ascending/descending;
// the expression filter keeps the last criterion, sort and extra condition.
#include <QPointer>
#include <QString>

#include "forms/RegistroBase.h"

namespace korva::frame {

class TF_EntryGrid2 : public RegistroBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);

    QPointer<korva::db::Dataset> MainTableFiltro;
    QString SQL_INICIAL_Filtro;      // MainTableFiltro's SQL as the register opened it
    QString ULTIMO_CRITERIO_Filtro;  // the criterion last applied
    QString ULTIMO_ORDER_BY_Filtro;  // the sort last applied (comma text, or a quoted field after a title click)
    QString ULTIMA_CONDICAO_EXTRA;   // the extra condition last applied by AplicaFiltro

    void SetMaintableFiltro(korva::db::Dataset* Query) { MainTableFiltro = Query; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }

    void B_FiltroClick() override;
    // The last filter again with an extra condition, without showing the dialog.
    void AplicaFiltro(const QString& Condicao);
    // Re-reads the current row from the database (pChaveUnica names the key
    // column) and shows it without writing anything back.
    void AtualizaValueFields(const QString& pChaveUnica);

    // Title-click sort with direction toggle.
    void OnCliqueTitulo(korva::grid::Grid* grade, int coluna);
    void OnCliqueTitulo(korva::db::Dataset& ds, const QString& campo);

protected:
    void FormShow() override;
    QString PrefixoListagem() const override;

private:
    void filtra(bool oculto, const QString* condicao);
};

}  // namespace korva::frame
