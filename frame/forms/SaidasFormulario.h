#pragma once
// The seam between the base forms and the output dialogs above them
// (dialogs/): a register's listing, the report preview, the spreadsheet
// writer and the export dialog. The load block installs them
// (InstalaDialogosSaida); a form that reaches one not installed raises an
// internal error rather than report an export that never happened.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace korva::db {
class Dataset;
}
namespace korva::grid {
class Grid;
}
namespace korva::report {
class Report;
}

namespace korva::frame {

// A listing built from a register's grid, ready to preview.
class ListagemRegistro {
public:
    virtual ~ListagemRegistro() = default;
    virtual QString Titulo() const = 0;
    virtual void DefineTitulo(const QString& titulo) = 0;
    virtual void Visualiza(QWidget* dono) = 0;
};

// Which listing a grid gets: the older one over a plain grid, the newer one
// over a plain grid or over a table or banded view.
enum class ModeloListagem { Grade2, Grade5, Tabela5 };

struct OpcoesPlanilha {
    QString nomeAba = QStringLiteral("Planilha1");
    int colunas = 0;                 // first N fields; 0: every field
    bool cabecalhoSemLinhas = true;  // false: the header comes with the first row
};

struct SaidasFormulario {
    std::function<std::unique_ptr<ListagemRegistro>(ModeloListagem modelo, korva::grid::Grid& grade)> listagem;
    std::function<void(korva::report::Report& relatorio)> visualiza;
    // Writes the dataset's rows into a spreadsheet file; throws Erro with the reason.
    std::function<void(korva::db::Dataset& q, const QString& caminho, const OpcoesPlanilha& opcoes)> planilha;
    // The "Exportar" dialog over a dataset and its report.
    std::function<void(korva::db::Dataset* q, korva::report::Report* relatorio, int colunas)> exporta;
};

void DefineSaidasFormulario(SaidasFormulario saidas);
// Throws std::logic_error when nothing was installed.
const SaidasFormulario& Saidas();

}  // namespace korva::frame
