#pragma once
// The seam between the register bases and the filter dialogs (which come
// later). The load block installs a factory for each dialog; without one the
// Filter button and AplicaFiltro change nothing.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "db/Value.h"

class QWidget;

namespace korva::db {
class Dataset;
}

namespace korva::frame {

// The criteria dialog of the newer registers (rows of connector, field,
// operator and two values).
class DialogoFiltroCriterios {
public:
    virtual ~DialogoFiltroCriterios() = default;
    // The dialog's criteria rows (a dataset of the criteria shape).
    virtual korva::db::Dataset& Criterios() = 0;
    // Shows the criteria; on OK rewrites and reopens the table itself.
    virtual void Filtro(korva::db::Dataset& tabela) = 0;
    // Whether the last Filtro ended with a filter applied.
    virtual bool OK() const = 0;
};

// The expression dialog of the older registers.
class DialogoFiltroExpressao {
public:
    struct Parametro {
        QString nome;
        korva::db::Value valor;  // typed: the value carries its data type
    };

    virtual ~DialogoFiltroExpressao() = default;
    // Shows the dialog (or runs it hidden) over the table; returns the new
    // SQL text, or the current one when cancelled. A hidden run whose test
    // fails shows the dialog's message and raises korva::Abort.
    virtual QString Filtro(korva::db::Dataset& tabela, bool oculto) = 0;

    QString SQL_MAINTABLE;   // the register's statement before any filter
    QString Criterio;        // the criterion text (the memo)
    QString CONDICAO_EXTRA;  // a condition added to the criterion
    QString Ordem;           // the sort list as comma text
    std::vector<Parametro> Parametros;
};

using FabricaFiltroCriterios = std::function<std::unique_ptr<DialogoFiltroCriterios>(QWidget* dono)>;
using FabricaFiltroExpressao = std::function<std::unique_ptr<DialogoFiltroExpressao>()>;

void DefineFabricaFiltroCriterios(FabricaFiltroCriterios f);
void DefineFabricaFiltroExpressao(FabricaFiltroExpressao f);
const FabricaFiltroCriterios& FabricaFiltroCriteriosAtual();
const FabricaFiltroExpressao& FabricaFiltroExpressaoAtual();

}  // namespace korva::frame
