#pragma once
// The two slaughter lists the detail window prints on the report engine:
// layout H (carcass halves with the class range, summaries by class and by
// species) and layout M (carcasses by species with arroba weights, and per
// species the class, typification and quality tables, the value table and
// the condemned carcasses). Each opens its queries for a lot, builds its
// report and shows it in the preview.
#include <QString>
#include <memory>
#include <vector>

#include "db/Value.h"
#include "report/Report.h"

class QWidget;

namespace korva::db {
class Dataset;
}
namespace korva::report {
class DatasetRowSource;
}

namespace korva::purchase {

// Species order of the summaries: NOVILLOS, TOROS, VAQUILLAS, VACAS, then the rest.
QString OrdemEspecieSql(const QString& descricao);

class RomaneioLayoutH {
    // Owns the queries; declared first so the references below bind to live objects.
    std::vector<std::unique_ptr<korva::db::Dataset>> consultas_;

public:
    RomaneioLayoutH();
    ~RomaneioLayoutH();
    korva::db::Dataset& Q_RomaneioAbate;
    korva::db::Dataset& Q_ResumoRomaneioAbate;
    korva::db::Dataset& Q_ResumoRomaneioAbate2;
    korva::report::Report rbRelatorioRomaneioAbate;

    // Opens the list and its two summaries for the lot; false when it has no carcass.
    bool Abre(double idLoteAbate);
    // The same for the order's lots (with `filtraLote`, those listed under key 1 of KORVA.CLAUSULA_IN).
    bool AbreOrdem(double idOrdemCompraGado, bool filtraLote);
    void Monta();

private:
    std::unique_ptr<korva::report::DatasetRowSource> fonte_;
};

class RomaneioLayoutM {
    // Owns the queries; declared first so the references below bind to live objects.
    std::vector<std::unique_ptr<korva::db::Dataset>> consultas_;

public:
    RomaneioLayoutM();
    ~RomaneioLayoutM();
    korva::db::Dataset& Q_LayoutM;
    korva::db::Dataset& Q_TotalGeral;
    korva::db::Dataset& Q_TotalGeral_Classi;
    korva::db::Dataset& Q_Classificacao;
    korva::db::Dataset& Q_Tipificacao;
    korva::db::Dataset& Q_Qualidade;
    korva::db::Dataset& Q_Animais_Detalhe;
    korva::db::Dataset& Q_Condenados;
    korva::report::Report ppLayout_M;

    // Opens the list and the lot-wide satellites; false when it has no carcass.
    bool Abre(double idLoteAbate);
    // Opens the per-species tables of one species (the group header's work).
    void AbreEspecie(const korva::db::Value& especie);
    void Monta();

private:
    std::unique_ptr<korva::report::DatasetRowSource> fonte_;
    double lote_ = 0;
};

// The print button's own layouts: "Não há dados para impressão do relatório!"
// for a lot without carcasses, else the report in the preview owned by `dono`.
void VisualizaLayoutH(QWidget* dono, double idLoteAbate);
void VisualizaLayoutM(QWidget* dono, double idLoteAbate);

// The settlement e-mail's layout-H list of the order's lots as a PDF under
// `arquivo`; false (nothing written) when the lots have no carcass.
bool GravaRomaneioLayoutHPdf(double idOrdemCompraGado, bool filtraLote, const QString& arquivo);
// "ROMANEIO_DE_ABATE_ACERTO_OC" + the order + ".PDF".
QString NomeArquivoRomaneioH(double idOrdemCompraGado);

}  // namespace korva::purchase
